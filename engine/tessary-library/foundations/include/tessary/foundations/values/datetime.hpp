// datetime.hpp - Datetime: a calendar date, a wall-clock time, or a date with a time.
//
// Dates are proleptic Gregorian, years -9999 to 9999, held as the year and the day of
// the year. Times have no zone, no offset and no leap second. Arithmetic with durations
// keeps the form; leaving the year range fails with the form's own message.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/duration.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::foundations {

inline constexpr std::int32_t min_year = -9999;
inline constexpr std::int32_t max_year = 9999;

struct CalendarDate {
    std::int32_t year = 1970;
    std::uint16_t ordinal = 1;  // day of the year, 1 to 365 or 366

    friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

struct ClockTime {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint32_t nanosecond = 0;  // 0 to 999,999,999

    friend auto operator<=>(const ClockTime&, const ClockTime&) = default;
};

[[nodiscard]] bool is_leap_year(std::int32_t year) noexcept;
[[nodiscard]] unsigned days_in_month(std::int32_t year, unsigned month) noexcept;
// A valid date of the year range; none otherwise.
[[nodiscard]] std::optional<CalendarDate> calendar_date(std::int32_t year, unsigned month, unsigned day) noexcept;
[[nodiscard]] unsigned date_month(const CalendarDate& date) noexcept;
[[nodiscard]] unsigned date_day(const CalendarDate& date) noexcept;
// Monday 1 to Sunday 7.
[[nodiscard]] unsigned date_weekday(const CalendarDate& date) noexcept;
// Days since 1970-01-01, and back (none outside the year range).
[[nodiscard]] std::int64_t date_to_days(const CalendarDate& date) noexcept;
[[nodiscard]] std::optional<CalendarDate> date_from_days(std::int64_t days) noexcept;

class Datetime {
public:
    enum class Form : std::uint8_t { Date, Time, Datetime };

    Datetime() noexcept = default;  // the date 1970-01-01
    [[nodiscard]] static Datetime of_date(CalendarDate date) noexcept { return {Form::Date, date, {}}; }
    [[nodiscard]] static Datetime of_time(ClockTime time) noexcept { return {Form::Time, {}, time}; }
    [[nodiscard]] static Datetime of_both(CalendarDate date, ClockTime time) noexcept
    {
        return {Form::Datetime, date, time};
    }

    [[nodiscard]] Form form() const noexcept { return m_form; }
    [[nodiscard]] bool has_date() const noexcept { return m_form != Form::Time; }
    [[nodiscard]] bool has_time() const noexcept { return m_form != Form::Date; }
    [[nodiscard]] const CalendarDate& date() const noexcept { return m_date; }  // when has_date()
    [[nodiscard]] const ClockTime& time() const noexcept { return m_time; }     // when has_time()

    // Same form and same contents, nanoseconds included.
    friend bool operator==(const Datetime& a, const Datetime& b) noexcept;

private:
    Datetime(Form form, CalendarDate date, ClockTime time) noexcept : m_form(form), m_date(date), m_time(time) {}

    Form m_form = Form::Date;
    CalendarDate m_date;
    ClockTime m_time;
};

static_assert(sizeof(Datetime) <= 24);

// "date", "time" or "datetime", as messages name the forms.
[[nodiscard]] std::string_view datetime_form_word(Datetime::Form form) noexcept;

// The constructor's validation: the time is settled first, then the date.
struct DatetimeParts {
    std::optional<std::int32_t> year;
    std::optional<std::uint8_t> month, day, hour, minute, second;
};
[[nodiscard]] diag::StrResult<Datetime> build_datetime(const DatetimeParts& parts);

[[nodiscard]] diag::StrResult<Datetime> datetime_add_duration(const Datetime& a, const Duration& d);
[[nodiscard]] diag::StrResult<Datetime> datetime_sub_duration(const Datetime& a, const Duration& d);
// left - right: "cannot subtract {right} from {left}" for different forms.
[[nodiscard]] diag::StrResult<Duration> datetime_difference(const Datetime& left, const Datetime& right);
// "cannot compare {left} and {right}" for different forms.
[[nodiscard]] diag::StrResult<std::strong_ordering> datetime_compare(const Datetime& left, const Datetime& right);

// "datetime(year: 2024, month: 3, day: 1)".
[[nodiscard]] std::string repr_datetime(const Datetime& value);
// "Date(2024-03-01)", "Time(18:02:23.000000000)", "Datetime(2024-03-01 18:02:23.000000000)".
[[nodiscard]] std::string datetime_debug_text(const Datetime& value);

} // namespace tessary::foundations
