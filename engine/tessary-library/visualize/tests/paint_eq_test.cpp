// Paint equality as strokes and the paint fields of elements use it: colours by space and
// components, gradients by record or by the fields of their kind, tilings by record or by
// frame hash, size, spacing and placement.
#include "tessary/layout_types/frame.hpp"
#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/stroke.hpp"
#include "tessary/visualize/tiling.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace {

using namespace tessary::visualize;
namespace F = tessary::foundations;
using tessary::layout::AbsLength;
using tessary::layout::Frame;
using tessary::layout::Point;
using tessary::layout::Size;

// Two calls with the same kind give equal data in separate objects, so a row differs only in what
// the test sets afterwards.
GradientData gradient(GradientKind kind)
{
    GradientData g;
    g.kind = kind;
    g.stops = {{Color::luma(0), 0}, {Color::rgb(1, 0, 0), 1}};
    return g;
}

// The result is dereferenced without a check, so pass only values that convert to a paint.
Paint paint_of(F::Value value) { return *Paint::from_value(std::move(value)); }
// Each call goes through gradient_value again. A row that needs one and the same record therefore
// keeps a single paint in a variable and names it twice.
Paint gradient_paint(GradientData g) { return paint_of(gradient_value(std::move(g))); }

// A 5pt tile whose body holds one empty hard frame at `at`: bodies built alike hash alike.
Paint tiling_paint(Point at, Size spacing = {}, std::optional<RelativeTo> relative = std::nullopt)
{
    // One size serves as both the frame size of the body and the size of the tile, so neither can
    // be the cause of a difference between two tilings.
    const Size size{AbsLength::pt(5), AbsLength::pt(5)};
    Frame body = tessary::layout::frame_new(size);
    // The position of this inner frame is the only thing that varies between bodies. Moving it is
    // what gives "other bodies" two different frame hashes while size, spacing and placement stay
    // alike.
    tessary::layout::frame_push_frame(body, at,
                                      tessary::layout::frame_new_hard(Size{AbsLength::pt(1), AbsLength::pt(1)}));
    return paint_of(tiling_value(TilingData{std::move(body), {}, size, spacing, relative}));
}

