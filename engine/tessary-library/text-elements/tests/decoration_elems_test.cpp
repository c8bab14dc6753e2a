// decoration_elems_test.cpp - underline, overline, strike and highlight: their calls and
// set rules, the fields they read back, and the decoration each puts on its shown body.
#include "tessary/text_elements/decoration_elems.hpp"

#include "tessary/text_elements/script_elems.hpp"

#include "tessary/text_elements/text_set_rule.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/sink.hpp"

#include "call_helper.hpp"
#include "style_fixtures.hpp"
#include "text_rules.hpp"

#include <gtest/gtest.h>

namespace tessary::text {
namespace {

namespace fnd = foundations;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::ChainBuilder;
using testing::dict;
using testing::em;
using testing::pt;

// One body is shared by the cases, so two elements built here differ only in their named
// arguments.
const Value decoration_elems_body(fnd::content_text(fnd::Str("x")));
const Value red(visualize::Color::rgb(1, 0, 0));
const Value blue(visualize::Color::rgb(0, 0, 1));

// The set rule of an element (the text element's own for `text`).
fnd::Styles decoration_elems_rule(const fnd::ElementTable& element, const ArgList& given)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments args = given.build();
    // Tables are told apart by address: the text element's table selects text_set_rule, and other
    // tables go through their own element_set.
    auto styles = &element == &TextElem::table ? text_set_rule(engine, args) : element.element_set(engine, args);
    EXPECT_TRUE(styles.has_value()) << (styles ? "" : styles.error()[0].message.str());
    // A failed rule is recorded by the expectation above, and an empty style list is returned so
    // that the rest of the test can still run.
    return styles ? *styles : fnd::Styles();
}

// Builds the element through its function value, as a call would, so the arguments pass through
// the same parsing that CallFailures tests for errors.
fnd::Content made(const fnd::ElementTable& element, const ArgList& args)
{
    auto value = fnd::testing::call(fnd::Func(element), args);
    EXPECT_TRUE(value.has_value()) << (value ? "" : value.error()[0].message.str());
    return value.value().as_content();
}

// Comparing the debug text checks the whole decoration at once, including fields a case never
// mentions, so a changed default shows up as well.
std::string decoration_elems_shown(const Decoration& d)
{
    std::string out;
    decoration_debug(out, d);
    return out;
}

// Expected both when nothing is set and when an inner auto stroke cancels an outer colour.
const char* const plain_underline =
    "Decoration { line: Underline { stroke: Auto, offset: None, evade: true, background: false }, extent: 0pt }";
// The colour and the thickness come from different places in the cases that use this: two set
// rules, or a rule and the element's own argument. The fields neither of them sets stay Auto.
const char* const red_2pt = "Stroke { paint: Rgb(1, 0, 0, 1), thickness: 2pt, cap: Auto, join: Auto, "
                            "dash: Auto, miter_limit: Auto }";

// The thickness is inserted as debug text, so both "Auto" and "2pt" are valid here.
std::string blue_stroke(const char* thickness)
{
    return std::string("Stroke { paint: Rgb(0, 0, 1, 1), thickness: ") + thickness +
           ", cap: Auto, join: Auto, dash: Auto, miter_limit: Auto }";
}

// Checks each case twice: first the decoration computed straight from the element and its chain,
// then the one that text inside the shown body would read. Both must print the same string, so a
// difference between the two routes fails even when one of them is right.
TEST(DecorationElems, DecorationOfAShownElement)
{
    // A fixed 10pt size gives the em cases known results: an offset of 0.5em resolves to 5pt, an
    // extent of -0.2em to -2pt, and a corner radius of 0.2em to 2pt.
    const fnd::Styles ten = decoration_elems_rule(TextElem::table, ArgList().named("size", pt(10)));
    // Lists are folded from the outside in, with the element's own arguments on top. For the
    // border, the outer rule paints the four sides blue and the inner one gives only the top 2pt,
    // so the top becomes blue at 2pt while the others stay blue with Auto thickness. For the
    // radius, the rule's 5pt stays on three corners and the element replaces the top left one.
    struct Case {
        const char* name;
        const fnd::ElementTable& element;
        ArgList args;
        std::vector<fnd::Styles> lists;  // outermost first
        std::string want;
    } cases[] = {
        {"an underline with nothing set", UnderlineElem::table, ArgList().pos(decoration_elems_body), {}, plain_underline},
        {"set rules of a colour, then a thickness, fold", UnderlineElem::table, ArgList().pos(decoration_elems_body),
         {decoration_elems_rule(UnderlineElem::table, ArgList().named("stroke", red)),
          decoration_elems_rule(UnderlineElem::table, ArgList().named("stroke", pt(2)))},
         std::string("Decoration { line: Underline { stroke: Custom(") + red_2pt +
             "), offset: None, evade: true, background: false }, extent: 0pt }"},
        {"an inner auto stroke is auto again", UnderlineElem::table, ArgList().pos(decoration_elems_body),
         {decoration_elems_rule(UnderlineElem::table, ArgList().named("stroke", red)),
          decoration_elems_rule(UnderlineElem::table, ArgList().named("stroke", Value::auto_()))},
         plain_underline},
        {"the element's own thickness over the rule's colour", UnderlineElem::table,
         ArgList().named("stroke", pt(2)).pos(decoration_elems_body), {decoration_elems_rule(UnderlineElem::table, ArgList().named("stroke", red))},
         std::string("Decoration { line: Underline { stroke: Custom(") + red_2pt +
             "), offset: None, evade: true, background: false }, extent: 0pt }"},
        {"an offset and extent in ems at 10pt", OverlineElem::table,
         ArgList().named("offset", em(0.5)).named("extent", em(-0.2)).named("evade", Value(false)).pos(decoration_elems_body), {ten},
         "Decoration { line: Overline { stroke: Auto, offset: Some(5pt), evade: false, background: false }, "
         "extent: -2pt }"},
        {"a strike has no evade", StrikeElem::table, ArgList().named("background", Value(true)).pos(decoration_elems_body),
         {decoration_elems_rule(StrikeElem::table, ArgList().named("offset", pt(1)))},
         "Decoration { line: Strikethrough { stroke: Auto, offset: Some(1pt), background: true }, extent: 0pt }"},
        {"a highlight with nothing set", HighlightElem::table, ArgList().pos(decoration_elems_body), {},
         "Decoration { line: Highlight { fill: Some(Rgb(1, 0.99215686, 0.06666667, 0.6313726)), stroke: Sides::splat(None), "
         "top_edge: TopEdgeSetting(\"ascender\"), bottom_edge: BottomEdgeSetting(\"descender\"), "
         "radius: Corners::splat(Some(0% + 0pt)) }, extent: 0pt }"},
        {"no fill, a border folded side by side", HighlightElem::table,
         ArgList().named("fill", Value::none()).named("extent", pt(4)).pos(decoration_elems_body),
         {decoration_elems_rule(HighlightElem::table, ArgList().named("stroke", blue)),
          decoration_elems_rule(HighlightElem::table, ArgList().named("stroke", Value(dict({{"top", pt(2)}}))))},
         "Decoration { line: Highlight { fill: None, stroke: Sides { left: Some(" + blue_stroke("Auto") +
             "), top: Some(" + blue_stroke("2pt") + "), right: Some(" + blue_stroke("Auto") + "), bottom: Some(" +
             blue_stroke("Auto") + ") }, top_edge: TopEdgeSetting(\"ascender\"), bottom_edge: "
             "BottomEdgeSetting(\"descender\"), radius: Corners::splat(Some(0% + 0pt)) }, extent: 4pt }"},
        {"a corner of its own over the rule's radius, in ems", HighlightElem::table,
         ArgList().named("radius", Value(dict({{"top-left", em(0.2)}}))).named("top-edge", pt(3)).pos(decoration_elems_body),
         {ten, decoration_elems_rule(HighlightElem::table, ArgList().named("radius", pt(5)).named("stroke", Value::none()))},
         "Decoration { line: Highlight { fill: Some(Rgb(1, 0.99215686, 0.06666667, 0.6313726)), stroke: Sides::splat(None), "
         "top_edge: TopEdgeSetting(3pt), bottom_edge: BottomEdgeSetting(\"descender\"), radius: Corners { "
         "top_left: Some(0% + 2pt), top_right: Some(0% + 5pt), bottom_right: Some(0% + 5pt), bottom_left: "
         "Some(0% + 5pt) } }, extent: 0pt }"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fnd::Content element = made(c.element, c.args);
        // A fresh chain per case keeps the styles pushed further down from leaking into the next
        // one.
        ChainBuilder chain(c.lists);
        EXPECT_EQ(decoration_elems_shown(decoration_of(element, chain.chain())), c.want);
        // Shown, the body carries the decoration as the text element's decorations.
        const fnd::Content styled = decoration_show(element, chain.chain());
        // Pushing the styles of the shown content makes them the innermost list, which is the
        // chain that text in the body would see.
        chain.push(fnd::styled_styles(styled));
        const Decorations on_text = get_text_decorations(chain.chain());
        // This must stop the test, not just record a failure, because the next line indexes the
        // first item. It also ends the remaining cases.
        ASSERT_EQ(on_text.items.size(), 1U);
        EXPECT_EQ(decoration_elems_shown(on_text.items[0]), c.want);
    }
}

// Decorations add up across nesting instead of the inner one replacing the outer one.
TEST(DecorationElems, NestedDecorationsJoinOutermostFirst)
{
    ChainBuilder chain({});
    // With no styles at all the list is empty; there is no default decoration.
    EXPECT_TRUE(get_text_decorations(chain.chain()).items.empty());
    const fnd::Content under = made(UnderlineElem::table, ArgList().pos(decoration_elems_body));
    const fnd::Content over = made(OverlineElem::table, ArgList().pos(decoration_elems_body));
    // The underline is pushed before the overline is shown, so the overline is computed against a
    // chain that already holds it. That order makes the underline the outer one.
    chain.push(fnd::styled_styles(decoration_show(under, chain.chain())));
    chain.push(fnd::styled_styles(decoration_show(over, chain.chain())));
    const Decorations both = get_text_decorations(chain.chain());
    // Both items are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(both.items.size(), 2U);
    // The outer underline has to come first; swapping the two pushes above would swap these
    // results.
    EXPECT_TRUE(std::holds_alternative<Underline>(both.items[0].line));
    EXPECT_TRUE(std::holds_alternative<Overline>(both.items[1].line));
}

// The field read back as scripts see it, through the element's field table.
std::string decoration_elems_read_back(const fnd::Content& element, std::string_view field, const fnd::StyleChain& chain)
{
    // The table is taken from the content itself, so the name is looked up among the fields of the
    // element that was really built.
    const fnd::ElementTable& table = element.element();
    const auto id = table.element_field_id(field);
    EXPECT_TRUE(id.has_value()) << field;
    // The getter is given both the element and the chain, so a field missing on the element can
    // still be answered from a set rule or a default. The stroke case needs both at once: 2pt from
    // the element and red from the rule.
    return fnd::value_repr(*table.fields[*id].field_get_or_style(element, chain));
}

// These are values as scripts see them, not the resolved decoration. The highlight colour reads
// back as hex bytes: fd is 253 of 255, or 0.99215686, and a1 is 161 of 255, or 0.6313726, the same
// numbers the debug text shows. Sides or corners that agree collapse to one value such as 1pt, a
// single set corner stays a dictionary with just that key, and a plain 5pt radius gains a 0% part
// because radii are relative lengths.
TEST(DecorationElems, FieldsReadBack)
{
    struct Case {
        const char* name;
        const fnd::ElementTable& element;
        ArgList args;
        std::vector<fnd::Styles> lists;
        const char* field;
        const char* want;
    } cases[] = {
        {"an offset given as auto", UnderlineElem::table, ArgList().named("offset", Value::auto_()).pos(decoration_elems_body), {},
         "offset", "auto"},
        {"the default extent", StrikeElem::table, ArgList().pos(decoration_elems_body), {}, "extent", "0pt"},
        {"the default evade", OverlineElem::table, ArgList().pos(decoration_elems_body), {}, "evade", "true"},
        {"a stroke folded over the rule's", UnderlineElem::table, ArgList().named("stroke", pt(2)).pos(decoration_elems_body),
         {decoration_elems_rule(UnderlineElem::table, ArgList().named("stroke", red))}, "stroke", "2pt + rgb(\"#ff0000\")"},
        {"the highlight colour", HighlightElem::table, ArgList().pos(decoration_elems_body), {}, "fill", "rgb(\"#fffd11a1\")"},
        {"no border: an empty dictionary", HighlightElem::table, ArgList().pos(decoration_elems_body), {}, "stroke", "(:)"},
        {"a border of 1pt", HighlightElem::table, ArgList().named("stroke", pt(1)).pos(decoration_elems_body), {}, "stroke", "1pt"},
        {"a radius of 5pt", HighlightElem::table, ArgList().named("radius", pt(5)).pos(decoration_elems_body), {}, "radius", "0% + 5pt"},
        {"a radius of one corner", HighlightElem::table,
         ArgList().named("radius", Value(dict({{"top-left", pt(5)}}))).pos(decoration_elems_body), {}, "radius", "(top-left: 0% + 5pt)"},
        {"the default edges", HighlightElem::table, ArgList().pos(decoration_elems_body), {}, "bottom-edge", "\"descender\""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBuilder chain(c.lists);
        // The element is made without the chain, which comes in only when the field is read.
        EXPECT_EQ(decoration_elems_read_back(made(c.element, c.args), c.field, chain.chain()), c.want);
    }
}

// Covers the getters that work from a style chain alone, with no element at hand.
TEST(DecorationElems, StyleGetters)
{
    ChainBuilder none({});
    EXPECT_TRUE(get_underline_offset(none.chain()).is_auto());
    // The fill is dereferenced on the next line, so an empty one has to stop the test here.
    ASSERT_TRUE(get_highlight_fill(none.chain()).has_value());
    EXPECT_EQ(get_highlight_fill(none.chain())->color(), highlight_color());
    // Comparing addresses shows that the default fill is one lasting object handed out by
    // reference, not a temporary built for each call.
    EXPECT_EQ(&get_highlight_fill(none.chain()), &get_highlight_fill(none.chain()));
    EXPECT_TRUE(get_sub_size(none.chain()).is_auto());

    // Each rule sets one field of one element. The checks below pair those fields with neighbours
    // that were not set, so a getter reading the wrong table or field would be caught.
    ChainBuilder chain({decoration_elems_rule(StrikeElem::table, ArgList().named("offset", pt(1))),
                        decoration_elems_rule(HighlightElem::table, ArgList().named("fill", Value::none())),
                        decoration_elems_rule(SuperElem::table, ArgList().named("baseline", em(-0.4)))});
    EXPECT_EQ(get_strike_offset(chain.chain()).custom(), layout::Length::from_pt(1));
    // Strike and overline both have an offset; the strike rule must not show up here.
    EXPECT_TRUE(get_overline_offset(chain.chain()).is_auto());
    // A fill set to none is different from no fill rule: the empty chain above gives the highlight
    // colour, and this one gives nothing.
    EXPECT_FALSE(get_highlight_fill(chain.chain()).has_value());
    // The getter returns the length as written, with the em part still unresolved and a zero
    // absolute part. No text size is needed to read it.
    EXPECT_EQ(get_super_baseline(chain.chain()).custom(), (layout::Length{{}, layout::Em(-0.4)}));
    EXPECT_TRUE(get_sub_baseline(chain.chain()).is_auto());
    EXPECT_TRUE(get_super_size(chain.chain()).is_auto());
}

// The first two elements are built by separate calls, so their equality has to come from comparing
// their fields.
TEST(DecorationElems, EqualityOfFields)
{
    const fnd::Content a = made(UnderlineElem::table, ArgList().named("stroke", red).pos(decoration_elems_body));
    const fnd::Content b = made(UnderlineElem::table, ArgList().named("stroke", red).pos(decoration_elems_body));
    const fnd::Content unset = made(UnderlineElem::table, ArgList().pos(decoration_elems_body));
    const fnd::Content offset_auto = made(UnderlineElem::table, ArgList().named("offset", Value::auto_()).pos(decoration_elems_body));
    EXPECT_TRUE(fnd::content_equal(a, b));
    EXPECT_FALSE(fnd::content_equal(a, unset));
    // An offset given as auto still counts as set. The two elements differ even though the offset
    // reads as auto for both, so leaving out an argument and passing its default are not the same
    // thing here.
    EXPECT_FALSE(fnd::content_equal(unset, offset_auto));
}

// Matches the full error text, so the order of the accepted types and keys in a message is part of
// what is tested. The two stroke dictionaries show how the kind is chosen: {middle} alone has no
// side key and is read as a stroke, which lists the stroke keys, while adding top turns it into a
// dictionary of sides and changes the list in the message.
TEST(DecorationElems, CallFailures)
{
    using fnd::testing::outcome;
    struct Case {
        const fnd::ElementTable& element;
        ArgList args;
        const char* want;
    } cases[] = {
        {StrikeElem::table, ArgList().named("evade", Value(true)).pos(decoration_elems_body), "error: unexpected argument: evade"},
        {UnderlineElem::table, ArgList().named("stroke", Value(5)).pos(decoration_elems_body),
         "error: expected length, color, gradient, tiling, dictionary, stroke, or auto, found integer"},
        {OverlineElem::table, ArgList().named("offset", pt(1)), "error: missing argument: body"},
        {HighlightElem::table, ArgList().named("top-edge", Value("middle")).pos(decoration_elems_body),
         "error: expected \"ascender\", \"cap-height\", \"x-height\", \"baseline\", \"bounds\", or length"},
        // A dictionary without side keys is one stroke for every side.
        {HighlightElem::table, ArgList().named("stroke", Value(dict({{"middle", pt(1)}}))).pos(decoration_elems_body),
         "error: unexpected key \"middle\", valid keys are \"paint\", \"thickness\", \"cap\", \"join\", \"dash\", "
         "and \"miter-limit\""},
        {HighlightElem::table, ArgList().named("stroke", Value(dict({{"top", pt(1)}, {"middle", pt(1)}}))).pos(decoration_elems_body),
         "error: unexpected key \"middle\", valid keys are \"left\", \"top\", \"right\", \"bottom\", \"x\", \"y\", "
         "and \"rest\""},
        {HighlightElem::table, ArgList().named("fill", pt(1)).pos(decoration_elems_body),
         "error: expected color, gradient, tiling, or none, found length"},
    };
    for (Case& c : cases)
        EXPECT_EQ(outcome(fnd::testing::call(fnd::Func(c.element), c.args)), c.want) << c.element.name;
    // Field ids are positions specific to one element's table, so adding or reordering fields can
    // change these numbers. Strike has no evade field at all, which is why the lookup gives
    // nothing and the call above rejects the argument.
    EXPECT_EQ(StrikeElem::table.element_field_id("background"), 3);
    EXPECT_EQ(StrikeElem::table.element_field_id("evade"), std::nullopt);
    EXPECT_EQ(HighlightElem::table.element_field_id("radius"), 5);
    // Located and tagged in the output's structure, nothing else.
    for (const fnd::ElementTable* table :
         {&UnderlineElem::table, &OverlineElem::table, &StrikeElem::table, &HighlightElem::table}) {
        EXPECT_NE(table->element_capability(fnd::Locatable::id), nullptr) << table->name;
        EXPECT_NE(table->element_capability(fnd::Taggable::id), nullptr) << table->name;
        // A null pointer means the table does not offer the capability, so this line fails if one
        // of the four decorations starts to act as a source of plain text.
        EXPECT_EQ(table->element_capability(fnd::PlainTextSource::id), nullptr) << table->name;
    }
}

} // namespace
} // namespace tessary::text
