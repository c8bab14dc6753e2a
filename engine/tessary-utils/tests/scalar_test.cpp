/*
 * Checks that scalars compare by float value and that arithmetic cannot yield NaN.
 */
#include "tessary/utils/scalar.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessary::utils;

TEST(Scalar, ComparesAsFloatsAndIsNeverNaN)
{
    EXPECT_TRUE(scalar_eq(Scalar(0.0), Scalar(-0.0)));
    EXPECT_EQ(scalar_cmp(Scalar(1.0), Scalar(2.0)), std::strong_ordering::less);
    EXPECT_EQ(scalar_cmp(Scalar(2.0), Scalar(1.0)), std::strong_ordering::greater);
    // Plain doubles give NaN here, which would have no place in a strong ordering.
    EXPECT_FALSE(std::isnan((Scalar(INFINITY) - Scalar(INFINITY)).get()));
    EXPECT_LT(Scalar(-1.0), Scalar(0.5));
}
