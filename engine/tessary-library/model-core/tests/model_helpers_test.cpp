// model_helpers_test.cpp - the outline indent cast, the restyling of list items and the
// show check of deeply nested selectors.
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model_core/list_item_restyle.hpp"
#include "tessary/model_core/outline_indent.hpp"
#include "tessary/model_core/show_selector.hpp"

#include "style_fixtures.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/value.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::Value;

// Turns the outcome of the cast into one line of text, so that lengths, functions and errors can
// stand in the same table.
std::string indent_of(Value value)
{
    auto indent = outline_indent_from_value(std::move(value));
    if (!indent)
        return "error: " + indent.error().message().str();
    // Only the ratio and the absolute part of the length are printed, each with the six decimals
    // of std::to_string. An em part would not show, so a case that uses one needs more output
    // here.
    if (const auto* rel = std::get_if<layout::Rel>(&*indent))
        return "rel " + std::to_string(rel->rel.value) + " + " + std::to_string(rel->abs.abs.to_pt()) + "pt";
    // What is not a relative length is taken to be a function. It is neither called nor told apart
    // from other functions.
    return "function";
}

// A plain length or ratio is widened to a relative length with the other part zero: 12pt becomes 0
// + 12pt. A type counts as a function only if it has a constructor, which is why the integer type
// passes and the boolean type does not.
TEST(OutlineIndentTest, RelativeLengthsAndFunctions)
{
    const std::pair<Value, std::string> cases[] = {
        {Value(layout::Length::from_pt(12)), "rel 0.000000 + 12.000000pt"},
        {Value(layout::Ratio{0.5}), "rel 0.500000 + 0.000000pt"},
        {Value(layout::Rel{layout::Ratio{0.25}, layout::Length::from_pt(2)}), "rel 0.250000 + 2.000000pt"},
        {Value(fnd::Type{&fnd::kind_type(fnd::ValueKind::Int)}), "function"},
        {Value(fnd::Type{&fnd::kind_type(fnd::ValueKind::Bool)}), "error: type bool does not have a constructor"},
        {Value(std::int64_t{2}), "error: expected relative length or function, found integer"},
        {Value(fnd::Str("1em")), "error: expected relative length or function, found string"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(indent_of(value), expected);
}

// `or` inside `and` inside `or` ... 200,000 levels deep, with the regex that is refused
// inside a list at the bottom or not at all: checked without a stack frame per level.
TEST(ShowSelectorTest, DeepListsAreCheckedInALoop)
{
    for (bool regex_at_bottom : {false, true}) {
        // `s` is the innermost selector. The loop below wraps it from the inside out, so the last
        // list built is the outermost.
        fnd::Selector s = fnd::Selector::elem(fnd::TextElem::table);
        if (regex_at_bottom)
            s = fnd::Selector::or_(utils::EcoVec<fnd::Selector>(std::vector{std::move(s), *fnd::selector_text("a")}));
        // Even rounds build `and` and odd ones `or`. Round 0 puts an `and` around the bottom, and
        // round 199,999 leaves an `or` on the outside.
        for (int i = 0; i < 200'000; ++i) {
            // The nested selector is the second member, so the check has to go on past a plain
            // element at each level to reach the bottom.
            std::vector<fnd::Selector> members{fnd::Selector::elem(fnd::TextElem::table), std::move(s)};
            s = i % 2 ? fnd::Selector::or_(utils::EcoVec<fnd::Selector>(std::move(members)))
                      : fnd::Selector::and_(utils::EcoVec<fnd::Selector>(std::move(members)));
        }
        const auto checked = check_showable(s);
        EXPECT_EQ(checked.has_value(), !regex_at_bottom);
        if (!checked) {
            EXPECT_EQ(checked.error().str(), "this selector cannot be used with show");
        }
    }
}

// Content handles can share one record, so restyling must not change what another holder sees. The
// three calls cover a plain body, a body that is already styled and an empty list of styles.
TEST(ListItemRestyleTest, StylesTheBodyOfAnUnsharedCopy)
{
    using fnd::testing::prop;
    // Here `text` is the table of a fake element that supplies test properties, not that of the
    // text element.
    const fnd::ElementTable& text = fnd::testing::FakeElem<0>::table;
    fnd::Content item = content_list_item(fnd::content_text(fnd::Str("a")));
    // The second handle makes the record shared. Without it, a change made in place could go
    // unnoticed by the checks below.
    fnd::Content other_holder = item;

    fnd::Content restyled = list_item_restyle(item, fnd::testing::list({prop(text, 0, 1)}));
    const fnd::Content& body = fnd::content_fields<ListItemElem>(restyled).body;
    // This must hold before the styles are read, since the next line treats the body as a styled
    // element.
    ASSERT_TRUE(body.is(fnd::StyledElem::table));
    EXPECT_EQ(fnd::styled_styles(body).size(), 1u);
    EXPECT_TRUE(fnd::content_fields<ListItemElem>(other_holder).body.is(fnd::TextElem::table));
    EXPECT_NE(&restyled.record(), &other_holder.record());

    // A styled body takes the new entries in front of its own instead of nesting.
    fnd::Content twice = list_item_restyle(restyled, fnd::testing::list({prop(text, 1, 2)}));
    const fnd::Content& twice_body = fnd::content_fields<ListItemElem>(twice).body;
    ASSERT_TRUE(twice_body.is(fnd::StyledElem::table));
    // The one entry from the first call and the one from the second make two in a single list.
    // This counts them but does not check their order.
    EXPECT_EQ(fnd::styled_styles(twice_body).size(), 2u);
    // The child is the text itself. Were the styles nested, another styled element would stand
    // here.
    EXPECT_TRUE(fnd::styled_child(twice_body).is(fnd::TextElem::table));

    // With no styles to add, the same record comes back, so neither a copy nor an empty styled
    // wrapper is made.
    fnd::Content unchanged = list_item_restyle(other_holder, fnd::Styles());
    EXPECT_EQ(&unchanged.record(), &other_holder.record());
}

} // namespace
} // namespace tessary::model
