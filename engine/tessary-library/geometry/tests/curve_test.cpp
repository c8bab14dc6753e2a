// curve_test.cpp - building curves, moving them and measuring their tight bounds.
#include "tessary/geometry/curve.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tessary::layout {
namespace {

Point curve_pt(double x, double y) { return {AbsLength::pt(x), AbsLength::pt(y)}; }

std::string curve_shown(CurveBounds b)
{
    return point_debug(b.min) + " " + point_debug(b.max);
}

TEST(Curve, BuildersAppendTheirItems)
{
    Curve c;
    curve_move(c, curve_pt(1, 2));
    curve_line(c, curve_pt(3, 4));
    curve_cubic(c, curve_pt(5, 6), curve_pt(7, 8), curve_pt(9, 10));
    curve_close(c);
    EXPECT_EQ(curve_debug(c), "Curve([Move(Point(1pt, 2pt)), Line(Point(3pt, 4pt)), Cubic(Point(5pt, 6pt), "
                              "Point(7pt, 8pt), Point(9pt, 10pt)), Close])");
}

TEST(Curve, TranslateMovesEveryPointOrNothing)
{
    Curve c;
    curve_move(c, curve_pt(1, 2));
    curve_cubic(c, curve_pt(5, 6), curve_pt(7, 8), curve_pt(9, 10));
    curve_close(c);
    Curve same = c;
    curve_translate(same, curve_pt(0, 0));
    EXPECT_EQ(same, c);
    curve_translate(c, curve_pt(1, -2));
    EXPECT_EQ(curve_debug(c), "Curve([Move(Point(2pt, 0pt)), Cubic(Point(6pt, 4pt), Point(8pt, 6pt), "
                              "Point(10pt, 8pt)), Close])");
    // An infinite offset against an infinite coordinate of the other sign is no number: 0.
    const double inf = std::numeric_limits<double>::infinity();
    Curve far;
    curve_move(far, Point{AbsLength::raw(inf), AbsLength::raw(0)});
    curve_translate(far, Point{AbsLength::raw(-inf), AbsLength::raw(1)});
    EXPECT_EQ(far.items[0].points[0], (Point{AbsLength::raw(0), AbsLength::raw(1)}));
}

TEST(Curve, BoundsHoldTheCurveNotItsControlPoints)
{
    struct Case {
        const char* name;
        std::vector<CurveItem> items;
        const char* expected;
    };
    using K = CurveItem::Kind;
    const Case cases[] = {
        {"empty curve", {}, "Point(0pt, 0pt) Point(0pt, 0pt)"},
        {"a close alone", {{K::Close, {}}}, "Point(0pt, 0pt) Point(0pt, 0pt)"},
        {"moves and lines", {{K::Move, {curve_pt(2, 3)}}, {K::Line, {curve_pt(-1, 7)}}, {K::Line, {curve_pt(4, 5)}}},
         "Point(-1pt, 3pt) Point(4pt, 7pt)"},
        // The control points (0, 40) reach much further than the arc: its top is at 30.
        {"arch", {{K::Move, {curve_pt(0, 0)}}, {K::Cubic, {curve_pt(0, 40), curve_pt(40, 40), curve_pt(40, 0)}}},
         "Point(0pt, 0pt) Point(40pt, 30pt)"},
        // Control points on the chord: the derivative's square and linear terms vanish.
        {"straight cubic", {{K::Move, {curve_pt(0, 0)}}, {K::Cubic, {curve_pt(1, 1), curve_pt(2, 2), curve_pt(3, 3)}}},
         "Point(0pt, 0pt) Point(3pt, 3pt)"},
        // All four points equal: the derivative is zero everywhere.
        {"point cubic", {{K::Move, {curve_pt(5, 5)}}, {K::Cubic, {curve_pt(5, 5), curve_pt(5, 5), curve_pt(5, 5)}}},
         "Point(5pt, 5pt) Point(5pt, 5pt)"},
        // A cubic without a move starts at the origin; after a close it starts at the move.
        {"cubic from the origin", {{K::Cubic, {curve_pt(0, 0), curve_pt(10, 0), curve_pt(10, 0)}}}, "Point(0pt, 0pt) Point(10pt, 0pt)"},
        {"cubic after a close",
         {{K::Move, {curve_pt(20, 20)}}, {K::Line, {curve_pt(30, 20)}}, {K::Close, {}},
          {K::Cubic, {curve_pt(20, 20), curve_pt(20, 20), curve_pt(25, 25)}}},
         "Point(20pt, 20pt) Point(30pt, 25pt)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(curve_shown(curve_bounding_box(Curve{c.items})), c.expected) << c.name;
}

} // namespace
} // namespace tessary::layout
