// bounded_send.cpp - one HTTP exchange within its bounds, and the plain texts for its
// failures, its bounds and a provider's Retry-After.

#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/utils/text_forms.hpp"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <ctime>

namespace folvane::commands::ai {

namespace {

// "Sun, 06 Nov 1994 08:49:37 GMT", the date form HTTP answers carry; none for another text.
std::optional<std::chrono::system_clock::time_point> http_date(std::string_view text)
{
    // Zeroed first, because strptime fills in just the fields its format names.
    std::tm tm{};
    // A string_view need not end in NUL, which strptime relies on.
    const std::string copy(text);
    const char* end = ::strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    if (!end || *end != '\0')
        return std::nullopt;
    // The fields are GMT, so timegm is used; mktime would read them in the local zone and shift
    // the wait by its offset.
    const std::time_t t = ::timegm(&tm);
    if (t == -1)
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

// Minutes and hours round up, so the writer is not sent back too early: 300 s gives (300 + 59) /
// 60 = 5 minutes, 121 s gives 3, and 7201 s gives 3 hours. Zero also reads "in a second".
std::string wait_text(std::chrono::seconds wait)
{
    using namespace std::chrono;
    const auto s = wait.count();
    if (s <= 1)
        return "in a second";
    if (s < 120)
        return fmt::format("in {} seconds", s);
    if (s < 2 * 3600)
        return fmt::format("in {} minutes", (s + 59) / 60);
    return fmt::format("in {} hours", (s + 3599) / 3600);
}

} // namespace

std::expected<platform::http::Response, platform::http::Error> bounded_send(platform::http::Request request,
                                                                            const RequestBounds& bounds)
{
    // The bounds replace whatever limits the caller had put in the request.
    request.connect_timeout = bounds.connect;
    request.total_timeout = bounds.total;
    request.max_body = bounds.max_body;
    return platform::http::send(request);
}

std::string describe_failure(const platform::http::Error& error, const RequestBounds& bounds)
{
    if (error.kind != platform::http::Error::Kind::Timeout)
        return error.message;
    return "the request timed out: no answer within " + utils::duration_text(bounds.total);
}

// A larger unit is used only when it divides evenly, so the figure is exact: 1024 gives "1 KB",
// 1536 stays "1536 bytes".
std::string size_text(std::size_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return fmt::format("{} MB", bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return fmt::format("{} KB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

// The header holds either a number of seconds or a date, and the number is tried first. A value
// that is neither gives none, and the callers then leave out when to try again.
std::optional<std::string> retry_after_text(const platform::http::Response& response,
                                            std::chrono::system_clock::time_point now)
{
    const std::string* header = response.header("retry-after");
    if (!header)
        return std::nullopt;
    std::string_view value = *header;
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.remove_suffix(1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
        value.remove_prefix(1);
    std::uint64_t seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // The digits must fill the whole value. "20x", "-5" or a number too large for 64 bits fails
    // here, goes on to the date form and ends as none.
    if (error == std::errc() && end == value.data() + value.size() && !value.empty()) {
        // Beyond a day the number says more about the server than about when to come back.
        if (seconds > 86400)
            return std::nullopt;
        return wait_text(std::chrono::seconds(seconds));
    }
    const auto when = http_date(value);
    if (!when)
        return std::nullopt;
    // The cast drops fractions, so a date less than a second ahead counts as "now".
    const auto wait = std::chrono::duration_cast<std::chrono::seconds>(*when - now);
    if (wait.count() <= 0)
        return std::string("now");
    if (wait.count() < 2 * 3600)
        return wait_text(wait);
    if (wait.count() > 86400)
        return std::nullopt;
    // From two hours up to a day ahead, the hour and minute name one moment without a date.
    // gmtime_r keeps them in the UTC that the text states.
    const std::time_t t = std::chrono::system_clock::to_time_t(*when);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "after %H:%M UTC", &tm);
    return std::string(text);
}

} // namespace folvane::commands::ai
