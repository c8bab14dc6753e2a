/*
 * Runs the move, rotate, scale and skew layouts on a filled block and checks both the size the
 * frame reports and where the fill lands, since a transform may change one without the other. The
 * drawn place is found by walking the finished frame, composing positions and group transforms
 * down to the rectangles. Further tests cover an empty body, overflowing and contradictory scales,
 * and the bounds calculation on its own.
 */
#include "tessary/layout/shapes/transforms.hpp"

#include "tessary/layout/transform_elems.hpp"
#include "tessary/visualize/shape.hpp"

#include "test_support.hpp"

#include <cmath>
#include <numbers>

namespace {

using namespace shapes_test;
namespace vis = tessary::visualize;

using Layouter = diag::SourceResult<Frame> (*)(const fnd::Content&, fnd::EngineContext&, introspection::LocationSplitter&,
                                               const fnd::StyleChain&, const Region&);

// A block that draws its own fill, so that its place can be found in the frame.
fnd::Content filled_block(double w, double h)
{
    fnd::Content block = sized_block(w, h, false);
    fnd::content_fields_mut<BlockElem>(block).fill = std::optional<vis::Paint>(vis::Paint(vis::Color::luma(0.5F)));
    return block;
}

// The bounds on the page of every rectangle the frame draws, through groups and their transforms.
struct Box {
    // Starts inside out, so the first corner visited replaces all four values. A frame that draws
    // no rectangle leaves it that way and fails any comparison with finite bounds.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
};

// Recurses into groups, with outer mapping this frame's coordinates to the page; box gathers
// results across all levels.
void visit(const Frame& frame, const Transform& outer, Box& box)
{
    for (const FrameEntry& entry : frame.entries()) {
        // The order matters: a point is first shifted by the entry's position within this frame,
        // then mapped by outer. Swapped, the position would escape the rotation or scale of the
        // enclosing group.
        const Transform here = transform_compose(outer, Transform::translate(entry.position.x, entry.position.y));
        if (const GroupItem* group = entry.item.as_group()) {
            // The group's own transform acts inside the entry's position, so it is composed last
            // and applied to the points first.
            visit(group->frame, transform_compose(here, group->transform), box);
            continue;
        }
        const auto* shape = entry.item.as<vis::Shape>();
        if (shape == nullptr)
            continue;
        const auto* rect = std::get_if<vis::RectGeometry>(&shape->geometry);
        if (rect == nullptr)
            continue;
        // All four corners are needed because a rotation, skew or mirror can make any of them the
        // outermost one. With a factor of -1, for example, the left edge becomes the right.
        for (Point corner : {Point{}, Point{rect->size.x, AbsLength()}, Point{AbsLength(), rect->size.y}, Point{rect->size.x, rect->size.y}}) {
            const Point p = transform_apply(here, corner);
            box.x0 = std::min(box.x0, p.x.to_pt());
            box.y0 = std::min(box.y0, p.y.to_pt());
            box.x1 = std::max(box.x1, p.x.to_pt());
            box.y1 = std::max(box.y1, p.y.to_pt());
        }
    }
}

// Starting from the identity gives bounds in the coordinates of the outermost frame, which may be
// negative when a transform reaches outside it.
Box drawn_box(const Frame& frame)
{
    Box box;
    visit(frame, Transform::identity(), box);
    return box;
}

fnd::Content move(Rel dx, fnd::Content body) { return fnd::content_new<MoveElem>({.dx = dx, .body = std::move(body)}); }
// reflow decides the frame's size: a 100 x 20 body turned by 90 degrees reports 20 x 100 with it
// and stays 100 x 20 without it.
fnd::Content rotate(double degrees, bool reflow, fnd::Content body)
{
    return fnd::content_new<RotateElem>({.angle = Angle::from_degrees(degrees),
                                         .reflow = reflow,
                                         .body = std::move(body)});
}
fnd::Content skew(double ax_degrees, bool reflow, fnd::Content body)
{
    return fnd::content_new<SkewElem>({.ax = Angle::from_degrees(ax_degrees),
                                       .reflow = reflow,
                                       .body = std::move(body)});
}
ScaleAmount ratio(double v) { return ScaleAmount{Ratio{v}}; }
ScaleAmount length(double points) { return ScaleAmount{Length::from_pt(points)}; }
// Holds neither a ratio nor a length. The factor is then taken from the other axis, so at most one
// axis may use it.
ScaleAmount automatic() { return ScaleAmount{}; }
fnd::Content scale(ScaleAmount x, ScaleAmount y, bool reflow, fnd::Content body)
{
    return fnd::content_new<ScaleElem>({.x = x, .y = y, .reflow = reflow, .body = std::move(body)});
}

// The four layout functions share the Layouter signature, which lets one table drive them all.
// Engine and locator last for this call only; the frame is returned by value.
diag::SourceResult<Frame> transforms_run(Layouter layout, const fnd::Content& element, Region r)
{
    Engine engine;
    Locator locator;
    fnd::Styles none;
    return layout(element, engine.context, locator.splitter, fnd::StyleChain(none), r);
}

} // namespace

