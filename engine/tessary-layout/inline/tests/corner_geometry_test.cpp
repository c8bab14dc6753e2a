// corner_geometry_test.cpp - the key points of rounded corners and one-cubic arcs.
#include "tessary/layout/inline/corner_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessary::layout::inline_ {
namespace {

Point pt(double x, double y)
{
    return {AbsLength::pt(x), AbsLength::pt(y)};
}

// The tolerance absorbs rounding in the roots and divisions. A NaN coordinate fails as well, since
// no comparison with NaN holds.
void expect_point(Point actual, double x, double y)
{
    EXPECT_NEAR(actual.x.to_pt(), x, 1e-9);
    EXPECT_NEAR(actual.y.to_pt(), y, 1e-9);
}

// The aggregate takes a before t, so the order in the braces differs from the parameters. The
// corner numbers run clockwise from 0 at the top left to 3 at the bottom left.
CornerGeometry corner(double r, double t, double a, std::uint8_t which, double w = 100, double h = 50)
{
    return {{AbsLength::pt(w), AbsLength::pt(h)}, AbsLength::pt(r), AbsLength::pt(a), AbsLength::pt(t), which, false};
}

TEST(CornerGeometry, KeyPoints)
{
    struct Case {
        const char* name;
        CornerGeometry g;
        // The key point functions share this signature, so one table can run them all.
        Point (*op)(const CornerGeometry&) noexcept;
        double x, y;
    } cases[] = {
        // Unequal half widths t = 1, a = 3, r = 10 at the top left: ri = 4, rc = 9.
        {"inner start", corner(10, 1, 3, 0), corner_inner_start, 1, 7},
        {"inner end", corner(10, 1, 3, 0), corner_inner_end, 5, 3},
        {"inner centre", corner(10, 1, 3, 0), corner_inner_center, 5, 7},
        {"fill centre", corner(10, 1, 3, 0), corner_fill_center, 9, 9},
        {"inner split", corner(10, 1, 3, 0), corner_inner_split, 2.942016978289894, 3.5700282971498236},
        {"centre split", corner(10, 1, 3, 0), corner_center_split, 2.6360389693210724, 0.6360389693210724},
        {"outer split", corner(10, 1, 3, 0), corner_outer_split, 1.2259774337779454, 0.7099623896299097},
        // The same corner at the top right of a 100 × 50 box.
        {"top right inner start", corner(10, 1, 3, 1), corner_inner_start, 93, 1},
        {"top right inner centre", corner(10, 1, 3, 1), corner_inner_center, 93, 5},
        {"bottom right inner centre", corner(10, 1, 3, 2), corner_inner_center, 95, 43},
        {"bottom left inner centre", corner(10, 1, 3, 3), corner_inner_center, 7, 45},
        // No radius, no strokes: every point is the corner itself.
        {"bare start", corner(0, 0, 0, 0), corner_inner_start, 0, 0},
        {"bare fill centre", corner(0, 0, 0, 0), corner_fill_center, 0, 0},
        {"bare centre split", corner(0, 0, 0, 0), corner_center_split, 0, 0},
        {"bare inner split", corner(0, 0, 0, 0), corner_inner_split, 0, 0},
        {"bare outer split", corner(0, 0, 0, 0), corner_outer_split, 0, 0},
        {"bare bottom right", corner(0, 0, 0, 2), corner_inner_end, 100, 50},
        // A radius below twice the larger half width: the inner corner point (t, a).
        {"small radius start", corner(5, 1, 3, 0), corner_inner_start, 1, 3},
        {"small radius end", corner(5, 1, 3, 0), corner_inner_end, 1, 3},
        {"small radius centre", corner(5, 1, 3, 0), corner_inner_center, 1, 3},
        // Equal half widths h = 2, r = 10: one centre (8, 8), splits on its diagonal.
        {"equal widths inner split", corner(10, 2, 2, 0), corner_inner_split, 8 - 6 / std::sqrt(2.0),
         8 - 6 / std::sqrt(2.0)},
        {"equal widths outer split", corner(10, 2, 2, 0), corner_outer_split, 8 - 10 / std::sqrt(2.0),
         8 - 10 / std::sqrt(2.0)},
    };
    // The half widths turn with the corner. At the top left t = 1 is measured from the left side
    // and a = 3 from the top, so the inner centre is (1 + 4, 3 + 4) = (5, 7). At the top right t
    // counts from the top and a from the right, which gives (100 - 3 - 4, 1 + 4) = (93, 5).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_point(c.op(c.g), c.x, c.y);
    }
    // The outer split point lies on the outer arc, at r from S = (9, 7).
    const Point x = corner_outer_split(corner(10, 1, 3, 0));
    // Checks the tabled number in a second way: (1.226 - 9, 0.710 - 7) is about (-7.774, -6.290),
    // whose length is 10.
    EXPECT_NEAR(std::hypot(x.x.to_pt() - 9, x.y.to_pt() - 7), 10, 1e-9);
}

