/*
 * Sends HTTP requests through libcurl, which is opened at run time by the first request that
 * passes the address and cancel checks. send() sets up an easy handle from the Request, and
 * perform() drives it in a multi handle of its own while on_header and on_body collect the answer
 * in a Transfer on send's stack. Requests share the loaded library and the InFlight list, whose
 * mutex also guards the cancel flag. An HTTP error status still comes back as a Response; an Error
 * means that the transfer did not complete.
 */
#include "platform/http/client.hpp"

#include "platform/runtime/shared_library.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::http {

namespace {

// The transfer library's functions, loaded and initialised with the first request.
struct Curl {
    // The types are taken from curl's own declarations, so a pointer cannot drift from the
    // header's signature. All are null until curl_library binds them.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

const std::expected<Curl, std::string>& curl_library()
{
    // A static initialiser runs once, even when several threads send their first request together.
    // Its outcome is kept either way: a library that failed to load is not tried again.
    static const auto loaded = []() -> std::expected<Curl, std::string> {
        auto library = runtime::SharedLibrary::open("libcurl.so.4");
        if (!library)
            return std::unexpected(std::move(library.error()));
        Curl curl;
        // Every name is looked up before the loop starts; the first failure is then returned, so a
        // Curl with a null function is never handed out.
        for (auto bound : {library->bind(curl.global_init, "curl_global_init"),
                           library->bind(curl.easy_init, "curl_easy_init"),
                           library->bind(curl.easy_setopt, "curl_easy_setopt"),
                           library->bind(curl.easy_getinfo, "curl_easy_getinfo"),
                           library->bind(curl.easy_strerror, "curl_easy_strerror"),
                           library->bind(curl.easy_cleanup, "curl_easy_cleanup"),
                           library->bind(curl.slist_append, "curl_slist_append"),
                           library->bind(curl.slist_free_all, "curl_slist_free_all"),
                           library->bind(curl.multi_init, "curl_multi_init"),
                           library->bind(curl.multi_add_handle, "curl_multi_add_handle"),
                           library->bind(curl.multi_remove_handle, "curl_multi_remove_handle"),
                           library->bind(curl.multi_perform, "curl_multi_perform"),
                           library->bind(curl.multi_poll, "curl_multi_poll"),
                           library->bind(curl.multi_wakeup, "curl_multi_wakeup"),
                           library->bind(curl.multi_info_read, "curl_multi_info_read"),
                           library->bind(curl.multi_cleanup, "curl_multi_cleanup")})
            if (!bound)
                return std::unexpected(std::move(bound.error()));
        // Has to run before any other curl call, and is not safe to run twice at once in every
        // build of curl; the static initialiser around it takes care of both.
        curl.global_init(CURL_GLOBAL_DEFAULT);
        return curl;
    }();
    return loaded;
}

// Only reached once a request has loaded the library.
const Curl& curl_api() { return *curl_library(); }

// What the two callbacks share with send() during one transfer. It holds plain pointers, so the
// request and the handle must outlive the transfer; they do, as send() waits for its end.
struct Transfer {
    CURL* curl = nullptr;
    const Request* request = nullptr;
    Response response;
    bool started = false;
    bool too_large = false;
};

// Called by curl for each piece of the body, after any content coding has been undone, so max_body
// limits the decoded size. Any return value other than the size received makes curl stop the
// transfer.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (!t->started) {
        t->started = true;
        if (t->request->on_body_start) {
            // Stays at -1 when the peer declared no length, which the callback gets as nullopt; a
            // declared length of 0 is passed on as 0.
            curl_off_t length = -1;
            curl_api().easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            t->request->on_body_start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                                  : std::nullopt);
        }
    }
    // Checked before appending, so the stored body never exceeds the cap: with max_body 10 and 8
    // bytes held, a piece of 2 is kept and a piece of 3 ends the transfer. The flag lets send()
    // tell this stop from other write errors.
    if (t->response.body.size() + n > t->request->max_body) {
        t->too_large = true;
        return 0; // aborts the transfer
    }
    t->response.body.append(data, n);
    if (t->request->on_body_data)
        t->request->on_body_data(n);
    return n;
}

