// geometry_test.cpp - the tolerance of length comparisons, size and point helpers, the
// transform of a point, HSV conversion and the debug texts of lengths and sizes.
#include "tessary/geometry/curve.hpp"
#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/length_resolve.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tessary::layout {
namespace {

// Checks the numeric edges of the length and geometry helpers: differences around the comparison
// tolerance, signed zeros, infinities and NaN products, then the printed forms and the resolving
// of em parts. Expected values mix two units: raw ones, built by raw(), and points, where 1pt is
// 127 raw units. The tables pair a named input with its expected result, and the name is streamed
// into a failing assertion so the case can be found. The tests share no mutable state and can run
// in any order.
constexpr double geometry_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double geometry_inf = std::numeric_limits<double>::infinity();

AbsLength raw(double v) { return AbsLength::raw(v); }

TEST(LengthComparison, FitsAndApproximateEqualityUseTheTolerance)
{
    const AbsLength ten = AbsLength::pt(10);
    struct Case {
        const char* name;
        AbsLength a;
        AbsLength b;
        bool fits;      // abs_fits(a, b)
        bool approx;    // abs_approx_eq(a, b)
    };
    // The first length of abs_fits is the room and the second what goes into it, so 9pt fits 10pt
    // although the two are not approximately equal. The tolerance is an absolute amount in raw
    // units: an excess of 0.00009 passes, 0.0002 does not. Equal infinities must pass although
    // their difference is NaN, which compares false with any tolerance.
    const Case cases[] = {
        {"just inside", ten, ten + raw(0.00005), true, true},
        {"just outside", ten, ten + raw(0.0002), false, false},
        {"below", ten, AbsLength::pt(9), true, false},
        {"one point a hair apart", AbsLength::pt(1), AbsLength::pt(1) + raw(0.00009), true, true},
        {"equal infinities", raw(geometry_inf), raw(geometry_inf), true, true},
        {"opposite infinities", raw(-geometry_inf), raw(geometry_inf), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(abs_fits(c.a, c.b), c.fits) << c.name;
        EXPECT_EQ(abs_approx_eq(c.a, c.b), c.approx) << c.name;
    }
}

TEST(LengthComparison, MaxAndMinBreakTiesAsSpecified)
{
    // -0.0 equals 0.0: max gives the second, min the first, which the sign shows.
    EXPECT_TRUE(std::signbit(abs_max(raw(0.0), raw(-0.0)).to_raw()));
    EXPECT_FALSE(std::signbit(abs_min(raw(0.0), raw(-0.0)).to_raw()));
    EXPECT_EQ(abs_max(raw(1), raw(2)), raw(2));
    EXPECT_EQ(abs_min(raw(1), raw(2)), raw(1));
    AbsLength stored = raw(3);
    // The first argument is updated in place: 2 leaves the stored 3 alone, 7 replaces it.
    abs_set_max(stored, raw(2));
    EXPECT_EQ(stored, raw(3));
    abs_set_max(stored, raw(7));
    EXPECT_EQ(stored, raw(7));
    // The axes are decided separately, so a result can mix both inputs: widths 1 and 3 give 3,
    // heights 5 and 2 give 5.
    EXPECT_EQ(size_max(Size{raw(1), raw(5)}, Size{raw(3), raw(2)}), (Size{raw(3), raw(5)}));
    EXPECT_EQ(size_min(Size{raw(1), raw(5)}, Size{raw(3), raw(2)}), (Size{raw(1), raw(2)}));
}

TEST(PointHelpers, NonFiniteIntermediatesBecomeZero)
{
    EXPECT_EQ(do_hypot(AbsLength::pt(3), AbsLength::pt(4)), AbsLength::pt(5));
    // Squaring 1e200 overflows a double, so a plain root of summed squares would be infinite here,
    // while std::hypot stays finite.
    EXPECT_EQ(do_hypot(raw(1e200), raw(1e200)).to_raw(), std::hypot(1e200, 1e200));
    EXPECT_EQ(axes_scale(2, raw(3), raw(-4)), (Point{raw(6), raw(-8)}));
    EXPECT_EQ(axes_scale(geometry_nan, raw(3), raw(4)), (Point{}));
    // Infinity times 0 is NaN and becomes 0, but infinity times 1 is kept. transform_point is
    // stricter and also drops infinite products.
    EXPECT_EQ(axes_scale(geometry_inf, raw(0), raw(1)), (Point{raw(0), raw(geometry_inf)}));

    struct Case {
        const char* name;
        Transform t;
        Point p;
        Point expected;
    };
    // For the point (1, 1), x = 2 + 4 + 10 = 16 and y = 3 + 5 + 20 = 28. Swapping the second and
    // third ratios would give 15 and 29, so the case pins their order.
    const Transform shear{Ratio{2}, Ratio{3}, Ratio{4}, Ratio{5}, raw(10), raw(20)};
    const Case cases[] = {
        {"affine", shear, {raw(1), raw(1)}, {raw(16), raw(28)}},
        {"infinite scale at x = 0", {Ratio{geometry_inf}, Ratio{0}, Ratio{0}, Ratio{1}, raw(7), raw(8)}, {raw(0), raw(2)}, {raw(7), raw(10)}},
        {"NaN entries count as 0", {Ratio{geometry_nan}, Ratio{geometry_nan}, Ratio{1}, Ratio{1}, raw(0), raw(0)}, {raw(5), raw(6)}, {raw(6), raw(6)}},
        {"infinite product", {Ratio{geometry_inf}, Ratio{1}, Ratio{0}, Ratio{1}, raw(1), raw(0)}, {raw(2), raw(0)}, {raw(1), raw(2)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transform_point(c.p, c.t), c.expected) << c.name;

    EXPECT_TRUE(axes_eq(Point{raw(-0.0), raw(1)}, Point{raw(0.0), raw(1)}));
    EXPECT_FALSE(axes_eq(Size{raw(1), raw(2)}, Size{raw(1), raw(3)}));
}

TEST(DebugTexts, LengthsSizesAndCurves)
{
    EXPECT_EQ(abs_length_debug(raw(63.5)), "0.5pt");
    EXPECT_EQ(size_debug(Size{AbsLength::pt(10), AbsLength::pt(20)}), "Size(10pt, 20pt)");
    Curve curve;
    curve.items = {{CurveItem::Kind::Move, {{raw(0), raw(0)}}},
                   {CurveItem::Kind::Cubic, {{raw(127), raw(0)}, {raw(127), raw(127)}, {raw(0), raw(127)}}},
                   {CurveItem::Kind::Close, {}}};
    EXPECT_EQ(curve_debug(curve),
              "Curve([Move(Point(0pt, 0pt)), Cubic(Point(1pt, 0pt), Point(1pt, 1pt), Point(0pt, 1pt)), Close])");
}

TEST(LengthResolve, EmPartsScaleWithTheTextSizeAskedOnlyWhenNeeded)
{
    int asked = 0;
    const auto eleven = [&] {
        ++asked;
        return AbsLength::pt(11);
    };
    EXPECT_EQ(length_resolve(Length::from_pt(3), eleven), AbsLength::pt(3));
    EXPECT_EQ(asked, 0) << "an absolute length reads no text size";
    // The em product overflows to infinity and is dropped, which leaves the absolute part of 5.
    EXPECT_EQ(length_resolve(Length{raw(5), Em(1e308)}, [] { return raw(1e308); }), raw(5))
        << "an infinite product counts as 0";

    using Dash = foundations::DashLength<Length>;
    const foundations::DashPattern<Length> pattern{{Dash::line_width(), Dash{Length{AbsLength::pt(2), Em(1)}}},
                                                   Length{AbsLength(), Em(1)}};
    const foundations::DashPattern<AbsLength> resolved = dash_pattern_resolve(pattern, eleven);
    ASSERT_EQ(resolved.array.size(), 2U);
    EXPECT_TRUE(resolved.array[0].is_line_width());
    // 2pt is 254 raw units and 1em at 11pt is 1397, together 1651. The phase has no absolute part
    // and gives 1397.
    EXPECT_EQ(resolved.array[1].length, raw(1651));
    EXPECT_EQ(resolved.phase, raw(1397));
}

} // namespace
} // namespace tessary::layout