TEST(PaintEq, ByKindAndFields)
{
    // Two gradients get the same angle independently, so that their equality has to come from
    // comparing fields and not from a shared record.
    GradientData turned = gradient(GradientKind::Linear);
    turned.angle = std::numbers::pi / 4;
    GradientData linear_turned_again = gradient(GradientKind::Linear);
    linear_turned_again.angle = std::numbers::pi / 4;
    // A radial gradient does not use the angle: a stray one does not make it differ.
    GradientData radial_with_angle = gradient(GradientKind::Radial);
    radial_with_angle.angle = 1.0;
    // The focal centre is moved for the radial gradient and the plain centre for the conic one:
    // each is tried on a kind that uses it.
    GradientData radial_moved = gradient(GradientKind::Radial);
    radial_moved.focal_center = {0.25, 0.5};
    GradientData conic_moved = gradient(GradientKind::Conic);
    conic_moved.center = {0.25, 0.5};
    // The placement is set explicitly here and left at its default in the plain linear gradient.
    // The rows expect unset, parent and self to be three distinct values, even where two of them
    // might resolve to the same box when drawn.
    GradientData over_parent = gradient(GradientKind::Linear);
    over_parent.relative = RelativeTo::Parent;
    GradientData over_self = gradient(GradientKind::Linear);
    over_self.relative = RelativeTo::Self_;
    GradientData in_hsl = gradient(GradientKind::Linear);
    in_hsl.space = ColorSpace::Hsl;
    GradientData aliased = gradient(GradientKind::Linear);
    aliased.anti_alias = false;
    GradientData other_stop = gradient(GradientKind::Linear);
    // Only the offset of the second stop moves, from 1 to 0.5; its colour stays, so the row shows
    // that offsets count as well as colours.
    other_stop.stops[1].offset = 0.5;

    // Appears on both sides of "one gradient record" and serves as the plain linear gradient in
    // the other rows.
    const Paint shared = gradient_paint(gradient(GradientKind::Linear));
    const Paint tile = tiling_paint(Point{});
    const Point one_pt{AbsLength::pt(1), AbsLength()};
    const Size gap{AbsLength::pt(1), AbsLength::pt(1)};

    // Each row changes one thing against its partner, so a failing name points at the field
    // concerned. "black in two spaces" looks the same on screen but is unequal, because the colour
    // space takes part in the comparison.
    const struct {
        std::string name;
        Paint a;
        Paint b;
        bool equal;
    } cases[] = {
        {"same colour", Paint(Color::rgb(1, 0, 0)), Paint(Color::rgb(1, 0, 0)), true},
        {"other components", Paint(Color::rgb(1, 0, 0)), Paint(Color::rgb(0, 0, 1)), false},
        {"black in two spaces", Paint(Color::luma(0)), Paint(Color::rgb(0, 0, 0)), false},
        {"colour and gradient", Paint(Color::luma(0)), shared, false},
        {"colour and tiling", Paint(Color::luma(0)), tile, false},
        {"gradient and tiling", shared, tile, false},
        {"one gradient record", shared, shared, true},
        {"gradients built alike", gradient_paint(turned), gradient_paint(linear_turned_again), true},
        {"other angle", gradient_paint(turned), shared, false},
        {"linear and radial", shared, gradient_paint(gradient(GradientKind::Radial)), false},
        {"radial and conic", gradient_paint(gradient(GradientKind::Radial)), gradient_paint(gradient(GradientKind::Conic)),
         false},
        {"unused angle of radial", gradient_paint(radial_with_angle), gradient_paint(gradient(GradientKind::Radial)), true},
        {"other focal centre", gradient_paint(radial_moved), gradient_paint(gradient(GradientKind::Radial)), false},
        {"other conic centre", gradient_paint(conic_moved), gradient_paint(gradient(GradientKind::Conic)), false},
        {"auto and parent", gradient_paint(over_parent), shared, false},
        {"parent and self", gradient_paint(over_parent), gradient_paint(over_self), false},
        {"other space", gradient_paint(in_hsl), shared, false},
        {"other anti-aliasing", gradient_paint(aliased), shared, false},
        {"other stop", gradient_paint(other_stop), shared, false},
        {"one tiling record", tile, tile, true},
        {"tilings built alike", tiling_paint(Point{}), tiling_paint(Point{}), true},
        {"other bodies", tiling_paint(Point{}), tiling_paint(one_pt), false},
        {"other spacing", tiling_paint(Point{}), tiling_paint(Point{}, gap), false},
        {"auto and self tiling", tiling_paint(Point{}), tiling_paint(Point{}, {}, RelativeTo::Self_), false},
    };
    for (const auto& c : cases) {
        // Each pair is checked in both orders, since a comparison that branches on the kind of its
        // first argument could answer differently for colour against gradient than for gradient
        // against colour. The operator has to agree with the function.
        EXPECT_EQ(paint_eq(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(paint_eq(c.b, c.a), c.equal) << c.name << " (swapped)";
        EXPECT_EQ(c.a == c.b, c.equal) << c.name << " (operator)";
    }
}

// A stroke compares its paint by the same rule.
TEST(PaintEq, StrokesCompareTheirPaints)
{
    // The angle is unused by the radial kind, so this paint must equal one that never had it set.
    GradientData stray = gradient(GradientKind::Radial);
    stray.angle = 2.0;
    // Both strokes are default-built and differ at most in their paint, which leaves the paint
    // alone to decide the result.
    StrokeValue a;
    a.paint = gradient_paint(stray);
    StrokeValue b;
    b.paint = gradient_paint(gradient(GradientKind::Radial));
    EXPECT_EQ(a, b);
    // Changing only the kind of the gradient must now make the strokes unequal, which shows that
    // the equality above was not simply the paint being ignored.
    b.paint = gradient_paint(gradient(GradientKind::Conic));
    EXPECT_NE(a, b);
}

} // namespace
