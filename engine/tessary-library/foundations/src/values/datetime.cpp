// datetime.cpp - the calendar, construction, arithmetic, order and code form of datetimes.
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/datetime_today.hpp"

#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/str.hpp"

#include <fmt/format.h>

#include <limits>
#include <vector>

namespace tessary::foundations {

namespace {

// Provides the calendar, arithmetic, comparison and text forms of values that hold a date, a time
// or both. A date is stored as a year and an ordinal day; month and day are worked out from the
// ordinal when needed. Arithmetic turns a value into days since 1970-01-01, nanoseconds or both,
// shifts it, and turns it back with a range check. Operations on two values first compare their
// forms, since only equal forms can be subtracted or ordered.
constexpr __int128 nanos_per_second = nanoseconds_per_second;
// Kept in 128 bits because 64-bit nanoseconds cover only about 292 years on either side of the
// starting point.
constexpr __int128 nanos_per_day = nanos_per_second * seconds_per_day;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, by 400-year eras
// (an era has 146,097 days), with March as the first month so that the leap day ends
// the year.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept
{
    // January and February count as the last months of the previous year. For 1970-01-01 this
    // gives year 1969, era 4, year of era 369 and day of year 306, so day of era 135080; 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are lowered by 399 first to get the floor:
    // year -1 falls in era -1 with year of era 399.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);                 // 0 to 399
    // The fraction yields the days before each month counted from March: 0 for March, 31 for
    // April, 61 for May.
    unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // 0 to 365
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // 0 to 146096
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The year of a day count (the inverse of days_from_civil, year only).
std::int64_t year_from_days(std::int64_t z) noexcept
{
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399, where dividing 146096 directly would give 400.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next calendar year, undoing the shift made in
    // days_from_civil.
    return y + (m <= 2);
}

__int128 floor_div(__int128 a, __int128 b) noexcept
{
    __int128 q = a / b;
    // Truncation is corrected when the signs differ and something remains, so second -1 lies in
    // day -1 and not in day 0.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

__int128 time_nanos(const ClockTime& t) noexcept
{
    return (static_cast<__int128>(t.hour) * seconds_per_hour + t.minute * seconds_per_minute + t.second) *
               nanos_per_second +
           t.nanosecond;
}

// A time of day from nanoseconds since midnight (0 to one day, exclusive).
ClockTime time_from_nanos(__int128 n) noexcept
{
    auto seconds = static_cast<std::int64_t>(n / nanos_per_second);
    ClockTime t;
    t.hour = static_cast<std::uint8_t>(seconds / seconds_per_hour);
    // For 3725 seconds there are 62 whole minutes, and 62 % 60 leaves 2, giving 01:02:05.
    t.minute = static_cast<std::uint8_t>(seconds / seconds_per_minute % 60);
    t.second = static_cast<std::uint8_t>(seconds % 60);
    t.nanosecond = static_cast<std::uint32_t>(n % nanos_per_second);
    return t;
}

__int128 duration_nanos(const Duration& d) noexcept
{
    return static_cast<__int128>(d.seconds) * nanos_per_second + d.nanoseconds;
}

// Adds `sign` times the duration.
diag::StrResult<Datetime> shift(const Datetime& a, const Duration& d, int sign)
{
    switch (a.form()) {
    case Datetime::Form::Date: {
        // Only whole days count, truncated toward zero.
        std::int64_t days = d.seconds / seconds_per_day;
        auto fail = [&] {
            return std::unexpected(Str(sign > 0 ? "overflow adding duration to date"
                                                : "overflow subtracting duration from date"));
        };
        // Bounding the day count keeps the 64-bit sum below from overflowing; whether the
        // resulting date exists is left to date_from_days.
        if (days < std::numeric_limits<std::int32_t>::min() || days > std::numeric_limits<std::int32_t>::max())
            return fail();
        auto date = date_from_days(date_to_days(a.date()) + sign * days);
        if (!date)
            return fail();
        return Datetime::of_date(*date);
    }
    case Datetime::Form::Time: {
        // A 24-hour clock that wraps in both directions; the days are lost.
        __int128 n = time_nanos(a.time()) + sign * duration_nanos(d);
        // The floor brings both directions back into one day: 23:00 plus 2 hours is 25 hours,
        // wrapped to 01:00, and 01:00 minus 2 hours is -1 hour, wrapped to 23:00.
        __int128 wrapped = n - floor_div(n, nanos_per_day) * nanos_per_day;
        return Datetime::of_time(time_from_nanos(wrapped));
    }
    case Datetime::Form::Datetime: {
        __int128 n = static_cast<__int128>(date_to_days(a.date())) * nanos_per_day + time_nanos(a.time()) +
                     sign * duration_nanos(d);
        // Flooring keeps the time of day non-negative before 1970. Midnight of 1970-01-01 minus
        // one second gives day -1 with 86399 seconds left, which is 23:59:59.
        __int128 days = floor_div(n, nanos_per_day);
        std::optional<CalendarDate> date;
        // Checked while still in 128 bits, because narrowing first could turn a huge count into a
        // plausible day.
        if (days >= std::numeric_limits<std::int32_t>::min() && days <= std::numeric_limits<std::int32_t>::max())
            date = date_from_days(static_cast<std::int64_t>(days));
        if (!date)
            return std::unexpected(Str("resulting value is out of range"));
        return Datetime::of_both(*date, time_from_nanos(n - days * nanos_per_day));
    }
    }
    return a;
}

} // namespace

// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool is_leap_year(std::int32_t year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned days_in_month(std::int32_t year, unsigned month) noexcept
{
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && is_leap_year(year))
        return 29;
    // A month outside 1 to 12 yields 0 instead of reading past the table.
    return month >= 1 && month <= 12 ? lengths[month - 1] : 0;
}

std::optional<CalendarDate> calendar_date(std::int32_t year, unsigned month, unsigned day) noexcept
{
    if (year < min_year || year > max_year || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return std::nullopt;
    // The ordinal is the day plus the lengths of the months before it: 1 March is 31 + 29 + 1 = 61
    // in 2024 and 60 in 2023.
    unsigned ordinal = day;
    for (unsigned m = 1; m < month; ++m)
        ordinal += days_in_month(year, m);
    return CalendarDate{year, static_cast<std::uint16_t>(ordinal)};
}

unsigned date_month(const CalendarDate& date) noexcept
{
    unsigned left = date.ordinal;
    unsigned month = 1;
    // The ordinal must lie within its year, as calendar_date and date_from_days ensure. Past
    // December days_in_month returns 0, so a larger ordinal would not let the loop end properly.
    while (left > days_in_month(date.year, month)) {
        left -= days_in_month(date.year, month);
        ++month;
    }
    return month;
}

unsigned date_day(const CalendarDate& date) noexcept
{
    unsigned left = date.ordinal;
    // The same walk as in date_month, but keeping the rest: ordinal 61 of 2024 loses 31 and then
    // 29, which leaves day 1.
    for (unsigned month = 1; left > days_in_month(date.year, month); ++month)
        left -= days_in_month(date.year, month);
    return left;
}

unsigned date_weekday(const CalendarDate& date) noexcept
{
    // 1970-01-01 was a Thursday (4).
    std::int64_t days = date_to_days(date);
    // The second modulo repairs negative remainders for dates before 1970. Day 0 gives 3 and so
    // Thursday, 4; day -4 gives -1, then 6, and so Sunday, 7.
    std::int64_t from_monday = ((days + 3) % 7 + 7) % 7;
    return static_cast<unsigned>(from_monday) + 1;
}

std::int64_t date_to_days(const CalendarDate& date) noexcept
{
    // The ordinal starts at 1, so one is taken off; date_from_days adds it back.
    return days_from_civil(date.year, 1, 1) + date.ordinal - 1;
}

std::optional<CalendarDate> date_from_days(std::int64_t days) noexcept
{
    // The range check comes first so that the era arithmetic never sees huge counts.
    static const std::int64_t first = days_from_civil(min_year, 1, 1);
    static const std::int64_t last = days_from_civil(max_year, 12, 31);
    if (days < first || days > last)
        return std::nullopt;
    std::int64_t year = year_from_days(days);
    auto ordinal = static_cast<std::uint16_t>(days - days_from_civil(year, 1, 1) + 1);
    return CalendarDate{static_cast<std::int32_t>(year), ordinal};
}

bool operator==(const Datetime& a, const Datetime& b) noexcept
{
    if (a.form() != b.form())
        return false;
    // Only the parts that the shared form has are read. Values of different forms are simply
    // unequal here, while datetime_compare treats them as an error.
    return (!a.has_date() || a.date() == b.date()) && (!a.has_time() || a.time() == b.time());
}

std::string_view datetime_form_word(Datetime::Form form) noexcept
{
    switch (form) {
    case Datetime::Form::Date: return "date";
    case Datetime::Form::Time: return "time";
    case Datetime::Form::Datetime: return "datetime";
    }
    return "datetime";
}

diag::StrResult<Datetime> build_datetime(const DatetimeParts& p)
{
    auto fail = [](const char* message) { return std::unexpected(Str(message)); };
    std::optional<ClockTime> time;
    // The three fields of a time count only together, and likewise those of a date below. The time
    // is examined first, so its error is the one reported when both halves are bad.
    if (p.hour && p.minute && p.second) {
        // The upper limit of 59 also refuses a leap second written as 60.
        if (*p.hour > 23 || *p.minute > 59 || *p.second > 59)
            return fail("time is invalid");
        time = ClockTime{*p.hour, *p.minute, *p.second, 0};
    } else if (p.hour || p.minute || p.second) {
        return fail("time is incomplete");
    }
    std::optional<CalendarDate> date;
    if (p.year && p.month && p.day) {
        date = calendar_date(*p.year, *p.month, *p.day);
        if (!date)
            return fail("date is invalid");
    } else if (p.year || p.month || p.day) {
        return fail("date is incomplete");
    }
    if (date && time)
        return Datetime::of_both(*date, *time);
    if (date)
        return Datetime::of_date(*date);
    if (time)
        return Datetime::of_time(*time);
    return fail("at least one of date or time must be fully specified");
}

std::optional<Datetime> host_today(std::chrono::system_clock::time_point instant,
                                   std::optional<std::int64_t> offset_hours)
{
    // Rounds down and not toward zero, so an instant just before 1970 stays in 1969.
    auto seconds = std::chrono::floor<std::chrono::seconds>(instant.time_since_epoch()).count();
    // Without an offset the date is that of UTC. The product is taken in 128 bits because a large
    // offset in hours times 3600 would overflow 64.
    __int128 shifted = static_cast<__int128>(seconds) + static_cast<__int128>(offset_hours.value_or(0)) * 3600;
    __int128 days = floor_div(shifted, seconds_per_day);
    // Guards the narrowing in the next step; date_from_days then applies the calendar's own
    // limits.
    if (days < std::numeric_limits<std::int64_t>::min() || days > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    auto date = date_from_days(static_cast<std::int64_t>(days));
    if (!date)
        return std::nullopt;
    return Datetime::of_date(*date);
}

diag::StrResult<Datetime> datetime_add_duration(const Datetime& a, const Duration& d) { return shift(a, d, 1); }

diag::StrResult<Datetime> datetime_sub_duration(const Datetime& a, const Duration& d) { return shift(a, d, -1); }

diag::StrResult<Duration> datetime_difference(const Datetime& left, const Datetime& right)
{
    if (left.form() != right.form())
        return std::unexpected(Str("cannot subtract " + std::string(datetime_form_word(right.form())) + " from " +
                                   std::string(datetime_form_word(left.form()))));
    __int128 seconds = 0;
    __int128 nanos = 0;
    if (left.has_date())
        seconds += static_cast<__int128>(date_to_days(left.date()) - date_to_days(right.date())) * seconds_per_day;
    if (left.has_time()) {
        const ClockTime& l = left.time();
        const ClockTime& r = right.time();
        seconds += (l.hour - r.hour) * seconds_per_hour + (l.minute - r.minute) * seconds_per_minute +
                   (l.second - r.second);
        // The difference may be negative while the seconds are positive. For 1.2 s minus 0.7 s the
        // parts are 1 second and -500000000 nanoseconds, which duration_normalized receives to
        // combine.
        nanos = static_cast<__int128>(l.nanosecond) - r.nanosecond;
    }
    return duration_normalized(seconds, nanos);
}

diag::StrResult<std::strong_ordering> datetime_compare(const Datetime& left, const Datetime& right)
{
    if (left.form() != right.form())
        return std::unexpected(Str("cannot compare " + std::string(datetime_form_word(left.form())) + " and " +
                                   std::string(datetime_form_word(right.form()))));
    // The time decides only when the dates are equal, or when there is no date at all.
    if (left.has_date() && left.date() != right.date())
        return left.date() <=> right.date();
    if (left.has_time())
        return left.time() <=> right.time();
    return std::strong_ordering::equal;
}

std::string repr_datetime(const Datetime& value)
{
    std::vector<std::string> pieces;
    if (value.has_date()) {
        pieces.push_back(fmt::format("year: {}", value.date().year));
        // Month and day are not stored, so each is worked out from the ordinal: day 61 of 2024 is
        // written as month 3 and day 1.
        pieces.push_back(fmt::format("month: {}", date_month(value.date())));
        pieces.push_back(fmt::format("day: {}", date_day(value.date())));
    }
    if (value.has_time()) {
        pieces.push_back(fmt::format("hour: {}", value.time().hour));
        pieces.push_back(fmt::format("minute: {}", value.time().minute));
        pieces.push_back(fmt::format("second: {}", value.time().second));
    }
    return "datetime" + repr_paren_list(pieces, false);
}

std::string datetime_debug_text(const Datetime& value)
{
    std::string date;
    std::string time;
    // Fields are padded to a fixed width, with nine digits for the nanoseconds, so 7 nanoseconds
    // appear as .000000007 and not as .7.
    if (value.has_date())
        date = fmt::format("{:04}-{:02}-{:02}", value.date().year, date_month(value.date()), date_day(value.date()));
    if (value.has_time())
        time = fmt::format("{:02}:{:02}:{:02}.{:09}", value.time().hour, value.time().minute, value.time().second,
                           value.time().nanosecond);
    switch (value.form()) {
    case Datetime::Form::Date: return "Date(" + date + ")";
    case Datetime::Form::Time: return "Time(" + time + ")";
    case Datetime::Form::Datetime: return "Datetime(" + date + " " + time + ")";
    }
    return {};
}

} // namespace tessary::foundations
