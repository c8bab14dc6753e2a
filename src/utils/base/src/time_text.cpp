#include "folvane/utils/time_text.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace folvane::utils {

namespace {

// ".123", ".123456", ".123456789" or nothing: the fewest digits that keep the value.
std::string fraction(long nanos)
{
    if (nanos == 0)
        return {};
    if (nanos % 1'000'000 == 0)
        return fmt::format(".{:03}", nanos / 1'000'000);
    if (nanos % 1'000 == 0)
        return fmt::format(".{:06}", nanos / 1'000);
    return fmt::format(".{:09}", nanos);
}

std::string offset_text(long seconds)
{
    const char sign = seconds < 0 ? '-' : '+';
    const long magnitude = std::labs(seconds);
    return fmt::format("{}{:02}:{:02}", sign, magnitude / 3600, (magnitude / 60) % 60);
}

std::string date_time(const std::tm& tm)
{
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Seconds and nanoseconds, with the fraction never negative (times before 1970 too).
std::pair<std::time_t, long> split(Clock::time_point when)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    auto secs = since / 1'000'000'000;
    auto nanos = since % 1'000'000'000;
    if (nanos < 0) {
        nanos += 1'000'000'000;
        secs -= 1;
    }
    return {static_cast<std::time_t>(secs), static_cast<long>(nanos)};
}

} // namespace

LocalTime to_local(Clock::time_point when)
{
    const auto [secs, nanos] = split(when);
    LocalTime out;
    localtime_r(&secs, &out.tm);
    out.nanos = nanos;
    out.utc_offset = out.tm.tm_gmtoff;
    return out;
}

std::string rfc3339_utc(Clock::time_point when)
{
    const auto [secs, nanos] = split(when);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return date_time(tm) + fraction(nanos) + "+00:00";
}

std::string utc_now_text() { return rfc3339_utc(Clock::now()); }

std::string rfc3339_local(const LocalTime& when)
{
    return date_time(when.tm) + fraction(when.nanos) + offset_text(when.utc_offset);
}

std::string format_local(const LocalTime& when, const char* pattern)
{
    char buffer[128];
    const auto n = std::strftime(buffer, sizeof buffer, pattern, &when.tm);
    return std::string(buffer, n);
}

} // namespace folvane::utils
