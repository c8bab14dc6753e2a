// http_server.cpp - the loopback HTTP/1.1 server: the accepting thread, one thread per
// connection, the head parsed and admitted before any of the body is read.
#include "http_server.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace folvane::bridge {

namespace {

// 64u << 10 is 65536 bytes. serve() compares what it has gathered with this before each further
// read, for as long as the blank line that ends the head has not turned up.
constexpr std::size_t max_head = 64u << 10;

// A status without a case here still gets a valid status line: 500 would go out as "500 Error".
std::string reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

bool write_all(int fd, std::string_view data)
{
    // send() may take only part of the data, so the part taken is dropped from the front and the
    // rest is tried again. MSG_NOSIGNAL makes a peer that has gone away show up as a failed send
    // instead of a SIGPIPE, which would by default end the whole process.
    while (!data.empty()) {
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void respond(int fd, const HttpResponse& response)
{
    std::string out = fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close\r\n"
                                  "Cache-Control: no-store\r\n",
                                  response.status, reason(response.status), response.content_type,
                                  response.body.size());
    // These follow the fixed headers, so a response that sets, say, Cache-Control here sends that
    // name twice instead of replacing the value above.
    for (const auto& [k, v] : response.headers)
        out += fmt::format("{}: {}\r\n", k, v);
    out += "\r\n";
    out += response.body;
    write_all(fd, out);
}

// Reads what the peer sends next, waiting at most `idle` for it; 0 at its end, -1 on a
// failure or when it stayed silent.
ssize_t receive(int fd, char* buffer, std::size_t size, std::chrono::milliseconds idle)
{
    // The limit starts afresh with every call: it bounds one silence of the peer, not the time a
    // whole request takes.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(idle.count())) <= 0)
        return -1;
    return ::recv(fd, buffer, size, 0);
}

// The head: the request line and the headers, names lowered, values without the
// blanks that lead them.
std::optional<HttpRequest> parse_head(std::string_view head)
{
    HttpRequest request;
    const auto line_end = head.find("\r\n");
    const auto first = head.substr(0, line_end);
    const auto sp1 = first.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4
    // on, "/a". A line with fewer than two spaces leaves sp2 at npos and is rejected; what follows
    // the second space is not examined.
    const auto sp2 = sp1 == std::string_view::npos ? sp1 : first.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos)
        return std::nullopt;
    request.method = std::string(first.substr(0, sp1));
    request.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
    for (auto rest = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
         !rest.empty();) {
        const auto end = rest.find("\r\n");
        const auto line = rest.substr(0, end);
        // The caller cuts the head before its closing blank line, so the last header has no "\r\n"
        // after it; npos marks it and ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string name(line.substr(0, colon));
        // Taking unsigned char matters: std::tolower is undefined for negative values, which a
        // plain char can hold for bytes above 127.
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        // A header sent twice keeps its last value.
        request.headers[name] = std::string(value);
    }
    return request;
}

} // namespace

// The lookup is exact, so the name must be given in lower case. An absent header and an empty one
// both come back as "".
std::string HttpRequest::header(const std::string& name) const
{
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

HttpServer::HttpServer(HttpServerOptions options, Admit admit, Handler handler)
    : m_options(options)
    , m_admit(std::move(admit))
    , m_handler(std::move(handler))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(m_options.port));
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 64) != 0) {
        ::close(m_listen);
        throw std::runtime_error(fmt::format("cannot listen on 127.0.0.1:{}", m_options.port));
    }
    // With port 0 the system picks the port, so the bound address is read back to learn the real
    // one.
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, because the new thread uses the socket, the options and both callbacks at
    // once.
    m_thread = std::thread([this] { accept_loop(); });
}

HttpServer::~HttpServer()
{
    // The order matters: once the accepting thread is joined, m_active can only fall, so waiting
    // for zero is final. The connection threads are detached and use this object, which must
    // therefore outlive them.
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return m_active == 0; });
}

void HttpServer::accept_loop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 100 ms limit lets the loop notice m_stop even when nobody connects.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            if (m_active >= m_options.max_connections) {
                // Answered here, on the accepting thread, without reading the request.
                respond(fd, {.status = 503, .body = "too many connections"});
                ::close(fd);
                continue;
            }
            // Counted before the thread exists, so the destructor cannot see zero while a
            // connection is about to be served.
            ++m_active;
        }
        std::thread([this, fd] {
            serve(fd);
            ::close(fd);
            std::lock_guard lock(m_mutex);
            // Notified with the mutex held, so the destructor cannot wake and destroy m_idle while
            // notify_all is still running.
            if (--m_active == 0)
                m_idle.notify_all();
        }).detach();
    }
}

void HttpServer::serve(int fd)
{
    const auto idle = m_options.idle_timeout;
    std::string data;
    char buf[65536];
    std::size_t head_end = std::string::npos;
    while (head_end == std::string::npos) {
        if (data.size() > max_head)
            return respond(fd, {.status = 413, .body = "head too large"});
        const ssize_t n = receive(fd, buf, sizeof buf, idle);
        if (n <= 0)
            return;
        data.append(buf, static_cast<std::size_t>(n));
        // The whole text is searched again after each read, so a blank line split between two
        // reads is still found.
        head_end = data.find("\r\n\r\n");
    }
    auto request = parse_head(std::string_view(data.data(), head_end));
    if (!request)
        return respond(fd, {.status = 400, .body = "bad request"});
    if (auto refused = m_admit(*request))
        return respond(fd, *refused);

    std::size_t length = 0;
    const auto length_text = request->header("content-length");
    if (!length_text.empty()) {
        const auto [end, ec] = std::from_chars(length_text.data(), length_text.data() + length_text.size(), length);
        // The number must fill the whole value: "5x", "-1" and a number too big for size_t all get
        // 400.
        if (ec != std::errc() || end != length_text.data() + length_text.size())
            return respond(fd, {.status = 400, .body = "bad length"});
    }
    if (length > m_options.max_body)
        return respond(fd, {.status = 413, .body = "too large"});
    // The reads for the head may already have brought in some of the body; it starts after the 4
    // bytes of the blank line.
    request->body = data.substr(head_end + 4);
    while (request->body.size() < length) {
        const ssize_t n = receive(fd, buf, sizeof buf, idle);
        if (n <= 0)
            return respond(fd, {.status = 408, .body = "the body did not arrive"});
        request->body.append(buf, static_cast<std::size_t>(n));
    }
    // Only ever shortens: the loop ends with at least `length` bytes, and anything the peer sent
    // beyond them is dropped.
    request->body.resize(length);
    respond(fd, m_handler(*request));
}

} // namespace folvane::bridge
