// transform_test.cpp - composition, constructors, inversion and mapping of transforms.
#include "tessary/geometry/transform.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace tessary::layout {
namespace {

// Checks affine transforms: composing them, inverting them, building them around a fixed point and
// applying them to points. Helpers create transforms and points from raw lengths, so expected
// values can be read as plain numbers. Matrix results are compared field by field, while
// constructors are judged by where they send a point. Infinite and NaN inputs are included because
// non-finite products have to settle at 0.
constexpr double transform_inf = std::numeric_limits<double>::infinity();
constexpr double transform_nan = std::numeric_limits<double>::quiet_NaN();

// The arguments run column by column: x' = sx * x + kx * y + tx and y' = ky * x + sy * y + ty.
// Swapping ky and kx would turn a skew to the other axis.
Transform tf(double sx, double ky, double kx, double sy, double tx, double ty)
{
    return Transform{Ratio{sx}, Ratio{ky}, Ratio{kx}, Ratio{sy}, AbsLength::raw(tx), AbsLength::raw(ty)};
}

Point transform_pt(double x, double y)
{
    return Point{AbsLength::raw(x), AbsLength::raw(y)};
}

// Ratios get a tighter tolerance than the two translations, which are raw lengths and can be much
// larger.
void expect_near(const Transform& got, const Transform& want)
{
    EXPECT_NEAR(got.sx.value, want.sx.value, 1e-12);
    EXPECT_NEAR(got.ky.value, want.ky.value, 1e-12);
    EXPECT_NEAR(got.kx.value, want.kx.value, 1e-12);
    EXPECT_NEAR(got.sy.value, want.sy.value, 1e-12);
    EXPECT_NEAR(got.tx.to_raw(), want.tx.to_raw(), 1e-9);
    EXPECT_NEAR(got.ty.to_raw(), want.ty.to_raw(), 1e-9);
}

TEST(Transform, ComposeAppliesInnerFirstAndKeepsIdentity)
{
    // The second sample flattens everything to one point, which shows that composing with the
    // identity needs no invertible matrix. Equality is exact.
    const Transform samples[] = {tf(2, 0.5, -1, 3, 10, -20), tf(0, 0, 0, 0, 7, 8), tf(1, 0, 0, 1, 0, 0)};
    for (const auto& t : samples) {
        EXPECT_EQ(transform_compose(Transform::identity(), t), t);
        EXPECT_EQ(transform_compose(t, Transform::identity()), t);
    }
    // Inner translates by (5, 0), outer scales by 2: (1, 1) -> (6, 1) -> (12, 2).
    const Transform c = transform_compose(tf(2, 0, 0, 2, 0, 0), tf(1, 0, 0, 1, 5, 0));
    // The first argument of transform_compose is the outer map and the second the inner one, so
    // exchanging them changes the result.
    EXPECT_EQ(transform_apply(c, transform_pt(1, 1)), transform_pt(12, 2));
    // The other order: (1, 1) -> (2, 2) -> (7, 2).
    const Transform d = transform_compose(tf(1, 0, 0, 1, 5, 0), tf(2, 0, 0, 2, 0, 0));
    EXPECT_EQ(transform_apply(d, transform_pt(1, 1)), transform_pt(7, 2));
    // A product that is infinite times zero is not a number and counts as 0.
    const Transform e = transform_compose(tf(transform_inf, 0, 0, 1, 0, 0), tf(0, 0, 0, 1, 1, 0));
    EXPECT_EQ(e.sx.value, 0.0);
    // The translation product is infinity times 1, which is infinite and not NaN; it counts as 0
    // as well.
    EXPECT_EQ(e.tx.to_raw(), 0.0);
}

TEST(Transform, InvertCases)
{
    struct Case {
        const char* name;
        Transform in;
        std::optional<Transform> want;
    };
    // Scale and move: x' = 2x + 10 gives x = 0.5x' - 5, and y' = 4y + 20 gives y = 0.25y' - 5. The
    // nearly singular row has a determinant of about 1e-13, small enough to be refused like an
    // exact 0.
    const Case cases[] = {
        {"identity", tf(1, 0, 0, 1, 0, 0), tf(1, 0, 0, 1, 0, 0)},
        {"scale and move", tf(2, 0, 0, 4, 10, 20), tf(0.5, 0, 0, 0.25, -5, -5)},
        {"zero scale inverts the move only", tf(0, 0, 0, 3, 5, 6), tf(1, 0, 0, 1, -5, -6)},
        {"singular", tf(1, 1, 1, 1, 0, 0), std::nullopt},
        {"nearly singular", tf(1, 1, 1, 1 + 1e-13, 0, 0), std::nullopt},
        {"skewed", tf(1, 0, 2, 1, 4, 0), tf(1, 0, -2, 1, -4, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = transform_invert(c.in);
        // Asserted, because the code below reads both optionals once one of them is known to hold
        // a value.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got)
            continue;
        expect_near(*got, *c.want);
        // Wherever the scale is not zero the inverse undoes the map.
        if (c.in.sx.value != 0.0 && c.in.sy.value != 0.0) {
            // Applying the map and then its inverse must return to the start. The zero-scale row
            // is left out, as its x coordinate is lost.
            const Point back = transform_apply(*got, transform_apply(c.in, transform_pt(3, -7)));
            EXPECT_NEAR(back.x.to_raw(), 3, 1e-9);
            EXPECT_NEAR(back.y.to_raw(), -7, 1e-9);
        }
    }
}

TEST(Transform, ConstructorsKeepTheirFixedPoint)
{
    // The angle is in radians. Relative to the centre, (20, 0) is (10, 0), which turns to (0, 10)
    // and moves back to (10, 10).
    const Transform quarter = transform_rotate_at(Angle{std::numbers::pi / 2}, transform_pt(10, 0));
    struct Case {
        const char* name;
        Transform t;
        Point in, want;
    };
    // A scale works on the offset from its point: (5, 6) lies (1, 1) from (4, 5), which becomes
    // (2, 3) and so (6, 8). The 45 degree skew adds y times 1 to x.
    const Case cases[] = {
        {"rotation keeps its centre", quarter, transform_pt(10, 0), transform_pt(10, 0)},
        {"rotation quarter turn", quarter, transform_pt(20, 0), transform_pt(10, 10)},
        {"scale keeps its point", transform_scale_at(Ratio{2}, Ratio{3}, transform_pt(4, 5)), transform_pt(4, 5), transform_pt(4, 5)},
        {"scale away from its point", transform_scale_at(Ratio{2}, Ratio{3}, transform_pt(4, 5)), transform_pt(5, 6), transform_pt(6, 8)},
        {"skew by 45 degrees in x", transform_skew(Angle::from_degrees(45), Angle{}), transform_pt(0, 10), transform_pt(10, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Point got = transform_apply(c.t, c.in);
        EXPECT_NEAR(got.x.to_raw(), c.want.x.to_raw(), 1e-9);
        EXPECT_NEAR(got.y.to_raw(), c.want.y.to_raw(), 1e-9);
    }
    // The moves to the centre and back must cancel for a zero angle, leaving the identity. The
    // next check differs from it in one translation only.
    EXPECT_TRUE(transform_is_identity(transform_rotate_at(Angle{}, transform_pt(3, 4))));
    EXPECT_FALSE(transform_is_identity(tf(1, 0, 0, 1, 0, 1)));
    // A tangent that is not a number (of an infinite or NaN angle) becomes 0.
    const Transform s = transform_skew(Angle{transform_inf}, Angle{transform_nan});
    EXPECT_EQ(s.kx.value, 0.0);
    EXPECT_EQ(s.ky.value, 0.0);
}

} // namespace
} // namespace tessary::layout