TEST(CornerGeometry, ArcsAsOneCubic)
{
    struct Case {
        const char* name;
        Point start, center, end;
        // The control points lie on the tangents at the two ends. For a quarter of radius 10 they
        // are about 0.5523 × 10 = 5.523 from their end point. When that factor is 0 they fall on
        // the start and the end, and the cubic is a straight line.
        Point control1, control2;
    } cases[] = {
        {"quarter", pt(10, 0), pt(0, 0), pt(0, 10), pt(10, 5.522847498307934), pt(5.522847498307934, 10)},
        {"near half turn", pt(0, 0), pt(0.5, 10), pt(0, 20), pt(-12.683322929667192, 0.6341661464833596),
         pt(-12.683322929667192, 19.36583385351664)},
        // Degenerate arcs: k is NaN and becomes 0.
        {"zero radius", pt(3, 4), pt(3, 4), pt(3, 4), pt(3, 4), pt(3, 4)},
        {"half turn is the chord", pt(0, 0), pt(0, 10), pt(0, 20), pt(0, 0), pt(0, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve curve;
        curve_arc(curve, c.start, c.center, c.end);
        // The arc adds its cubic and no move, so the caller must already have brought the curve to
        // the start point. The assertion also guards the indexing below.
        ASSERT_EQ(curve.items.size(), 1u);
        EXPECT_EQ(curve.items[0].kind, CurveItem::Kind::Cubic);
        expect_point(curve.items[0].points[0], c.control1.x.to_pt(), c.control1.y.to_pt());
        expect_point(curve.items[0].points[1], c.control2.x.to_pt(), c.control2.y.to_pt());
        // A cubic stores its two controls and then its end. The start is not stored, as it is
        // wherever the curve stands.
        expect_point(curve.items[0].points[2], c.end.x.to_pt(), c.end.y.to_pt());
    }
}

TEST(CornerGeometry, LineAndMoveArcsStartWithTheirItem)
{
    Curve curve;
    curve_move_arc(curve, pt(10, 0), pt(0, 0), pt(0, 10));
    // The first arc ends at (0, 10), so this call draws a line from there to (0, 20) before its
    // own cubic. Two calls therefore make four items.
    curve_line_arc(curve, pt(0, 20), pt(0, 30), pt(-10, 30));
    ASSERT_EQ(curve.items.size(), 4u);
    EXPECT_EQ(curve.items[0].kind, CurveItem::Kind::Move);
    // Exact equality is right here, because the start point is handed on and not computed.
    EXPECT_EQ(curve.items[0].points[0], pt(10, 0));
    EXPECT_EQ(curve.items[2].kind, CurveItem::Kind::Line);
    EXPECT_EQ(curve.items[2].points[0], pt(0, 20));
    EXPECT_EQ(curve.items[3].kind, CurveItem::Kind::Cubic);
}

TEST(CornerGeometry, InfiniteInputsNeverGiveNaN)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Corner 2 is measured back from the box size, so an infinite box with an infinite radius
    // leads to inf - inf, which is NaN unless the code deals with it.
    const CornerGeometry g = corner(inf, 1, 3, 2, inf, inf);
    for (auto op : {corner_inner_start, corner_inner_end, corner_inner_center, corner_fill_center, corner_center_split,
                    corner_inner_split, corner_outer_split}) {
        const Point p = op(g);
        EXPECT_FALSE(std::isnan(p.x.to_raw()));
        EXPECT_FALSE(std::isnan(p.y.to_raw()));
    }
    Curve curve;
    curve_move_arc(curve, pt(inf, 0), pt(0, 0), pt(0, inf));
    // The number of points depends on the kind of item, so the loop asks for it and reads just the
    // points that are in use.
    for (const CurveItem& item : curve.items)
        for (int i = 0; i < curve_item_point_count(item.kind); ++i)
            EXPECT_FALSE(std::isnan(item.points[i].x.to_raw()) || std::isnan(item.points[i].y.to_raw()));
}

} // namespace
} // namespace tessary::layout::inline_
