// box_shapes_test.cpp - boxes as shapes: plain rectangles, rounded fills, stroked and
// filled side runs with their corner points and caps, backgrounds behind frames, and the
// zero test of a box's relative sides.
#include "tessary/layout/inline/box_shapes.hpp"
#include "tessary/layout/inline/inline_box.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tessary::layout::inline_ {
namespace {

using visualize::Color;
using visualize::FixedDash;
using visualize::FixedStroke;
using visualize::LineCap;
using visualize::Paint;
using visualize::Shape;
using Kind = CurveItem::Kind;

AbsLength box_shapes_pt(double v) { return AbsLength::pt(v); }
Size box(double w, double h) { return {box_shapes_pt(w), box_shapes_pt(h)}; }
Rel radius_pt(double v) { return Rel{Ratio{}, Length::from_pt(v)}; }
Corners<Rel> radii(double v) { return {radius_pt(v), radius_pt(v), radius_pt(v), radius_pt(v)}; }

const Paint yellow(Color::rgb(1, 1, 0));
const Paint blue(Color::rgb(0, 0, 1));
const Paint red(Color::rgb(1, 0, 0));

FixedStroke box_shapes_solid(double thickness, const Paint& paint = blue, LineCap cap = LineCap::Butt)
{
    FixedStroke s;
    s.paint = paint;
    s.thickness = box_shapes_pt(thickness);
    s.cap = cap;
    return s;
}

FixedStroke box_shapes_dashed(double thickness)
{
    FixedStroke s = box_shapes_solid(thickness);
    s.dash = FixedDash{{box_shapes_pt(3), box_shapes_pt(2)}, box_shapes_pt(0)};
    return s;
}

SideStrokes all(const FixedStroke& s) { return SideStrokes::splat(s); }

const Curve& curve_of(const Shape& shape)
{
    const Curve* curve = std::get_if<Curve>(&shape.geometry);
    if (curve == nullptr)
        throw std::logic_error("not a curve");
    return *curve;
}

std::string kinds(const Curve& curve)
{
    std::string out;
    for (const CurveItem& item : curve.items)
        out += "MLCZ"[static_cast<int>(item.kind)];
    return out;
}

// The point an item ends at (its only point for moves and lines).
Point end_of(const CurveItem& item)
{
    return item.kind == Kind::Cubic ? item.points[2] : item.points[0];
}

void expect_at(Point p, double x, double y)
{
    EXPECT_NEAR(p.x.to_pt(), x, 1e-9);
    EXPECT_NEAR(p.y.to_pt(), y, 1e-9);
}

TEST(BoxShapes, OneStrokeAndSharpCornersMakeOneRectangle)
{
    const std::vector<Shape> shapes = build_box_shapes(box(40, 20), radii(0), yellow, all(box_shapes_solid(2)));
    ASSERT_EQ(shapes.size(), 1U);
    EXPECT_EQ(shapes[0].geometry, visualize::Geometry(visualize::RectGeometry{box(40, 20)}));
    EXPECT_EQ(shapes[0].fill, yellow);
    EXPECT_EQ(shapes[0].stroke, box_shapes_solid(2));

    const std::vector<Shape> bare = build_box_shapes(box(40, 20), radii(0), std::nullopt, SideStrokes{});
    ASSERT_EQ(bare.size(), 1U);
    EXPECT_FALSE(bare[0].stroke.has_value());
}

TEST(BoxShapes, RoundedBoxesAreAFillAndOneRunAllRound)
{
    struct Case {
        const char* name;
        FixedStroke stroke;
        double radius;
        bool filled_run;
    } cases[] = {
        {"radius at least the thickness: stroked along the centre line", box_shapes_solid(2), 5, false},
        {"radius below the thickness: the band is filled", box_shapes_solid(2), 0.5, true},
        {"a dashed stroke is never filled", box_shapes_dashed(2), 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Shape> shapes = build_box_shapes(box(40, 20), radii(c.radius), yellow, all(c.stroke));
        ASSERT_EQ(shapes.size(), 2U);
        EXPECT_EQ(shapes[0].fill, yellow);
        EXPECT_FALSE(shapes[0].stroke.has_value());
        EXPECT_EQ(kinds(curve_of(shapes[0])).back(), 'Z');
        if (c.filled_run) {
            EXPECT_EQ(shapes[1].fill, c.stroke.paint);
            EXPECT_FALSE(shapes[1].stroke.has_value());
        } else {
            EXPECT_FALSE(shapes[1].fill.has_value());
            EXPECT_EQ(shapes[1].stroke, c.stroke) << "the stroke is copied, dash pattern included";
        }
    }

    // Radius 5 and half thickness 1: the centre line turns with radius 4, and the run starts
    // and ends where the top-left arc meets the top side.
    const std::vector<Shape> shapes = build_box_shapes(box(40, 20), radii(5), yellow, all(box_shapes_solid(2)));
    const Curve& fill = curve_of(shapes[0]);
    EXPECT_EQ(kinds(fill), "MCLCLCLCZ");
    expect_at(fill.items[0].points[0], 0, 4);
    expect_at(end_of(fill.items[1]), 4, 0);
    expect_at(end_of(fill.items[2]), 36, 0);
    const Curve& run = curve_of(shapes[1]);
    EXPECT_EQ(kinds(run), "MLCLCLCLC");
    expect_at(run.items[0].points[0], 4, 0);
    expect_at(end_of(run.items.back()), 4, 0);
}

TEST(BoxShapes, RadiiAreCutToHalfTheShorterSidePlusTheThinnerHalfStroke)
{
    // 20 × 10 with 2pt strokes: limit 5 + 1 = 6, so the centre line turns with radius 5.
    const std::vector<Shape> shapes = build_box_shapes(box(20, 10), radii(100), std::nullopt, all(box_shapes_solid(2)));
    ASSERT_EQ(shapes.size(), 1U);
    const Curve& run = curve_of(shapes[0]);
    expect_at(run.items[0].points[0], 5, 0);
    expect_at(run.items[1].points[0], 15, 0);  // the line to the top-right arc
}

TEST(BoxShapes, ASideOfAnotherStrokeIsItsOwnRunAboveTheStrokedOnes)
{
    // A thick red left side against thin dashed blue sides: the thin run from the top left
    // round to the bottom left is stroked below, the left side is filled on top.
    SideStrokes strokes = all(box_shapes_dashed(1));
    strokes.left = box_shapes_solid(4, red);
    const std::vector<Shape> shapes = build_box_shapes(box(40, 20), radii(0), yellow, strokes);
    ASSERT_EQ(shapes.size(), 3U);
    EXPECT_EQ(shapes[0].fill, yellow);
    EXPECT_EQ(shapes[1].stroke, box_shapes_dashed(1));
    const Curve& thin = curve_of(shapes[1]);
    EXPECT_EQ(kinds(thin), "MLLL");
    expect_at(thin.items[0].points[0], 0, 0);
    expect_at(thin.items[1].points[0], 40, 0);
    expect_at(thin.items[3].points[0], 0, 20);
    EXPECT_EQ(shapes[2].fill, red);
    EXPECT_FALSE(shapes[2].stroke.has_value());

    // Solid thin sides are filled too (their corners change thickness), in clockwise order
    // after the fill.
    strokes = all(box_shapes_solid(1));
    strokes.left = box_shapes_solid(4, red);
    const std::vector<Shape> both = build_box_shapes(box(40, 20), radii(0), yellow, strokes);
    ASSERT_EQ(both.size(), 3U);
    EXPECT_EQ(both[1].fill, blue);
    EXPECT_EQ(both[2].fill, red);
}

// The corner of half widths t = 1 (left) and a = 3 (top) with radius 10: ri = 4, the inner
// arc from (5, 3) around (5, 7), the split points on the 45° line of the corner.
TEST(BoxShapes, FilledRunsFollowTheCornerPointsAndCaps)
{
    SideStrokes strokes;
    strokes.top = box_shapes_solid(6, blue);
    strokes.left = box_shapes_solid(2, red, LineCap::Square);
    const Corners<Rel> radius{radius_pt(10), radius_pt(0), radius_pt(0), radius_pt(0)};
    const std::vector<Shape> shapes = build_box_shapes(box(100, 50), radius, std::nullopt, strokes);
    ASSERT_EQ(shapes.size(), 2U);

    const Curve& top = curve_of(shapes[0]);
    EXPECT_EQ(shapes[0].fill, blue);
    EXPECT_EQ(kinds(top), "MCLCLLZ");
    expect_at(top.items[0].points[0], 5, 3);
    expect_at(end_of(top.items[1]), 2.942016978289894, 3.5700282971498236);
    expect_at(top.items[2].points[0], 1.2259774337779454, 0.7099623896299097);
    expect_at(end_of(top.items[3]), 9, -3);
    // The top right is sharp and the right side unstroked: a butt end across the band.
    expect_at(top.items[4].points[0], 100, -3);
    expect_at(top.items[5].points[0], 100, 3);

    const Curve& left = curve_of(shapes[1]);
    EXPECT_EQ(shapes[1].fill, red);
    EXPECT_EQ(kinds(left), "MLLLLCLCZ");
    // The bottom left is sharp and the bottom unstroked: a square end half the thickness long.
    expect_at(left.items[0].points[0], 1, 50);
    expect_at(left.items[1].points[0], 1, 51);
    expect_at(left.items[2].points[0], -1, 51);
    expect_at(left.items[3].points[0], -1, 50);
    expect_at(left.items[4].points[0], -1, 7);
    expect_at(end_of(left.items[5]), 1.2259774337779454, 0.7099623896299097);
    expect_at(left.items[6].points[0], 2.942016978289894, 3.5700282971498236);
    expect_at(end_of(left.items[7]), 1, 7);

    // A round end bulges half the thickness out as one cubic: its controls lie 4/3 of the
    // half thickness beyond the end.
    strokes.top = box_shapes_solid(6, blue, LineCap::Round);
    const std::vector<Shape> rounded = build_box_shapes(box(100, 50), radius, std::nullopt, strokes);
    const Curve& round = curve_of(rounded[0]);
    EXPECT_EQ(kinds(round), "MCLCLCZ");
    const CurveItem& cap = round.items[5];
    EXPECT_NEAR(cap.points[0].x.to_pt(), 104, 1e-3);
    EXPECT_NEAR(cap.points[1].x.to_pt(), 104, 1e-3);
    expect_at(cap.points[2], 100, 3);
}

TEST(BoxShapes, StrokedRunsMeetHalfwayRoundTheCornersWhereTheStrokeChanges)
{
    // Dashed 1pt sides, the top one red, radius 5: the centre line turns with radius 4.5,
    // and each run starts and ends on the 45° point of its changing corners.
    SideStrokes strokes = all(box_shapes_dashed(1));
    strokes.top = box_shapes_dashed(1);
    strokes.top->paint = red;
    const std::vector<Shape> shapes = build_box_shapes(box(40, 20), radii(5), std::nullopt, strokes);
    ASSERT_EQ(shapes.size(), 2U);
    const double split = 4.5 - 4.5 / std::sqrt(2.0);

    const Curve& top = curve_of(shapes[0]);
    EXPECT_EQ(shapes[0].stroke->paint, red);
    EXPECT_EQ(kinds(top), "MCLC");
    expect_at(top.items[0].points[0], split, split);
    expect_at(end_of(top.items[1]), 4.5, 0);  // the rest of the top-left arc
    expect_at(top.items[2].points[0], 35.5, 0);
    expect_at(end_of(top.items[3]), 40 - split, split);

    const Curve& rest = curve_of(shapes[1]);
    EXPECT_EQ(shapes[1].stroke->paint, blue);
    EXPECT_EQ(kinds(rest), "MCLCLCLC");
    expect_at(rest.items[0].points[0], 40 - split, split);
    expect_at(end_of(rest.items[1]), 40, 4.5);
    expect_at(end_of(rest.items.back()), split, split);
}

TEST(BoxBackground, GoesBehindTheContentGrownByTheOutset)
{
    Frame frame = frame_new(box(20, 10));
    frame_push(frame, Point{}, frame_item_of(Shape{visualize::LineGeometry{Point{box_shapes_pt(1), box_shapes_pt(0)}}}));
    const Sides<Rel> outset{Rel{Ratio{0.1}, Length{}}, radius_pt(1), radius_pt(1), radius_pt(1)};
    const syntax::Span span = syntax::Span::from_raw(0x1234'5678'9abc);
    add_box_background(frame, yellow, SideStrokes{}, outset, radii(0), span);

    ASSERT_EQ(frame.entry_count(), 2U);
    const Shape* background = frame.entries()[0].item.as<Shape>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->geometry, visualize::Geometry(visualize::RectGeometry{box(23, 12)}));
    EXPECT_EQ(background->fill, yellow);
    EXPECT_EQ(background->span, span);
    expect_at(frame.entries()[0].position, -2, -1);
    EXPECT_NE(frame.entries()[1].item.as<Shape>(), nullptr) << "the content stays on top";

    // Rounded and stroked: the fill and the run, both behind the content, in order.
    Frame rounded = frame_new(box(20, 10));
    frame_push(rounded, Point{}, frame_item_of(Shape{visualize::LineGeometry{}}));
    add_box_background(rounded, yellow, all(box_shapes_solid(1)), Sides<Rel>{}, radii(3), span);
    ASSERT_EQ(rounded.entry_count(), 3U);
    EXPECT_EQ(rounded.entries()[0].item.as<Shape>()->fill, yellow);
    EXPECT_EQ(rounded.entries()[1].item.as<Shape>()->stroke, box_shapes_solid(1));
    EXPECT_EQ(rounded.entries()[1].item.as<Shape>()->span, span);
}

// Zero only when every side has a zero ratio and a zero length, em part included.
TEST(SidesAreZero, EverySideRatioAndLength)
{
    const Rel zero{};
    const struct {
        const char* name;
        Sides<Rel> sides;
        bool want;
    } cases[] = {
        {"all zero", Sides<Rel>::splat(zero), true},
        {"negative zeros", Sides<Rel>::splat(Rel{Ratio{-0.0}, Length{AbsLength::raw(-0.0), Em(-0.0)}}), true},
        {"a ratio on the left", {Rel{Ratio{0.1}, {}}, zero, zero, zero}, false},
        {"a length on top", {zero, radius_pt(1), zero, zero}, false},
        {"an em part on the right", {zero, zero, Rel{Ratio{}, Length{AbsLength(), Em(0.5)}}, zero}, false},
        {"a negative length at the bottom", {zero, zero, zero, radius_pt(-2)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sides_are_zero(c.sides), c.want) << c.name;
}

} // namespace
} // namespace tessary::layout::inline_
