// time_text.cpp - RFC 3339 times in UTC and local time, local strftime texts, and the
// checks of day and time texts.
#include "folvane/utils/time_text.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace folvane::utils {

namespace {

// ".123", ".123456", ".123456789" or nothing: the fewest digits that keep the value.
std::string fraction(long nanos)
{
    // The order matters, because whole milliseconds are also whole microseconds and the shorter
    // form must be tried first. Digits go in groups of three, so 100'000'000 gives ".100", not
    // ".1".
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
    // The sign is taken off first so that both parts are computed from a positive number: -12600
    // gives 12600 / 3600 = 3 and 210 % 60 = 30, hence "-03:30". Seconds short of a minute are
    // dropped.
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
    // Integer division truncates toward zero, so one nanosecond before 1970 arrives as 0 seconds
    // and -1; borrowing a second turns it into -1 and 999'999'999, which fraction() can print.
    if (nanos < 0) {
        nanos += 1'000'000'000;
        secs -= 1;
    }
    return {static_cast<std::time_t>(secs), static_cast<long>(nanos)};
}

// The number written by `count` digits at `at`, or -1 when one of them is no digit.
int digits(std::string_view text, std::size_t at, std::size_t count)
{
    // Lets callers ask for positions past the end of a short text.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// "YYYY-MM-DD" at the start of `text`, naming a day of the calendar.
bool starts_with_day(std::string_view text)
{
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    // The numbers are tested first: a day that was read proves at least ten characters, so text[4]
    // and text[7] exist.
    if (year < 0 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-')
        return false;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Refuses what digits alone allow, such as month 13 or 29 February 2023.
    return date.ok();
}

} // namespace

bool is_calendar_day(std::string_view text) { return text.size() == 10 && starts_with_day(text); }

bool is_rfc3339_time(std::string_view text)
{
    // 2025-01-31T10:15:00 is 19 characters; then a fraction, then the zone.
    if (text.size() < 20 || !starts_with_day(text) || (text[10] != 'T' && text[10] != 't'))
        return false;
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    // Second 60 is let through for leap seconds, at whatever hour and minute it stands.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60 || text[13] != ':'
        || text[16] != ':')
        return false;
    // The length check above, at least 20, makes this index valid.
    std::size_t at = 19;
    if (text[at] == '.') {
        const auto start = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == start)
            return false;
    }
    // When the digits run to the end of the text, this is empty and fails the size test below, so
    // a time without a zone is refused.
    const auto zone = text.substr(at);
    if (zone == "Z" || zone == "z")
        return true;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
        return false;
    const int offset_hours = digits(zone, 1, 2);
    const int offset_minutes = digits(zone, 4, 2);
    return offset_hours >= 0 && offset_hours <= 23 && offset_minutes >= 0 && offset_minutes <= 59;
}

LocalTime to_local(Clock::time_point when)
{
    const auto [secs, nanos] = split(when);
    LocalTime out;
    localtime_r(&secs, &out.tm);
    out.nanos = nanos;
    // Seconds east of UTC at this very moment, daylight saving included, kept so that
    // rfc3339_local need not consult the zone again.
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
    // strftime returns 0 when the text and its terminator do not fit the buffer, so a result
    // longer than 127 characters comes back empty.
    const auto n = std::strftime(buffer, sizeof buffer, pattern, &when.tm);
    return std::string(buffer, n);
}

} // namespace folvane::utils
