// duration.cpp - the duration: checked construction, addition and its code form.
#include "tessary/foundations/values/duration.hpp"

#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/str.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tessary::foundations {

namespace {

diag::StrResult<Duration> duration_too_large() { return std::unexpected(Str("number too large")); }

} // namespace

diag::StrResult<Duration> duration_from_parts(std::int64_t seconds, std::int64_t minutes, std::int64_t hours,
                                              std::int64_t days, std::int64_t weeks)
{
    // Every product fits 128 bits, so the total is checked once at the end.
    __int128 total = static_cast<__int128>(seconds) + static_cast<__int128>(minutes) * seconds_per_minute +
                     static_cast<__int128>(hours) * seconds_per_hour + static_cast<__int128>(days) * seconds_per_day +
                     static_cast<__int128>(weeks) * seconds_per_week;
    return duration_normalized(total, 0);
}

diag::StrResult<Duration> duration_normalized(__int128 seconds, __int128 nanoseconds)
{
    seconds += nanoseconds / nanoseconds_per_second;
    nanoseconds %= nanoseconds_per_second;
    // Bring the two parts to one sign: a positive rest with negative seconds gives one
    // second back, and the reverse.
    if (nanoseconds > 0 && seconds < 0) {
        seconds += 1;
        nanoseconds -= nanoseconds_per_second;
    } else if (nanoseconds < 0 && seconds > 0) {
        seconds -= 1;
        nanoseconds += nanoseconds_per_second;
    }
    if (seconds < std::numeric_limits<std::int64_t>::min() || seconds > std::numeric_limits<std::int64_t>::max())
        return duration_too_large();
    return Duration{static_cast<std::int64_t>(seconds), static_cast<std::int32_t>(nanoseconds)};
}

diag::StrResult<Duration> duration_add(const Duration& a, const Duration& b)
{
    return duration_normalized(static_cast<__int128>(a.seconds) + b.seconds,
                               static_cast<__int128>(a.nanoseconds) + b.nanoseconds);
}

diag::StrResult<Duration> duration_sub(const Duration& a, const Duration& b)
{
    return duration_normalized(static_cast<__int128>(a.seconds) - b.seconds,
                               static_cast<__int128>(a.nanoseconds) - b.nanoseconds);
}

diag::StrResult<Duration> duration_neg(const Duration& a) { return duration_sub(Duration{}, a); }

diag::StrResult<Duration> duration_from_seconds(double seconds)
{
    // 2^63 is the first whole number of seconds past the range; NaN fails every test.
    constexpr double limit = 9223372036854775808.0;
    if (!(seconds >= -limit && seconds < limit))
        return duration_too_large();
    const double whole = std::trunc(seconds);
    const double nanos = std::round((seconds - whole) * 1e9);  // the difference is exact
    return duration_normalized(static_cast<__int128>(whole), static_cast<__int128>(nanos));
}

double duration_seconds(const Duration& d) noexcept { return duration_in_unit(d, 1); }

double duration_in_unit(const Duration& d, std::int64_t unit_seconds) noexcept
{
    double total = static_cast<double>(d.seconds) + static_cast<double>(d.nanoseconds) / 1e9;
    return total / static_cast<double>(unit_seconds);
}

std::string repr_duration(const Duration& d)
{
    // Division truncates toward zero, so every part carries the duration's sign.
    std::int64_t rest = d.seconds;
    std::vector<std::string> pieces;
    struct Unit {
        const char* label;
        std::int64_t seconds;
    };
    for (Unit unit : {Unit{"weeks", seconds_per_week}, Unit{"days", seconds_per_day}, Unit{"hours", seconds_per_hour},
                      Unit{"minutes", seconds_per_minute}, Unit{"seconds", 1}}) {
        std::int64_t n = rest / unit.seconds;
        rest %= unit.seconds;
        if (n != 0)
            pieces.push_back(fmt::format("{}: {}", unit.label, n));
    }
    return "duration" + repr_paren_list(pieces, false);
}

} // namespace tessary::foundations
