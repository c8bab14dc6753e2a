// Durations: the constructor at the 64-bit boundaries, the unit methods, addition with
// its carries, the code form, order and hashes.
#include "tessary/foundations/values/duration_type.hpp"

#include "call_helper.hpp"
#include "time_values.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;

// The edges of the whole-second range a duration can hold; one step past either must be reported
// as an error.
constexpr std::int64_t duration_i64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t duration_i64_min = std::numeric_limits<std::int64_t>::min();

TEST(Duration, ConstructorAndCodeForm)
{
    // Parts are added up and then split again from weeks down to seconds, leaving out units that
    // are zero: 1 week and 8 days are 15 days, so 2 weeks and 1 day. Negative totals split towards
    // zero, so -90 seconds gives -1 minute and -30 seconds. In the cancelling case the weeks alone
    // exceed the 64-bit maximum, so checking each part separately would wrongly refuse a total
    // that fits.
    struct Case {
        ArgList args;
        std::string expected;
    } cases[] = {
        {ArgList(), "ok: duration()"},
        {ArgList().named("seconds", 90), "ok: duration(minutes: 1, seconds: 30)"},
        {ArgList().named("seconds", -90), "ok: duration(minutes: -1, seconds: -30)"},
        {ArgList().named("weeks", 1).named("days", 8), "ok: duration(weeks: 2, days: 1)"},
        {ArgList().named("hours", 25).named("minutes", -60), "ok: duration(days: 1)"},
        {ArgList().named("seconds", Value(duration_i64_max)),
         "ok: duration(\n  weeks: 15250284452471,\n  days: 3,\n  hours: 15,\n  minutes: 30,\n  seconds: 7,\n)"},
        {ArgList().named("seconds", Value(duration_i64_min)),
         "ok: duration(\n  weeks: -15250284452471,\n  days: -3,\n  hours: -15,\n  minutes: -30,\n  seconds: -8,\n)"},
        // Every total beyond the 64-bit range of seconds fails instead of wrapping.
        {ArgList().named("seconds", Value(duration_i64_max)).named("minutes", 1), "error: number too large"},
        {ArgList().named("weeks", Value(duration_i64_max)), "error: number too large"},
        {ArgList().named("days", Value(duration_i64_min)).named("weeks", 1), "error: number too large"},
        // Parts may cancel: only the total must fit.
        {ArgList().named("seconds", Value(duration_i64_min)).named("weeks", Value(std::int64_t{15250284452472})),
         "ok: duration(days: 3, hours: 8, minutes: 29, seconds: 52)"},
        {ArgList().named("hours", "2"), "error: expected integer, found string"},
        {ArgList().pos(5), "error: unexpected argument"},
        {ArgList().named("months", 1), "error: unexpected argument: months"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(duration_constructor, c.args)), c.expected) << c.expected;
}

TEST(Duration, UnitMethods)
{
    const Scope& s = duration_scope();
    auto in = [&](const char* unit, Duration d) { return call(method(s, unit), ArgList().pos(Value(d)))->as_float(); };
    // The parts run from the smallest unit to the largest: seconds, minutes, hours, days, weeks.
    // Here that is 3 days and 12 hours, or 3 * 24 + 12 = 84 hours.
    Duration three_and_a_half_days = *duration_from_parts(0, 0, 12, 3, 0);
    EXPECT_EQ(in("hours", three_and_a_half_days), 84.0);
    EXPECT_EQ(in("days", three_and_a_half_days), 3.5);
    EXPECT_EQ(in("hours", *duration_from_parts(0, 90, 0, 0, 0)), 1.5);
    EXPECT_EQ(in("weeks", *duration_from_parts(0, 0, 0, 0, 1)), 1.0);
    // Seconds and nanoseconds carry the same sign, so this is -1 - 0.5 seconds.
    EXPECT_EQ(in("seconds", Duration{-1, -500'000'000}), -1.5);
    EXPECT_EQ(in("minutes", Duration{-90, 0}), -1.5);
    EXPECT_EQ(scope_names(s), (std::vector<std::string>{"seconds", "minutes", "hours", "days", "weeks"}));
}

