/*
 * Checks how a shape's fill, stroke, radius, outset and inset are resolved from three layers: the
 * element's own fields, the set rules in a style chain, and the built-in default. Each test fills
 * an fnd::Styles, wraps it in a StyleChain and passes that to a shapes:: function, with the
 * element where the function takes one. The cases run from no rules at all, through partial values
 * that must merge, to a stored value of the wrong type.
 */
#include "tessary/layout/shapes/shape_styles.hpp"

#include "tessary/visualize/line_elem.hpp"
#include "tessary/visualize/polygon_elem.hpp"
#include "tessary/visualize/shape_elems.hpp"

#include "test_support.hpp"

namespace {

using namespace shapes_test;
namespace vis = tessary::visualize;

// No field is set, so whatever a test reads back comes from a rule or from the default.
fnd::Content rect() { return fnd::content_new<vis::RectElem>({}); }
fnd::Content circle(fnd::Settable<vis::ShapeStroke> stroke)
{
    vis::EllipseFields f{};
    f.stroke = std::move(stroke);
    return fnd::content_new<vis::CircleElem>(std::move(f));
}

// Sets only the paint, while thick_stroke sets only the thickness. With no part in common, a
// merged result shows which layer each part came from.
vis::StrokeValue red_stroke()
{
    vis::StrokeValue s;
    s.paint = vis::Paint(vis::Color::rgb(1, 0, 0));
    return s;
}

vis::StrokeValue thick_stroke()
{
    vis::StrokeValue s;
    s.thickness = Length::from_pt(3);
    return s;
}

} // namespace

TEST(ShapeStyles, DefaultsWithoutSetRules)
{
    fnd::Styles none;
    const fnd::StyleChain styles(none);
    const fnd::Content element = rect();
    EXPECT_FALSE(shapes::rect_fill(styles).has_value());
    EXPECT_TRUE(shapes::rect_stroke(element, styles).is_auto());
    EXPECT_EQ(shapes::rect_radius(element, styles), fnd::CornerRadii{});
    EXPECT_EQ(shapes::rect_outset(element, styles), RelSides{});
    const std::optional<Rel> five = rel_pt(5);
    // The inset is the one default here with a visible value, 5 pt on all four sides; the outset
    // above it defaults to no side set.
    EXPECT_EQ(shapes::rect_inset(element, styles), (RelSides{five, five, five, five}));
    EXPECT_FALSE(shapes::polygon_fill(styles).has_value());
    EXPECT_EQ(shapes::line_stroke(fnd::content_new<vis::LineElem>({}), styles), vis::StrokeValue{});
}

TEST(ShapeStyles, FoldsOverTheChain)
{
    // An inner set rule's sides win, the default fills the rest.
    {
        fnd::Styles rules;
        set(rules, vis::RectElem::table, "inset", RelSides{rel_pt(2), std::nullopt, std::nullopt, std::nullopt});
        // The rule gives 2 pt for the first side and leaves three empty, so the result is 2, 5, 5,
        // 5.
        const RelSides got = shapes::rect_inset(rect(), fnd::StyleChain(rules));
        EXPECT_EQ(got, (RelSides{rel_pt(2), rel_pt(5), rel_pt(5), rel_pt(5)}));
    }
    // Per-side strokes: the rule's left side, the element's top side, the others unset; an
    // element whose own stroke is auto stays auto.
    {
        fnd::Styles rules;
        StrokeSides left;
        left.left = SideStroke(red_stroke());
        set(rules, vis::RectElem::table, "stroke", vis::SidedStroke(left));
        StrokeSides top;
        top.top = SideStroke(thick_stroke());
        fnd::Content element = rect();
        fnd::content_fields_mut<vis::RectElem>(element).stroke = vis::SidedStroke(top);
        const vis::SidedStroke got = shapes::rect_stroke(element, fnd::StyleChain(rules));
        ASSERT_FALSE(got.is_auto());
        // Both sides must survive: if the element's value replaced the rule's as a whole, left
        // would be empty here.
        EXPECT_EQ(got.custom().left, std::optional<SideStroke>(SideStroke(red_stroke())));
        EXPECT_EQ(got.custom().top, std::optional<SideStroke>(SideStroke(thick_stroke())));
        EXPECT_FALSE(got.custom().right.has_value());
        EXPECT_FALSE(got.custom().bottom.has_value());

        // Unlike a field that was never set, this is an explicit auto, and it must hide the rule's
        // left stroke instead of merging with it.
        fnd::content_fields_mut<vis::RectElem>(element).stroke = vis::SidedStroke();
        EXPECT_TRUE(shapes::rect_stroke(element, fnd::StyleChain(rules)).is_auto());
    }
    // Two rules on line strokes: the outer thickness and the inner paint combine; the
    // rules' own values stay as they were.
    {
        fnd::Styles outer;
        set(outer, vis::LineElem::table, "stroke", thick_stroke());
        fnd::Styles inner;
        set(inner, vis::LineElem::table, "stroke", red_stroke());
        const fnd::StyleChain outer_chain(outer);
        const fnd::StyleChain chain = outer_chain.chain(inner);
        const vis::StrokeValue got = shapes::line_stroke(fnd::content_new<vis::LineElem>({}), chain);
        vis::StrokeValue both = red_stroke();
        both.thickness = Length::from_pt(3);
        EXPECT_EQ(got, both);
        // Dereferenced without a check because set() above looked up the same name in the same
        // table and would have thrown had it been missing.
        const auto field = *vis::LineElem::table.element_field_id("stroke");
        // Reads the inner rule alone. Had the merge written into the stored value, a thickness of
        // 3 pt would show up here beside the red paint.
        EXPECT_EQ(*fnd::style_chain_find<vis::StrokeValue>(fnd::StyleChain(inner), vis::LineElem::table, field),
                  red_stroke());
    }
    // A circle's own none wins over a rule's stroke.
    {
        fnd::Styles rules;
        set(rules, vis::CircleElem::table, "stroke", vis::ShapeStroke(std::optional<vis::StrokeValue>(red_stroke())));
        const vis::ShapeStroke got = shapes::circle_stroke(
            circle(vis::ShapeStroke(std::optional<vis::StrokeValue>())), fnd::StyleChain(rules));
        // Auto and none are different states: a custom stroke holding an empty optional means
        // none. This must be an ASSERT, since custom() is read next.
        ASSERT_FALSE(got.is_auto());
        EXPECT_FALSE(got.custom().has_value());
    }
}

TEST(ShapeStyles, AValueOfAnotherTypeIsAnEngineFault)
{
    // set() deduces the type from its argument and checks only the field name, so the bool is
    // stored and the mismatch surfaces on reading. The call stays outside the try block so that a
    // throw from set() itself cannot pass for the expected fault.
    fnd::Styles rules;
    set(rules, vis::RectElem::table, "inset", true);
    try {
        (void)shapes::rect_inset(rect(), fnd::StyleChain(rules));
        // Reached only when nothing was thrown.
        FAIL() << "read a bool as sides";
    } catch (const utils::InternalFault& fault) {
        EXPECT_NE(std::string(fault.what()).find("attempted to read a value of a different type than was written rect.inset"),
                  std::string::npos)
            << fault.what();
    }
}