TEST(Transforms, MovesAndTransformsTheBody)
{
    // About 0.2126, so a body 20 pt high is widened by about 4.25 pt.
    const double tan12 = std::tan(12 * std::numbers::pi / 180);
    struct Case {
        const char* name;
        Layouter layout;
        fnd::Content element;
        double width, height;     // of the frame
        Box drawn;                // where the body's fill lands
    };
    // Worked values: the move takes 50% of the region's 200, so x starts at 100 while the frame
    // stays 20 x 10. Rotation turns about the body's centre (50, 10), so the 20 x 100 result spans
    // 40 to 60 across and 10 - 50 = -40 to 60 down. Halving about the same centre gives 25 to 75
    // and 5 to 15. A length of 200 over a width of 100 is a factor of 2, which the auto axis
    // copies: 20 becomes 40.
    const Case cases[] = {
        {"move by 50% of the region's width", &shapes::layout_move, move(rel_ratio(0.5), filled_block(20, 10)), 20, 10,
         {100, 0, 120, 10}},
        {"rotate 90 degrees keeps the footprint", &shapes::layout_rotate, rotate(90, false, filled_block(100, 20)), 100,
         20, {40, -40, 60, 60}},
        {"rotate 90 degrees with reflow", &shapes::layout_rotate, rotate(90, true, filled_block(100, 20)), 20, 100,
         {0, 0, 20, 100}},
        {"scale x 50%, y auto: both halved about the centre", &shapes::layout_scale,
         scale(ratio(0.5), automatic(), false, filled_block(100, 20)), 100, 20, {25, 5, 75, 15}},
        {"scale to twice the width, y auto", &shapes::layout_scale,
         scale(length(200), automatic(), true, filled_block(100, 20)), 200, 40, {0, 0, 200, 40}},
        {"a negative factor mirrors; the size stays positive", &shapes::layout_scale,
         scale(ratio(-1), ratio(1), true, filled_block(100, 20)), 100, 20, {0, 0, 100, 20}},
        {"skew by -12 degrees widens by tan 12 x height", &shapes::layout_skew, skew(-12, true, filled_block(100, 20)),
         100 + tan12 * 20, 20, {0, 0, 100 + tan12 * 20, 20}},
        {"a length over a body of no width counts as 1", &shapes::layout_scale,
         scale(length(10), ratio(1), true, filled_block(0, 20)), 0, 20, {0, 0, 0, 20}},
        {"an infinite factor counts as 1", &shapes::layout_scale,
         scale(ratio(INFINITY), ratio(1), true, filled_block(100, 20)), 100, 20, {0, 0, 100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The region does not expand, so the frame takes its size from the body and not from the
        // 200 x 200.
        auto frame = transforms_run(c.layout, c.element, region(200, 200));
        ASSERT_TRUE(frame.has_value()) << frame.error().front().message.view();
        EXPECT_NEAR(frame->size().x.to_pt(), c.width, 1e-6);
        EXPECT_NEAR(frame->size().y.to_pt(), c.height, 1e-6);
        const Box box = drawn_box(*frame);
        // In the reflow cases both minima are 0: the transformed body is shifted back to the
        // frame's origin, even when mirrored or turned. A tolerance is used because the
        // trigonometric factors are rounded.
        EXPECT_NEAR(box.x0, c.drawn.x0, 1e-6);
        EXPECT_NEAR(box.y0, c.drawn.y0, 1e-6);
        EXPECT_NEAR(box.x1, c.drawn.x1, 1e-6);
        EXPECT_NEAR(box.y1, c.drawn.y1, 1e-6);
    }
}

TEST(Transforms, EmptyBodiesAndErrors)
{
    // An empty body: an empty frame of the region's size, no group item around nothing.
    auto empty = transforms_run(&shapes::layout_rotate, rotate(30, false, fnd::content_empty()), region(200, 200, true, true));
    ASSERT_TRUE(empty.has_value());
    // The frame still gets the full size because this region expands on both axes.
    EXPECT_TRUE(empty->is_empty());
    expect_pt(empty->size().x, 200, "width");

    // Bounds past any finite size: the frame stays finite instead of failing.
    auto huge = transforms_run(&shapes::layout_scale, scale(ratio(1e307), ratio(1), true, filled_block(100, 20)), region(200, 200));
    // The width would be 100 x 1e307 = 1e309, past the largest double of about 1.8e308, so the
    // plain product is infinity.
    ASSERT_TRUE(huge.has_value());
    EXPECT_TRUE(size_is_finite(huge->size()));

    auto refused = transforms_run(&shapes::layout_scale, scale(automatic(), automatic(), false, filled_block(10, 10)), region(200, 200));
    // With auto on both axes there is no factor for either to copy, so the layout returns an
    // error.
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().front().message.view(), "x and y cannot both be auto");
}

TEST(Transforms, BoundsOfATransformedBox)
{
    // Turning about the origin sends the corner (0, 20) to (-20, 0), so x runs from -20 to 0 and y
    // from 0 to 100. The offset of 20 is what brings the left edge back to 0.
    const shapes::TransformedBounds rotated =
        shapes::transform_bounds(Size{pt(100), pt(20)}, transform_rotate_at(Angle::from_degrees(90), Point{}));
    EXPECT_NEAR(rotated.size.x.to_pt(), 20, 1e-9);
    EXPECT_NEAR(rotated.size.y.to_pt(), 100, 1e-9);
    EXPECT_NEAR(rotated.offset.x.to_pt(), 20, 1e-9);
    // An infinite extent times a zero entry counts 0 instead of NaN.
    const shapes::TransformedBounds unbounded =
        shapes::transform_bounds(Size{AbsLength::raw(INFINITY), pt(10)}, Transform::identity());
    // In floating point, infinity times 0 is NaN, and the identity has zeros off its diagonal, so
    // the infinite width would otherwise spoil the height as well. NaN equals nothing, so this
    // comparison would catch it.
    EXPECT_EQ(unbounded.offset, (Point{}));
    EXPECT_NEAR(unbounded.size.y.to_pt(), 10, 1e-9);
}