TEST(Duration, AdditionCarriesAndBounds)
{
    // A failed addition comes back as zero. No row expects a zero sum, so a failure still shows up
    // as a mismatch.
    auto add = [](Duration a, Duration b) {
        auto r = ops_add(Value(a), Value(b));
        return r ? r->as_duration() : Duration{0, 0};
    };
    // A sum must end with nanoseconds below one second in size and with the sign of the seconds.
    // 1.6 + 1.6 carries one second to give 3.2, and -1.6 + 2 borrows one to give 0.4. In the last
    // row the minimum plus 0.999999999 is written as one second above the minimum, less a
    // nanosecond.
    struct Case {
        Duration a, b, sum;
    } cases[] = {
        {{1, 600'000'000}, {1, 600'000'000}, {3, 200'000'000}},
        {{-1, -600'000'000}, {-1, -600'000'000}, {-3, -200'000'000}},
        {{-1, -600'000'000}, {2, 0}, {0, 400'000'000}},
        {{1, 600'000'000}, {-2, 0}, {0, -400'000'000}},
        {{2, 100'000'000}, {0, -200'000'000}, {1, 900'000'000}},
        {{duration_i64_max, 0}, {0, 999'999'999}, {duration_i64_max, 999'999'999}},
        {{duration_i64_min, 0}, {0, 999'999'999}, {duration_i64_min + 1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(add(c.a, c.b), c.sum) << c.a.seconds << "+" << c.b.seconds;

    auto failure = [](diag::StrResult<Value> r) { return r ? std::string("ok") : r.error().str(); };
    // The nanosecond parts add up to exactly one second, and it is this carry that overflows, not
    // the sum of the seconds.
    EXPECT_EQ(failure(ops_add(Value(Duration{duration_i64_max, 999'999'999}), Value(Duration{0, 1}))), "number too large");
    EXPECT_EQ(failure(ops_add(Value(Duration{duration_i64_min, 0}), Value(Duration{-1, 0}))), "number too large");
    EXPECT_EQ(failure(ops_sub(Value(Duration{duration_i64_min, 0}), Value(Duration{1, 0}))), "number too large");
    // The 64-bit minimum has no positive counterpart, so negation has to be checked like addition.
    EXPECT_EQ(failure(ops_neg(Value(Duration{duration_i64_min, 0}))), "number too large");
    // Both parts change sign together, which keeps them on the same side of zero.
    EXPECT_EQ(ops_neg(Value(Duration{5, 1}))->as_duration(), (Duration{-5, -1}));
    EXPECT_EQ(failure(ops_add(Value(Duration{}), Value(1))), "cannot add duration and integer");
}

TEST(Duration, OrderEqualityAndHash)
{
    // The whole seconds are equal, so the nanoseconds decide: -1.5 is less than -1.
    EXPECT_EQ(*ops_compare(Value(Duration{-1, -500'000'000}), Value(Duration{-1, 0})), std::partial_ordering::less);
    EXPECT_EQ(*ops_compare(Value(Duration{0, 1}), Value(Duration{0, 0})), std::partial_ordering::greater);
    // One minute and 30 seconds equals 90 seconds, because the units used to build a duration are
    // not kept.
    EXPECT_TRUE(ops_equal(Value(Duration{90, 0}), Value(*duration_from_parts(30, 1, 0, 0, 0))));
    EXPECT_FALSE(ops_equal(Value(Duration{90, 0}), Value(Duration{90, 1})));
    // Equal durations must hash alike however they were built, and a single nanosecond is enough
    // to change the hash.
    EXPECT_EQ(value_hash128(Value(Duration{90, 0})), value_hash128(Value(*duration_from_parts(30, 1, 0, 0, 0))));
    EXPECT_NE(value_hash128(Value(Duration{90, 0})), value_hash128(Value(Duration{90, 1})));
}

} // namespace
