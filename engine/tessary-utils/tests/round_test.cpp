/*
 * Checks rounding to a number of decimal digits, where a negative count rounds to tens, hundreds
 * and so on. Halves go away from zero for both floats and integers. The integer version returns an
 * empty optional when the rounded value does not fit.
 */
#include "tessary/utils/round.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessary::utils;

TEST(Round, FloatsWithPrecision)
{
    struct Case { double x; std::int16_t digits; double expected; };
    const Case cases[] = {
        {2.5, 0, 3.0},       {-2.5, 0, -3.0},  {1.2345, 2, 1.23},        {1234.5, -2, 1200.0},
        {1250.0, -2, 1300.0}, {1e300, -300, 1e300}, {0.123456789, 15, 0.123456789},
        {0.123456789, 400, 0.123456789},
        {9007199254740992.0, 1, 9007199254740992.0},  // 2^53: no fractional digits exist
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(round_with_precision(c.x, c.digits), c.expected) << c.x << " " << c.digits;
}

TEST(Round, FloatEdgeValues)
{
    EXPECT_TRUE(std::signbit(round_with_precision(-5.0, -309)));
    // Negative and positive zero compare equal, so the sign needs its own check.
    EXPECT_EQ(round_with_precision(-5.0, -309), 0.0);
    EXPECT_FALSE(std::signbit(round_with_precision(5.0, -309)));
    EXPECT_TRUE(std::isnan(round_with_precision(std::nan(""), 2)));
    EXPECT_EQ(round_with_precision(INFINITY, -2), INFINITY);
}

TEST(Round, IntegersWithPrecision)
{
    struct Case { std::int64_t v; std::int16_t digits; std::optional<std::int64_t> expected; };
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    // The largest value ends in 7, so rounding to tens goes up and overflows. At -20 the unit,
    // 10^20, is over ten times that value, and the result is 0.
    const Case cases[] = {
        {1234, -2, 1200}, {1250, -2, 1300}, {-1250, -2, -1300}, {1249, -2, 1200}, {6, -2, 0},
        {5, -1, 10},      {4, -1, 0},       {77, 3, 77},
        {max, -1, std::nullopt},  // rounding up overflows
        {max, -20, 0},      {-3, -20, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(round_int_with_precision(c.v, c.digits), c.expected) << c.v << " " << c.digits;
}