// Called by curl once per header line, line end included. "Content-Type: text/html\r\n" is stored
// as content-type and text/html. Repeated names are kept as separate entries, in order.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        t->response.headers.clear(); // a new response after a redirect: only the last counts
        return size * count;
    }
    auto colon = line.find(':');
    // The blank line that ends the headers has no colon and is passed over. The full size must
    // still be returned, or curl would abort.
    if (colon == std::string_view::npos)
        return size * count;
    std::string name(line.substr(0, colon));
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    t->response.headers.emplace_back(std::move(name), std::string(value));
    return size * count;
}

// The three deleters go through curl_api(), so their handles may only exist once the library is
// loaded. unique_ptr does not call them for a null handle.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_api().easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_api().slist_free_all(l); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_api().multi_cleanup(m); }
};

constexpr std::string_view cancelled_text = "the request was cancelled: the program is closing";

// The transfers in flight, each waiting in its own poll, so that a cancel can wake them.
// A transfer is listed from before its first wait until after its last, and its handle
// is freed only once it is off the list.
struct InFlight {
    std::mutex mutex;
    bool cancelled = false;
    std::vector<CURLM*> transfers;
};

InFlight& in_flight()
{
    static InFlight state;
    return state;
}

// Lists `multi`; false when requests are cancelled, and it is not listed.
bool enlist(CURLM* multi)
{
    // The flag is tested and the handle listed under one lock, so no transfer slips between the
    // two: either a cancel finds it in the list, or it finds the flag set here.
    auto& state = in_flight();
    std::lock_guard lock(state.mutex);
    if (state.cancelled)
        return false;
    state.transfers.push_back(multi);
    return true;
}

void delist(CURLM* multi)
{
    auto& state = in_flight();
    std::lock_guard lock(state.mutex);
    std::erase(state.transfers, multi);
}

bool requests_cancelled()
{
    auto& state = in_flight();
    std::lock_guard lock(state.mutex);
    return state.cancelled;
}

