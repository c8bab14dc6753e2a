// fr_share_test.cpp - a fraction's share of the space left, never negative or infinite.
#include "tessary/geometry/fr_share.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessary::layout {
namespace {

TEST(FrShareTest, ShareOfTheRemainingSpace)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double fraction, total, remaining_pt, expected_pt;
    };
    const Case cases[] = {
        {1, 3, 90, 30},
        {2, 3, 90, 60},
        {1, 0, 90, 0},      // a total of 0: no division result is used
        {0, 0, 90, 0},
        {1, 3, -90, 0},     // never a negative share
        {-1, 3, 90, 0},
        {1, 3, inf, 0},     // an unbounded region
        {1, 3, -inf, 0},
        {1, 1e-310, 90, 0}, // a ratio that overflows
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fr_share(Fr{c.fraction}, Fr{c.total}, AbsLength::pt(c.remaining_pt)).to_pt(), c.expected_pt, 1e-9)
            << c.fraction << "/" << c.total << " of " << c.remaining_pt;
}

TEST(FrShareTest, ExactUnitTests)
{
    EXPECT_TRUE(is_zero(0.0));
    EXPECT_TRUE(is_zero(-0.0));
    EXPECT_FALSE(is_zero(1e-300));
    EXPECT_TRUE(is_one(1.0));
    EXPECT_FALSE(is_one(1.0 + 1e-15));
    EXPECT_FALSE(is_one(0.0));
}

} // namespace
} // namespace tessary::layout
