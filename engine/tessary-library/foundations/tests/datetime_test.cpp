// The datetime type: the construction order and its messages, accessors, today's date
// through a pinned clock, arithmetic with durations, differences, order and equality.
#include "tessary/foundations/values/datetime_type.hpp"
#include "tessary/foundations/values/datetime_today.hpp"

#include "call_helper.hpp"
#include "time_values.hpp"
#include "fixed_host.hpp"
#include "tessary/foundations/values/duration_type.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;

constexpr std::int64_t datetime_i64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t datetime_i64_min = std::numeric_limits<std::int64_t>::min();

// Folds a result into one string, the repr on success or "error: " and the message otherwise, so
// that a table row can hold either case. Unlike outcome(), it puts no "ok: " in front of a
// success.
std::string text(const diag::StrResult<Value>& r) { return r ? value_repr(*r) : "error: " + r.error().str(); }

// Each part is cast and checked before the parts are combined, so a bad number can fail at two
// stages. Day 0 and 31 April pass the cast and fail as a date, while days -1 and 300 stop at the
// cast. Month 13 also stops at the cast, with a message of its own, even when no day is given.
TEST(Datetime, ConstructionOrderAndMessages)
{
    const std::string full_date = "ok: datetime(year: 2024, month: 2, day: 29)";
    // The February rows follow the Gregorian leap rule, carried on below year 1. Years 2024, 0 and
    // -4 have a 29th, 2023 has none, and 1900 has none either because it divides by 100 but not by
    // 400.
    struct Case {
        // The year has two limits. 10000 survives the cast and is refused as a date, since dates
        // run from -9999 to 9999, while 3'000'000'000 does not get past the cast and reports
        // "number too large".
        ArgList args;
        std::string expected;
    } cases[] = {
        {ArgList().named("year", 2024).named("month", 2).named("day", 29), full_date},
        {ArgList().named("year", 2023).named("month", 2).named("day", 29), "error: date is invalid"},
        {ArgList().named("year", 0).named("month", 2).named("day", 29), "ok: datetime(year: 0, month: 2, day: 29)"},
        {ArgList().named("year", -4).named("month", 2).named("day", 29), "ok: datetime(year: -4, month: 2, day: 29)"},
        {ArgList().named("year", 1900).named("month", 2).named("day", 29), "error: date is invalid"},
        {ArgList().named("year", 2024).named("month", 4).named("day", 31), "error: date is invalid"},
        {ArgList().named("year", 2024).named("month", 1).named("day", 0), "error: date is invalid"},
        {ArgList().named("year", 2024).named("month", 1).named("day", -1), "error: number must be at least zero"},
        {ArgList().named("year", 2024).named("month", 1).named("day", 300), "error: number too large"},
        {ArgList().named("year", 2024).named("month", 13).named("day", 1), "error: month is invalid"},
        {ArgList().named("year", 2024).named("month", 0).named("day", 1), "error: month is invalid"},
        {ArgList().named("year", 2024).named("month", 256).named("day", 1), "error: number too large"},
        {ArgList().named("year", 2024).named("month", -1).named("day", 1), "error: number must be at least zero"},
        {ArgList().named("year", 10000).named("month", 1).named("day", 1), "error: date is invalid"},
        {ArgList().named("year", -10000).named("month", 1).named("day", 1), "error: date is invalid"},
        {ArgList().named("year", 9999).named("month", 12).named("day", 31), "ok: datetime(year: 9999, month: 12, day: 31)"},
        {ArgList().named("year", Value(std::int64_t{3'000'000'000})).named("month", 1).named("day", 1),
         "error: number too large"},
        {ArgList().named("year", Value(std::int64_t{-3'000'000'000})), "error: number too large"},
        // The parts are cast in order: the year's failure comes before the month's.
        {ArgList().named("month", 13).named("year", Value(std::int64_t{3'000'000'000})), "error: number too large"},
        {ArgList().named("year", "2024"), "error: expected integer, found string"},
        {ArgList().named("hour", 12), "error: time is incomplete"},
        {ArgList().named("minute", 5), "error: time is incomplete"},
        {ArgList().named("hour", 24).named("minute", 0).named("second", 0), "error: time is invalid"},
        {ArgList().named("hour", 23).named("minute", 60).named("second", 0), "error: time is invalid"},
        {ArgList().named("hour", 23).named("minute", 59).named("second", 59),
         "ok: datetime(hour: 23, minute: 59, second: 59)"},
        {ArgList().named("year", 2024), "error: date is incomplete"},
        {ArgList().named("month", 3).named("day", 1), "error: date is incomplete"},
        {ArgList(), "error: at least one of date or time must be fully specified"},
        // The time is settled first.
        {ArgList().named("year", 2024).named("hour", 25).named("minute", 0).named("second", 0),
         "error: time is invalid"},
        {ArgList().named("year", 2024).named("hour", 1), "error: time is incomplete"},
        {ArgList().named("year", 2024).named("month", 1).named("day", 1).named("week", 1),
         "error: unexpected argument: week"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(datetime_constructor, c.args)), c.expected) << c.expected;

    // A cast failure sits at its argument, a construction failure at the call.
    EXPECT_EQ(call(datetime_constructor, ArgList().named("year", 1).named("month", 13)).error()[0].span, arg_span(1));
    // The hour itself is a good number. What is wrong is that minute and second are absent, so
    // there is no single argument to point at and the error takes the span of the whole call.
    EXPECT_EQ(call(datetime_constructor, ArgList().named("hour", 1)).error()[0].span, call_span);
}

// The repr has a short and a long layout. Three fields such as "hour: 18, minute: 2, second: 23"
// take 31 bytes and stay on one line; all six with their separators take 61 and go one to a line,
// each followed by a comma.
TEST(Datetime, Representation)
{
    EXPECT_EQ(value_repr(Value(time(18, 2, 23))), "datetime(hour: 18, minute: 2, second: 23)");
    EXPECT_EQ(value_repr(Value(both(2024, 3, 1, 18, 2, 23))),
              "datetime(\n  year: 2024,\n  month: 3,\n  day: 1,\n  hour: 18,\n  minute: 2,\n  second: 23,\n)");
    // The debug text is separate from the repr: it names the form (Date, Datetime), pads the
    // fields with zeros and writes nine fraction digits, which the repr leaves out.
    EXPECT_EQ(datetime_debug_text(both(2024, 3, 1, 18, 2, 23)), "Datetime(2024-03-01 18:02:23.000000000)");
    EXPECT_EQ(datetime_debug_text(date(5, 1, 2)), "Date(0005-01-02)");
}

// Asking for a part that the value does not hold gives none, not an error, so a date answers none
// for its hour and a time answers none for its weekday.
TEST(Datetime, Accessors)
{
    const Scope& s = datetime_scope();
    struct Case {
        const char* method;
        // Weekdays count from Monday as 1 to Sunday as 7: 1 March 2024 was a Friday, hence 5, and
        // 1 January 1970 a Thursday, hence 4. The ordinal is the day within the year starting at
        // 1, so 31 December gives 366 in a leap year and 365 otherwise.
        Datetime value;
        std::string expected;
    } cases[] = {
        {"year", date(2024, 3, 1), "ok: 2024"},
        {"month", date(2024, 3, 1), "ok: 3"},
        {"day", date(2024, 3, 1), "ok: 1"},
        {"weekday", date(2024, 3, 1), "ok: 5"},
        {"weekday", date(1970, 1, 1), "ok: 4"},
        {"weekday", date(-1, 12, 31), "ok: 5"},
        {"ordinal", date(2024, 12, 31), "ok: 366"},
        {"ordinal", date(2023, 12, 31), "ok: 365"},
        {"hour", date(2024, 3, 1), "ok: none"},
        {"minute", date(2024, 3, 1), "ok: none"},
        {"second", date(2024, 3, 1), "ok: none"},
        {"year", time(18, 2, 23), "ok: none"},
        {"month", time(18, 2, 23), "ok: none"},
        {"day", time(18, 2, 23), "ok: none"},
        {"weekday", time(18, 2, 23), "ok: none"},
        {"ordinal", time(18, 2, 23), "ok: none"},
        {"hour", time(18, 2, 23), "ok: 18"},
        {"minute", both(2024, 3, 1, 18, 2, 23), "ok: 2"},
        {"second", both(2024, 3, 1, 18, 2, 23), "ok: 23"},
        {"day", both(2024, 3, 1, 18, 2, 23), "ok: 1"},
    };
    // The datetime goes in as the first positional argument, because a method taken from the scope
    // is a plain function that expects its receiver there.
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(method(s, c.method), ArgList().pos(c.value))), c.expected)
            << c.method << " " << c.expected;
    // This compares the order of the names as well as the set, so adding, dropping or moving a
    // definition in the scope has to be matched here.
    EXPECT_EQ(scope_names(s), (std::vector<std::string>{"today", "display", "year", "month", "weekday", "day", "hour",
                                               "minute", "second", "ordinal"}));
}

TEST(Datetime, TodayReadsThePinnedClock)
{
    // 2024-03-01 23:30:00 UTC.
    auto instant = std::chrono::sys_days{std::chrono::year{2024} / 3 / 1} + std::chrono::hours{23} +
                   std::chrono::minutes{30};
    // The host supplies the clock, so the result does not depend on the day the test runs. The
    // instant lies half an hour before midnight, which lets a small offset change the date.
    FixedHost host(instant);
    Func today = method(datetime_scope(), "today");
    auto run = [&](const ArgList& args) {
        // Every run gets its own sink, so diagnostics from one call cannot mix with those of the
        // next.
        Sink sink;
        return outcome(call_hosted(host, sink, today, args.build()));
    };
    EXPECT_EQ(run(ArgList()), "ok: datetime(year: 2024, month: 3, day: 1)");
    EXPECT_EQ(run(ArgList().named("offset", Value::auto_())), "ok: datetime(year: 2024, month: 3, day: 1)");
    // The offset is in hours: 23:30 plus 2 hours is 01:30 on the following day.
    EXPECT_EQ(run(ArgList().named("offset", 2)), "ok: datetime(year: 2024, month: 3, day: 2)");
    // Going back 24 hours from 1 March lands on 29 February, as 2024 is a leap year.
    EXPECT_EQ(run(ArgList().named("offset", -24)), "ok: datetime(year: 2024, month: 2, day: 29)");
    // An offset this large has no date to give. It must come back as an ordinary error, without
    // the conversion from hours overflowing on the way.
    EXPECT_EQ(run(ArgList().named("offset", Value(datetime_i64_max))), "error: unable to get the current date");
    EXPECT_EQ(run(ArgList().named("offset", Value(datetime_i64_min))), "error: unable to get the current date");
    EXPECT_EQ(run(ArgList().named("offset", "2")), "error: expected integer or auto, found string");
}

TEST(Datetime, DurationArithmetic)
{
    // The third argument of duration_from_parts carries hours and the fourth days. The result is
    // dereferenced unchecked, so these helpers suit only counts that fit a duration.
    auto hours = [](std::int64_t n) { return Value(*duration_from_parts(0, 0, n, 0, 0)); };
    auto days = [](std::int64_t n) { return Value(*duration_from_parts(0, 0, 0, n, 0)); };
    auto add = [](const Value& a, const Value& b) { return text(ops_add(a, b)); };
    auto sub = [](const Value& a, const Value& b) { return text(ops_sub(a, b)); };
    // One day before the leap day, so a single day's step shows it. 36 hours hold one whole day
    // and give the 29th, 23 hours hold none and change nothing, and minus 36 hours gives the 27th,
    // where rounding down would give the 26th.
    const Value leap = Value(date(2024, 2, 28));
    // The largest second count leaves 15:30:07 after whole days are taken out, so noon plus that
    // is 27:30:07, which wraps to 03:30:07. Subtracting the smallest count adds one second more
    // and gives 03:30:08; it cannot be done by negating the count first, since that value has no
    // positive counterpart in 64 bits.
    struct Case {
        // The sums are worked out while the table is being built, so the loop below only compares
        // finished strings.
        std::string got, expected;
    } cases[] = {
        // A date counts whole days only, truncated toward zero.
        {add(leap, hours(36)), "datetime(year: 2024, month: 2, day: 29)"},
        {add(leap, hours(23)), "datetime(year: 2024, month: 2, day: 28)"},
        {sub(leap, hours(36)), "datetime(year: 2024, month: 2, day: 27)"},
        {add(hours(36), leap), "datetime(year: 2024, month: 2, day: 29)"},
        {add(leap, days(366)), "datetime(year: 2025, month: 2, day: 28)"},
        {add(Value(date(9999, 12, 31)), days(1)), "error: overflow adding duration to date"},
        {sub(Value(date(-9999, 1, 1)), days(1)), "error: overflow subtracting duration from date"},
        {add(Value(date(2024, 1, 1)), Value(Duration{datetime_i64_max, 0})), "error: overflow adding duration to date"},
        {sub(Value(date(2024, 1, 1)), Value(Duration{datetime_i64_min, 0})), "error: overflow subtracting duration from date"},
        // A time wraps around midnight both ways.
        {add(Value(time(23, 0, 0)), hours(2)), "datetime(hour: 1, minute: 0, second: 0)"},
        {sub(Value(time(1, 0, 0)), hours(26)), "datetime(hour: 23, minute: 0, second: 0)"},
        {add(Value(time(12, 0, 0)), Value(Duration{datetime_i64_max, 999'999'999})),
         "datetime(hour: 3, minute: 30, second: 7)"},
        {sub(Value(time(12, 0, 0)), Value(Duration{datetime_i64_min, 0})), "datetime(hour: 3, minute: 30, second: 8)"},
        // A datetime carries out of the hour into the date.
        {add(Value(both(2024, 12, 31, 23, 0, 0)), hours(2)),
         "datetime(\n  year: 2025,\n  month: 1,\n  day: 1,\n  hour: 1,\n  minute: 0,\n  second: 0,\n)"},
        {sub(Value(both(2024, 3, 1, 0, 30, 0)), hours(1)),
         "datetime(\n  year: 2024,\n  month: 2,\n  day: 29,\n  hour: 23,\n  minute: 30,\n  second: 0,\n)"},
        {add(Value(both(9999, 12, 31, 23, 0, 0)), hours(1)), "error: resulting value is out of range"},
        {sub(Value(both(-9999, 1, 1, 0, 0, 0)), Value(Duration{0, 1})), "error: resulting value is out of range"},
        {add(Value(both(2024, 1, 1, 0, 0, 0)), Value(Duration{datetime_i64_max, 0})), "error: resulting value is out of range"},
        // Differences keep the form.
        {sub(Value(time(10, 0, 0)), Value(time(11, 30, 0))), "duration(hours: -1, minutes: -30)"},
        {sub(Value(date(2024, 3, 1)), Value(date(2024, 2, 1))), "duration(weeks: 4, days: 1)"},
        {sub(Value(date(9999, 12, 31)), Value(date(-9999, 1, 1))), "duration(weeks: 1043497, days: 4)"},
        {sub(Value(both(2024, 3, 2, 1, 0, 0)), Value(both(2024, 3, 1, 23, 0, 0))), "duration(hours: 2)"},
        {sub(Value(date(2024, 3, 1)), Value(time(1, 0, 0))), "error: cannot subtract time from date"},
        {sub(Value(time(1, 0, 0)), Value(both(2024, 3, 1, 0, 0, 0))), "error: cannot subtract datetime from time"},
    };
    // The difference rows allow a negative result: 10:00 less 11:30 is minus one and a half hours,
    // with the sign on each part. From 1 February to 1 March 2024 is 29 days, written as 4 weeks
    // and 1 day.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);

    // Fractions of a second travel through times and differences.
    Value later = *ops_add(Value(time(23, 59, 59)), Value(Duration{1, 500'000'000}));
    // 23:59:59 plus 1.5 seconds passes midnight and leaves half a second. The fields are compared
    // directly because the repr would show only whole seconds.
    EXPECT_EQ(later.as_datetime().time(), (ClockTime{0, 0, 0, 500'000'000}));
    EXPECT_FALSE(ops_equal(later, Value(time(0, 0, 0))));
    Value back = *ops_sub(Value(time(0, 0, 0)), later);
    // With zero whole seconds, the sign of the duration has to sit on the nanoseconds.
    EXPECT_EQ(back.as_duration(), (Duration{0, -500'000'000}));
    Value borrow = *ops_sub(Value(time(0, 0, 1)), later);
    // One second less half a second must be brought to a single form. Left as one second and minus
    // 500'000'000 nanoseconds, it would be the same length but fail this field comparison.
    EXPECT_EQ(borrow.as_duration(), (Duration{0, 500'000'000}));
}

TEST(Datetime, OrderAndEquality)
{
    EXPECT_EQ(*ops_compare(Value(date(2024, 3, 1)), Value(date(2024, 2, 29))), std::partial_ordering::greater);
    // These are neighbouring days across the change from year -1 to year 0, so the year must be
    // compared as a signed number.
    EXPECT_EQ(*ops_compare(Value(date(-1, 12, 31)), Value(date(0, 1, 1))), std::partial_ordering::less);
    EXPECT_EQ(*ops_compare(Value(time(1, 0, 0, 1)), Value(time(1, 0, 0))), std::partial_ordering::greater);
    EXPECT_EQ(*ops_compare(Value(both(2024, 1, 1, 0, 0, 0)), Value(both(2023, 12, 31, 23, 59, 59))),
              std::partial_ordering::greater);
    // Mixing the forms is an error, not an unordered result, and the message names the forms.
    EXPECT_EQ(ops_compare(Value(date(2024, 1, 1)), Value(both(2024, 1, 1, 0, 0, 0))).error().str(),
              "cannot compare date and datetime");
    // Against a value of another type the message says "datetime", the name of the type, although
    // the left side is only a date.
    EXPECT_EQ(ops_compare(Value(date(2024, 1, 1)), Value(1)).error().str(), "cannot compare datetime and integer");

    // A date never equals the datetime at its midnight.
    EXPECT_FALSE(ops_equal(Value(date(2024, 1, 1)), Value(both(2024, 1, 1, 0, 0, 0))));
    EXPECT_TRUE(ops_equal(Value(both(2024, 1, 1, 5, 6, 7)), Value(both(2024, 1, 1, 5, 6, 7))));
    EXPECT_EQ(value_hash128(Value(date(2024, 1, 1))), value_hash128(Value(date(2024, 1, 1))));
    // The form is part of the hash, so a date and the datetime at its midnight differ here just as
    // they do under equality.
    EXPECT_NE(value_hash128(Value(date(2024, 1, 1))), value_hash128(Value(both(2024, 1, 1, 0, 0, 0))));
}

} // namespace
