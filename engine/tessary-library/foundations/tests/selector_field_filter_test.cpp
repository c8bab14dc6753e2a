// The field filter of element selectors: the label pseudo-field, fields read with and
// without styles, and fields that have no value.
#include "element_fixtures.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/selectors/selector_field_filter.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"

#include <gtest/gtest.h>

namespace tessary::foundations {
namespace {

using testing::ExampleElem;

Content example(Settable<std::int64_t> level)
{
    return content_new<ExampleElem>({.body = content_text(Str("body")), .level = level});
}

TEST(SelectorFieldFilter, LabelPseudoField)
{
    Label intro = *label_new("intro");
    Content labelled = example(2);
    content_set_label(labelled, intro);
    EXPECT_FALSE(selector_field_filter(labelled, nullptr, label_field_id, Value(intro)));
    EXPECT_TRUE(selector_field_filter(labelled, nullptr, label_field_id, Value(*label_new("outro"))));
    EXPECT_TRUE(selector_field_filter(example(2), nullptr, label_field_id, Value(intro))) << "no label, no match";
}

TEST(SelectorFieldFilter, FieldsWithAndWithoutStyles)
{
    Styles rule;
    rule.push(StyleProperty::make(ExampleElem::table, 1, std::int64_t{3}));
    StyleChain styles(rule);
    struct Case {
        Settable<std::int64_t> own;
        const StyleChain* chain;
        Value expected;
        bool differs;
    } cases[] = {
        {2, nullptr, Value(2), false},
        {2, nullptr, Value(2.0), false},  // compared by value equality
        {2, nullptr, Value(3), true},
        {std::nullopt, nullptr, Value(1), true},  // unset and no styles: no value
        {std::nullopt, &styles, Value(3), false},  // the set rule's value
        {2, &styles, Value(2), false},  // the element's own value wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(selector_field_filter(example(c.own), c.chain, 1, c.expected), c.differs)
            << (c.own ? std::to_string(*c.own) : "unset") << (c.chain ? " with styles" : "");
    EXPECT_TRUE(selector_field_filter(example(2), nullptr, 7, Value(2))) << "a field the element lacks";
}

} // namespace
} // namespace tessary::foundations
