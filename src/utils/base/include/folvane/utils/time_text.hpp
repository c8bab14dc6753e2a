// time_text.hpp - the time texts that the back-end writes itself.
//
// Two forms of RFC 3339: UTC with the offset written "+00:00", and local time with the
// local offset from UTC. Both write the fraction of a second with 0, 3, 6 or 9 digits,
// the fewest that show the time exactly. Names of backup folders and files use the
// local time with strftime patterns.
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

namespace folvane::utils {

using Clock = std::chrono::system_clock;

// One reading of the clock, broken down in local time.
struct LocalTime {
    std::tm tm{};          // local calendar fields
    long nanos = 0;        // fraction of the second, 0 to 999'999'999
    long utc_offset = 0;   // seconds east of UTC
};

[[nodiscard]] LocalTime to_local(Clock::time_point when);

// "2025-01-31T10:15:00.123+00:00"
[[nodiscard]] std::string rfc3339_utc(Clock::time_point when);
[[nodiscard]] std::string utc_now_text();

// "2025-01-31T11:15:00.123+01:00"
[[nodiscard]] std::string rfc3339_local(const LocalTime& when);

// "2025-01-31T10:15:00Z", "2025-01-31T10:15:00.123+01:00": a date, "T", a time of day
// (a leap second allowed), an optional fraction and "Z" or an offset; "t" and "z" in
// either case, as RFC 3339 allows. The date must exist in the calendar.
[[nodiscard]] bool is_rfc3339_time(std::string_view text);

// "2025-01-31": four digits, two, two, and a day that exists in the calendar.
[[nodiscard]] bool is_calendar_day(std::string_view text);

// The local fields through a strftime pattern ("%Y-%m-%d", "%H-%M").
[[nodiscard]] std::string format_local(const LocalTime& when, const char* pattern);

} // namespace folvane::utils