// Runs the transfer to its end; none when it was cancelled.
std::optional<CURLcode> perform(CURLM* multi, CURL* easy)
{
    const auto& api = curl_api();
    if (api.multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    // Refused because of a cancel that came after send() made its own check. The easy handle is
    // taken out again, since both handles are about to be freed separately.
    if (!enlist(multi)) {
        api.multi_remove_handle(multi, easy);
        return std::nullopt;
    }
    std::optional<CURLcode> result;
    bool cancelled = false;
    for (;;) {
        int running = 0;
        // Does what can be done without waiting and returns; the waiting is left to the poll
        // below, where a cancel can interrupt it.
        if (api.multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // The result is copied out at once, because a message does not outlive the removal of its
        // handle.
        while (CURLMsg* message = api.multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
        // Tested before the poll, so a transfer that has just finished keeps its result even if a
        // cancel arrives now.
        if (result || running == 0)
            break;
        // Woken at once by a cancel; otherwise when the transfer needs attention, or after
        // a second at most, when the time-outs are looked at again.
        if (api.multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (requests_cancelled()) {
            cancelled = true;
            break;
        }
    }
    // Must come before the caller frees the multi handle. As delist takes the mutex, it also waits
    // for a cancel that is still waking the listed handles.
    delist(multi);
    api.multi_remove_handle(multi, easy);
    if (cancelled)
        return std::nullopt;
    // No result here means that curl had nothing left running but reported no end for this handle,
    // which counts as a failure.
    return result.value_or(CURLE_FAILED_INIT);
}

} // namespace

void cancel_all_requests()
{
    // The lock is held during the wake-ups, so no listed handle can be freed meanwhile. A wake-up
    // that arrives before the transfer has begun its poll is not lost: curl makes the next poll
    // return at once.
    auto& state = in_flight();
    std::lock_guard lock(state.mutex);
    state.cancelled = true;
    // Listed transfers belong to a request that has loaded the library.
    for (CURLM* multi : state.transfers)
        curl_api().multi_wakeup(multi);
}

void allow_requests()
{
    auto& state = in_flight();
    std::lock_guard lock(state.mutex);
    state.cancelled = false;
}

const std::string* Response::header(std::string_view name) const
{
    // Returns the first match in any letter case, or null. The sizes are compared first because
    // this form of std::equal would read past the end of a shorter name. The pointer is into
    // headers and lasts only as long as they stay unchanged.
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return &v;
    return nullptr;
}

std::expected<Response, Error> send(const Request& request)
{
    const bool plain = request.url.starts_with("http://");
    if (!request.url.starts_with("https://") && !plain)
        return std::unexpected(Error{Error::Kind::InvalidUrl, fmt::format("unsupported URL: {}", request.url)});
    if (plain && request.https_only)
        return std::unexpected(Error{Error::Kind::InvalidUrl, fmt::format("only https is allowed: {}", request.url)});
    // Asked before the library is loaded, so a program that is closing does not load it just to
    // refuse. enlist() asks again once the transfer is ready.
    if (requests_cancelled())
        return std::unexpected(Error{Error::Kind::Cancelled, std::string(cancelled_text)});
    const auto& library = curl_library();
    if (!library)
        return std::unexpected(Error{Error::Kind::Transport, "could not start an HTTP request: " + library.error()});
    const auto& api = *library;
    const auto setopt = api.easy_setopt;
    std::unique_ptr<CURL, CurlDeleter> curl(api.easy_init());
    if (!curl)
        return std::unexpected(Error{Error::Kind::Transport, "could not start an HTTP request"});
    CURL* c = curl.get();
    Transfer t{.curl = c, .request = &request, .response = {}};
    const char* protocols = request.https_only ? "https" : "http,https";

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const auto& [name, value] : request.headers) {
        auto line = name + ": " + value;
        // curl returns the head of the list, so the old pointer is released first, or reset would
        // free a list still in use. curl copies the line, which may therefore be a temporary.
        headers.reset(api.slist_append(headers.release(), line.c_str()));
    }
    // setopt takes variable arguments and is called through a pointer, so nothing converts or
    // checks them: each must have the exact type curl reads, hence 1L and the casts to long.
    setopt(c, CURLOPT_URL, request.url.c_str());
    setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
    setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    if (!request.ca_file.empty())
        setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
    if (request.stall_timeout.count() > 0) {
        // Less than one byte a second for the whole stall time ends the transfer.
        setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // curl counts whole seconds here, and zero would switch the check off: 2500 ms becomes 2
        // and 400 ms is raised to 1.
        setopt(c, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>(std::max<std::int64_t>(1, request.stall_timeout.count() / 1000)));
    }
    setopt(c, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
    setopt(c, CURLOPT_MAXREDIRS, 10L);
    setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its time-outs, which would be unsafe in a program with
    // several threads.
    setopt(c, CURLOPT_NOSIGNAL, 1L);
    setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count()));
    setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count()));
    if (!request.identity_encoding)
        setopt(c, CURLOPT_ACCEPT_ENCODING, ""); // every encoding the library decodes
    setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    setopt(c, CURLOPT_WRITEDATA, &t);
    setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    setopt(c, CURLOPT_HEADERDATA, &t);
    if (headers)
        setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "GET") {
        setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        // Giving post fields makes curl send a body, and the custom name replaces POST in the
        // request line. The body is not copied, so it must stay alive until the transfer ends; its
        // explicit size lets it contain zero bytes. A GET sends no body, even if the request has
        // one.
        setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    std::unique_ptr<CURLM, MultiDeleter> multi(api.multi_init());
    if (!multi)
        return std::unexpected(Error{Error::Kind::Transport, "could not start an HTTP request"});
    const std::optional<CURLcode> done = perform(multi.get(), c);
    // A local port is known once a connection stood.
    long local_port = 0;
    api.easy_getinfo(c, CURLINFO_LOCAL_PORT, &local_port);
    const bool connected = local_port > 0;
    if (!done)
        return std::unexpected(Error{Error::Kind::Cancelled, std::string(cancelled_text), connected});
    const CURLcode rc = *done;
    // Looked at before the result code, because a stop by on_body reaches curl as a write error
    // and would otherwise be reported as Transport.
    if (t.too_large)
        return std::unexpected(Error{Error::Kind::TooLarge,
                                     fmt::format("the response is larger than {} bytes", request.max_body), connected});
    if (rc != CURLE_OK) {
        // The first address has already passed the scheme check above, so this code points to a
        // redirect that leaves https.
        if (rc == CURLE_UNSUPPORTED_PROTOCOL && request.https_only)
            return std::unexpected(Error{Error::Kind::InvalidUrl,
                                         fmt::format("only https is allowed, also across redirects: {}", request.url)});
        // A connection attempt that runs out of time is also a Timeout and not a Connect error;
        // the connected field tells the two apart.
        auto kind = rc == CURLE_OPERATION_TIMEDOUT ? Error::Kind::Timeout
                    : (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST) ? Error::Kind::Connect
                                                                                         : Error::Kind::Transport;
        std::string text = kind == Error::Kind::Timeout
                               ? fmt::format("the request timed out: {}", api.easy_strerror(rc))
                               : fmt::format("error sending request for url ({}): {}", request.url,
                                             api.easy_strerror(rc));
        return std::unexpected(Error{kind, std::move(text), connected});
    }
    long status = 0;
    api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    // The move is written out because a member of a local variable is not moved on return by
    // itself.
    return std::move(t.response);
}

