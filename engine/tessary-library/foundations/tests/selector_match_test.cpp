// Matching one content against a selector: element and filter, label, location,
// capability, `or` and `and` nested, and the kinds that never select a single content.
#include "element_fixtures.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/selectors/selector_match.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/style_property.hpp"

#include <gtest/gtest.h>

namespace tessary::foundations {
namespace {

using testing::ExampleElem;

// Runs one labelled and located content through selector_matches for a table of selectors. The
// level of that content is left unset, so a level filter can match only through the style chain,
// whose rule sets field 1 to 3. level_is builds those filtered selectors, and each row of the
// table names the chain to use, if any, and the expected result.
Selector level_is(std::int64_t level)
{
    return Selector::elem(ExampleElem::table, FieldFilters({FieldFilter{1, Value(level)}}));
}

TEST(SelectorMatch, ByKind)
{
    Content content = content_new<ExampleElem>({.body = content_text(Str("body"))});
    content_set_label(content, *label_new("intro"));
    content_set_location(content, Location{7, 9});
    Styles rule;
    rule.push(StyleProperty::make(ExampleElem::table, 1, std::int64_t{3}));
    const StyleChain styles(rule);
    const Selector text = Selector::elem(TextElem::table);
    const Selector example = Selector::elem(ExampleElem::table);
    // In the nested row the text selector fails, but the inner group holding example matches, so
    // the or matches and the outer and does too. The empty rows follow from the same logic: an
    // empty or has no member that matches and gives false, while an empty and has no member that
    // fails and gives true.
    struct Case {
        const char* name;
        Selector selector;
        const StyleChain* chain;
        bool matches;
    } cases[] = {
        {"element", example, nullptr, true},
        {"other element", text, nullptr, false},
        {"filter on an unset field without styles", level_is(3), nullptr, false},
        {"filter read through the styles", level_is(3), &styles, true},
        {"filter the styles contradict", level_is(4), &styles, false},
        {"label", Selector::label(*label_new("intro")), nullptr, true},
        {"other label", Selector::label(*label_new("outro")), nullptr, false},
        {"location", Selector::location(Location{7, 9}), nullptr, true},
        {"other location", Selector::location(Location{7, 8}), nullptr, false},
        {"regex never", Selector::regex(*Regex::compile("body")), nullptr, false},
        {"or: a later member", Selector::or_({text, example}), nullptr, true},
        {"or: none", Selector::or_({text, level_is(3)}), nullptr, false},
        {"and: all", Selector::and_({example, level_is(3)}), &styles, true},
        {"and: one fails", Selector::and_({example, text}), nullptr, false},
        {"nested", Selector::and_({Selector::or_({text, Selector::and_({example})}), example}), nullptr, true},
        {"empty or", Selector::or_({}), nullptr, false},
        {"empty and", Selector::and_({}), nullptr, true},
    };
    for (const Case& c : cases) {
        // Puts the row's name in a failure message, because the rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selector_matches(c.selector, content, c.chain), c.matches);
    }
}

} // namespace
} // namespace tessary::foundations
