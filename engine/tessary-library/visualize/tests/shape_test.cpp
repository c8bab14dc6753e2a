// shape_test.cpp - shapes as frame items: their debug texts, and hashes that tell apart
// every part a drawing depends on.
#include "tessary/layout_types/frame.hpp"
#include "tessary/visualize/shape.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::visualize {
namespace {

using layout::AbsLength;

// Shapes are built in points, wrapped as the single item of a 20pt by 20pt frame, and checked
// through the frame's debug text, its items hash and its copies. The shape is taken by value, so a
// caller's variable keeps its contents and can be compared with what the frame holds.
layout::Frame frame_of(Shape shape)
{
    layout::Frame frame = layout::frame_new({AbsLength::pt(20), AbsLength::pt(20)});
    layout::frame_push(frame, {AbsLength::pt(1), AbsLength::pt(2)}, layout::frame_item_of(std::move(shape)));
    return frame;
}

Shape rect(double w, double h) { return Shape{RectGeometry{{AbsLength::pt(w), AbsLength::pt(h)}}}; }

TEST(ShapeItem, DebugTextsShowGeometryFillAndStroke)
{
    Shape filled = rect(10, 5);
    filled.fill = Paint(Color::luma(0.0F, 1.0F));
    Shape line{LineGeometry{{AbsLength::pt(3), AbsLength::pt(0)}}};
    line.stroke = FixedStroke{};
    // The debug text prints the array before the phase; the 1pt and the 4 around it are defaults
    // of FixedStroke.
    line.stroke->dash = FixedDash{{AbsLength::pt(2), AbsLength::pt(1)}, AbsLength::pt(0)};
    layout::Curve curve;
    curve.items.push_back({layout::CurveItem::Kind::Move, {}});
    curve.items.push_back({layout::CurveItem::Kind::Close, {}});
    Shape even_odd{curve};
    even_odd.fill = Paint(Color::luma(0.5F, 1.0F));
    // A fill rule is printed here because it is not the default; the filled rectangle's text has
    // none.
    even_odd.fill_rule = FillRule::EvenOdd;

    struct Case {
        Shape shape;
        std::string debug;
    };
    const std::vector<Case> cases = {
        {filled, "Shape(Rect(Size(10pt, 5pt)), fill: luma(0%))"},
        {line, "Shape(Line(Point(3pt, 0pt)), stroke: FixedStroke(luma(0%), 1pt, butt, miter, dash([2pt, 1pt], 0pt), 4))"},
        {even_odd, "Shape(Curve([Move(Point(0pt, 0pt)), Close]), fill: luma(50%), fill-rule: even-odd)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(debug_shape(c.shape), c.debug);
    EXPECT_EQ(layout::frame_debug(frame_of(filled)), "Frame [Shape(Rect(Size(10pt, 5pt)), fill: luma(0%))]");
}

TEST(ShapeItem, HashesDifferInEveryDrawnPart)
{
    Shape base = rect(10, 5);
    base.fill = Paint(Color::luma(0.0F, 1.0F));
    base.stroke = FixedStroke{};
    // Variant 0 stays an unchanged copy and must hash like the base, so a difference in variants 1
    // to 5 comes from the one part changed there.
    std::vector<Shape> variants(6, base);
    variants[1].geometry = RectGeometry{{AbsLength::pt(10), AbsLength::pt(6)}};
    variants[2].fill = Paint(Color::luma(0.2F, 1.0F));
    variants[3].fill_rule = FillRule::EvenOdd;
    // Relies on the base having a stroke, since the arrow reads through the optional.
    variants[4].stroke->thickness = AbsLength::pt(2);
    variants[5].stroke.reset();
    const auto base_hash = layout::frame_items_hash(frame_of(base));
    EXPECT_EQ(layout::frame_items_hash(frame_of(variants[0])), base_hash);
    for (std::size_t n = 1; n < variants.size(); ++n)
        EXPECT_NE(layout::frame_items_hash(frame_of(variants[n])), base_hash) << "variant " << n;
}

TEST(ShapeItem, CopiedFramesKeepTheShape)
{
    Shape shape = rect(4, 4);
    shape.fill = Paint(Color::luma(0.0F, 1.0F));
    layout::Frame frame = frame_of(shape);
    layout::Frame copy = frame;
    // Only the copy grows to two items; the original must still hold one.
    layout::frame_push(copy, {}, layout::frame_item_of(rect(1, 1)));
    ASSERT_EQ(frame.entries().size(), 1U);
    // A failed assertion ends the test here, before the next line would dereference null.
    ASSERT_NE(frame.entries()[0].item.as<Shape>(), nullptr);
    EXPECT_EQ(*frame.entries()[0].item.as<Shape>(), shape);
    EXPECT_EQ(copy.entries().size(), 2U);
}

} // namespace
} // namespace tessary::visualize