// The phrase comes from this table and not from the peer, whose status line is not kept in the
// Response.
std::string status_text(int status)
{
    static constexpr std::pair<int, std::string_view> phrases[] = {
        {100, "Continue"}, {101, "Switching Protocols"}, {200, "OK"}, {201, "Created"}, {202, "Accepted"},
        {203, "Non Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"},
        {206, "Partial Content"}, {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"},
        {303, "See Other"}, {304, "Not Modified"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
        {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
        {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
        {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"},
        {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"}, {418, "I'm a teapot"}, {421, "Misdirected Request"},
        {422, "Unprocessable Entity"}, {423, "Locked"}, {424, "Failed Dependency"}, {426, "Upgrade Required"},
        {428, "Precondition Required"}, {429, "Too Many Requests"}, {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
        {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"},
        {508, "Loop Detected"}, {510, "Not Extended"}, {511, "Network Authentication Required"},
    };
    for (auto [code, phrase] : phrases)
        if (code == status)
            return fmt::format("{} {}", status, phrase);
    return fmt::format("{} <unknown status code>", status);
}

// Copies valid sequences and puts one U+FFFD for each byte where none starts, moving on by a
// single byte so that good text right after a broken sequence survives. The bytes E2 82 41 give
// two replacements and then the letter A. The output can thus be longer than the input.
std::string to_utf8_lossy(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    auto replacement = [&] { out += "\xEF\xBF\xBD"; };
    std::size_t i = 0;
    while (i < in.size()) {
        auto b = static_cast<unsigned char>(in[i]);
        // The leading bits give the length of the sequence: C3 means 2, E2 means 3, F0 means 4. A
        // continuation byte such as 82 cannot start one and gets 0.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > in.size()) {
            replacement();
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, 5, 4 or 3 bits for lengths 2, 3 and 4. E2 82 AC
        // starts as 2, grows to 82 and ends as U+20AC.
        std::uint32_t cp = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(in[i + k]);
            if ((c >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length, indexed by it. C0 80 decodes to 0, below
        // the 80 for two bytes, and is refused as overlong. Surrogates and values above 10FFFF are
        // refused as well.
        static constexpr std::uint32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < min_for_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            replacement();
            ++i;
            continue;
        }
        out.append(in.substr(i, len));
        i += len;
    }
    return out;
}

} // namespace platform::http
