// duration.hpp - Duration: a positive or negative span of time.
//
// Whole seconds (64 bits) and nanoseconds (32 bits) of the same sign, the nanoseconds
// below one second in magnitude. Every operation that would leave the 64-bit range of
// seconds fails with "number too large" instead of wrapping.
#pragma once

#include "tessary/diag/source_result.hpp"

#include <compare>
#include <cstdint>
#include <string>

namespace tessary::foundations {

struct Duration {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;  // the same sign as seconds, or zero

    // Both parts share a sign, so seconds first and then nanoseconds is the order of time.
    friend auto operator<=>(const Duration&, const Duration&) = default;
};

inline constexpr std::int64_t seconds_per_minute = 60;
inline constexpr std::int64_t seconds_per_hour = 3600;
inline constexpr std::int64_t seconds_per_day = 86400;
inline constexpr std::int64_t seconds_per_week = 604800;
inline constexpr std::int32_t nanoseconds_per_second = 1'000'000'000;

// seconds + 60 minutes + 3600 hours + 86400 days + 604800 weeks, with no nanoseconds.
[[nodiscard]] diag::StrResult<Duration> duration_from_parts(std::int64_t seconds, std::int64_t minutes,
                                                            std::int64_t hours, std::int64_t days,
                                                            std::int64_t weeks);
// A duration from seconds and nanoseconds of any signs and size, carried into one sign.
[[nodiscard]] diag::StrResult<Duration> duration_normalized(__int128 seconds, __int128 nanoseconds);
[[nodiscard]] diag::StrResult<Duration> duration_add(const Duration& a, const Duration& b);
[[nodiscard]] diag::StrResult<Duration> duration_sub(const Duration& a, const Duration& b);
[[nodiscard]] diag::StrResult<Duration> duration_neg(const Duration& a);
// A number of seconds rounded to whole nanoseconds; NaN and amounts beyond the 64-bit
// range of seconds fail with "number too large".
[[nodiscard]] diag::StrResult<Duration> duration_from_seconds(double seconds);

// The whole duration in seconds, as a float.
[[nodiscard]] double duration_seconds(const Duration& d) noexcept;
// The whole duration in a unit of this many seconds, as a float.
[[nodiscard]] double duration_in_unit(const Duration& d, std::int64_t unit_seconds) noexcept;

// "duration(minutes: 1, seconds: 30)"; fractions of a second are not shown.
[[nodiscard]] std::string repr_duration(const Duration& d);

} // namespace tessary::foundations
