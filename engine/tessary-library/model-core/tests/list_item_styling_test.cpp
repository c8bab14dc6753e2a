// Moving the styles of one item of a numbered or term list into the item: the fields
// that get the styles, the copy a shared item gets first, and styled fields that take the
// new entries into their own list.
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model_core/par_elem.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;

fnd::Styles justified(bool on)
{
    fnd::Styles styles;
    styles.push(fnd::StyleProperty::make(ParElem::table, ParElem::justify_field, on));
    return styles;
}

Content list_item_styling_text(std::string_view s) { return fnd::content_text(fnd::Str(s)); }

TEST(ListItemStyling, NumberedItemsGetTheirBodyStyled)
{
    const Content item = content_enum_item(3, list_item_styling_text("a"));
    Content held = item;  // a second holder: the record is shared
    Content styled = style_enum_item(std::move(held), justified(true));

    EXPECT_EQ(fnd::element_debug_text(item), "EnumItem { number: Some(Custom(3)), body: Text(a) }");
    EXPECT_EQ(fnd::element_debug_text(styled), "EnumItem { number: Some(Custom(3)), body: #Set(par.justify: true)\nText(a) }");
    EXPECT_EQ(item.use_count(), 1u);  // the copy left the other holder alone

    // With no styles nothing is wrapped, though the item is its own copy now.
    Content shared = item;
    Content unstyled = style_enum_item(std::move(shared), fnd::Styles());
    EXPECT_NE(&unstyled.record(), &item.record());
    EXPECT_TRUE(fnd::content_equal(unstyled, item));
}

TEST(ListItemStyling, TermItemsShareOneListInBothFields)
{
    const fnd::Styles styles = justified(false);
    Content styled = style_term_item(content_term_item(list_item_styling_text("t"), list_item_styling_text("d")), styles);
    const auto& fields = fnd::content_fields<TermItemElem>(styled);
    ASSERT_TRUE(fields.term.is(fnd::StyledElem::table));
    ASSERT_TRUE(fields.description.is(fnd::StyledElem::table));
    // The same list in both, counted, not copied.
    EXPECT_EQ(fnd::styled_styles(fields.term).slots().data(), styles.slots().data());
    EXPECT_EQ(fnd::styled_styles(fields.description).slots().data(), styles.slots().data());
}

TEST(ListItemStyling, StyledFieldsTakeTheEntriesIntoTheirOwnList)
{
    Content body = fnd::content_styled_with_map(list_item_styling_text("a"), justified(false));
    Content styled = style_enum_item(content_enum_item(std::nullopt, std::move(body)), justified(true));
    // One styled wrapper, the new entry in front of the old one.
    const Content& styled_body = fnd::content_fields<EnumItemElem>(styled).body;
    ASSERT_TRUE(styled_body.is(fnd::StyledElem::table));
    EXPECT_TRUE(fnd::styled_child(styled_body).is(fnd::TextElem::table));
    EXPECT_EQ(fnd::value_debug(fnd::Value(fnd::styled_styles(styled_body))),
              "Styles [Set(par.justify: true), Set(par.justify: false)]");
}

} // namespace
} // namespace tessary::model
