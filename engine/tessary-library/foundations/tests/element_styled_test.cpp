// The styled element (its entries, attaching styles to content) and styles as values.
#include "tessary/foundations/elements/element_styled.hpp"

#include "call_helper.hpp"
#include "style_fixtures.hpp"
#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/content/content_repr.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Turns plain text into text content, the unstyled child that the tests below wrap.
Content element_styled_text(std::string_view s) { return content_text(Str(s)); }

// The sizes of the text.size properties of a list, in list order: "3 2 1".
std::string sizes(const Styles& styles)
{
    // Each entry must be a property holding an std::int64_t, since neither the entry's kind nor
    // the value's type is checked here. A list with a show rule in it must not be passed.
    std::string out;
    for (const StyleSlot& slot : styles.slots())
        out += (out.empty() ? "" : " ") + std::to_string(slot.entry.property()->value.get_unchecked<std::int64_t>());
    return out;
}

// Pushes the values in the order given, so sized({3, 4}) reads back as "3 4" through sizes(). Each
// becomes a property for field index 0 of the text element.
Styles sized(std::initializer_list<std::int64_t> values)
{
    Styles styles;
    for (std::int64_t v : values)
        styles.push(prop(text_elem, 0, v));
    return styles;
}

TEST(Styled, WrappingAndAddingInFront)
{
    // Plain content is wrapped once; later attachments go in front of earlier ones.
    Content once = content_styled(element_styled_text("x"), prop(text_elem, 0, 1));
    ASSERT_TRUE(once.is(StyledElem::table));
    EXPECT_TRUE(once.span().is_detached());
    // The address is taken before the move below, so that the next check can tell a record
    // extended in place from a newly made one.
    const ContentInner* record = &once.record();
    // The move matters: passing a copy would leave a second holder of the record, and the styles
    // could then not be added in place.
    Content twice = content_styled(std::move(once), prop(text_elem, 0, 2));
    EXPECT_EQ(&twice.record(), record);  // owned alone: extended in place, not nested
    Content thrice = content_styled_with_map(std::move(twice), sized({3, 4}));
    // The single properties 1 and then 2 give "2 1". The list {3, 4} then goes in front as a block
    // and keeps its own order, which gives "3 4 2 1".
    EXPECT_EQ(sizes(styled_styles(thrice)), "3 4 2 1");
    EXPECT_EQ(content_repr(styled_child(thrice)), "[x]");

    // An empty list changes nothing: the same record comes back.
    Content same = content_styled_with_map(thrice, Styles());
    EXPECT_TRUE(same.shares_record_with(thrice));
    Content plain = element_styled_text("y");
    // An empty list must not wrap plain content either, so y stays a text element with no styled
    // element around it.
    content_styled_with_map_in_place(plain, Styles());
    EXPECT_TRUE(plain.is(TextElem::table));

    // In place on plain content wraps it.
    content_styled_with_map_in_place(plain, sized({5}));
    ASSERT_TRUE(plain.is(StyledElem::table));
    EXPECT_EQ(content_repr(plain), "styled(child: [y], ..)");
}

TEST(Styled, StylingLeavesOtherHoldersAlone)
{
    // The hash is computed first so that the record holds a kept value. Without that there would
    // be nothing to show that styling another holder leaves it alone.
    Content shared = content_styled(element_styled_text("x"), prop(text_elem, 0, 1));
    (void)content_field_hash(shared);
    const auto before = shared.record().hash.load();
    // A second holder of the same record. Styling it has to work on a copy, or shared would also
    // read "2 1".
    Content other = shared;
    Content restyled = content_styled(other, prop(text_elem, 0, 2));
    EXPECT_EQ(sizes(styled_styles(shared)), "1");
    EXPECT_EQ(shared.record().hash.load(), before);
    EXPECT_EQ(sizes(styled_styles(restyled)), "2 1");
    // An all-zero hash marks one that has not been computed. Carrying over the old hash would make
    // the restyled content hash like content with the single size 1.
    EXPECT_EQ(restyled.record().hash.load(), platform::memo::Hash128{});  // cleared by the change

    // A list shared with another styled content is copied, not changed.
    Styles list = sized({7});
    Content a = content_styled_with_map(element_styled_text("a"), list);
    Content b = content_styled_with_map(a, sized({8}));
    EXPECT_EQ(sizes(list), "7");
    EXPECT_EQ(sizes(styled_styles(a)), "7");
    EXPECT_EQ(sizes(styled_styles(b)), "8 7");
}

TEST(Styled, EqualityIgnoresTheStyles)
{
    // The two differ in the values and in the number of their styles (1 against 2 and 3) but have
    // the same child, which is what equality looks at.
    Content small = content_styled(element_styled_text("x"), prop(text_elem, 0, 1));
    Content large = content_styled_with_map(element_styled_text("x"), sized({2, 3}));
    EXPECT_TRUE(content_equal(small, large));
    EXPECT_TRUE(ops_equal(Value(small), Value(large)));
    EXPECT_FALSE(content_equal(small, content_styled(element_styled_text("y"), prop(text_elem, 0, 1))));
    EXPECT_FALSE(content_equal(small, content_styled(content_sequence({element_styled_text("x"), element_styled_text("x")}), prop(text_elem, 0, 1))));
    EXPECT_FALSE(content_equal(small, element_styled_text("x")));  // styled is not its child
    // The child field compares the same way.
    const FieldTableEntry& child = StyledElem::table.fields[0];
    EXPECT_TRUE(child.field_equal(small, large));
}

TEST(Styled, HashCoversChildCountAndEntryHashes)
{
    Styles styles = sized({1, 2});
    Content styled = content_styled_with_map(element_styled_text("x"), styles);
    const platform::memo::Hash128 got = content_field_hash(styled);

    // Rebuilds the expected hash by hand: the child's content hash, the entry count as a 64-bit
    // number, then each entry's hash with its low half first. Changing that order in the element
    // changes the result and fails this test.
    platform::memo::SipHasher h;
    content_hash(h, element_styled_text("x"));
    h.write_u64(2);
    for (const StyleSlot& slot : styles.slots()) {
        const platform::memo::Hash128 entry = slot.entry_hash();
        h.write_u64(entry.low);
        h.write_u64(entry.high);
    }
    EXPECT_EQ(got, h.finish128());
    // The entries' hashes are kept where the list is shared.
    EXPECT_NE(styled_styles(styled).slots()[0].hash.load(), platform::memo::Hash128{});

    // Unlike equality, the hash tells different styles apart.
    EXPECT_NE(got, content_field_hash(content_styled_with_map(element_styled_text("x"), sized({1, 3}))));
    EXPECT_NE(got, content_field_hash(content_styled_with_map(element_styled_text("x"), sized({2, 1}))));
}

TEST(Styled, RepresentationDebugAndFields)
{
    // The representation hides the styles behind "..", while the debug text writes one line for
    // each entry, in list order, before the child.
    Content inner = content_styled_with_map(content_sequence({element_styled_text("a"), element_styled_text("b")}), sized({1, 2}));
    EXPECT_EQ(content_repr(inner), "styled(child: sequence([a], [b]), ..)");
    EXPECT_EQ(element_debug_text(inner),
              "#Set(text.size: 1)\n#Set(text.size: 2)\nSequence [Text(a), Text(b)]");
    EXPECT_EQ(element_debug_text(content_styled_with_map(element_styled_text("a"), list({show_rule(4)}))),
              "#Show(recipe 4)\nText(a)");

    auto child = content_field(inner, "child");
    ASSERT_TRUE(child);
    EXPECT_EQ(value_repr(*child), "sequence([a], [b])");
    auto styles = content_field(inner, "styles");
    ASSERT_TRUE(styles);
    ASSERT_TRUE(styles->is(ValueKind::Styles));
    EXPECT_EQ(sizes(styles->as_styles()), "1 2");
    EXPECT_EQ(value_repr(*styles), "..");
    // The child is field 0 and the styles are field 1. Scripts can read both by name.
    EXPECT_EQ(content_field_id(inner, "styles"), std::uint8_t{1});
    EXPECT_EQ(StyledElem::table.fields[1].field_type_info(), CastSpec::of_kind(ValueKind::Styles));
}

TEST(Styled, Constructor)
{
    // Arguments are taken by position, child first, so an empty call reports the child and a call
    // with only a child reports the styles. A string is accepted as content and becomes [x], but
    // an integer is not converted.
    Func styled(StyledElem::table);
    EXPECT_EQ(outcome(call(styled, ArgList().pos(Value("x")).pos(Value(sized({1}))))), "ok: styled(child: [x], ..)");
    EXPECT_EQ(outcome(call(styled, ArgList())), "error: missing argument: child");
    EXPECT_EQ(outcome(call(styled, ArgList().pos(Value(element_styled_text("x"))))), "error: missing argument: styles");
    EXPECT_EQ(outcome(call(styled, ArgList().pos(Value(element_styled_text("x"))).pos(Value(1)))),
              "error: expected styles, found integer");
    EXPECT_EQ(outcome(call(styled, ArgList().pos(Value(1)).pos(Value(sized({1}))))),
              "error: expected content, found integer");
}

TEST(StylesValue, CopyReleaseAndKind)
{
    // Counts the holders of one list: the local variable is 1, v makes 2 and copy makes 3. Moving
    // copy into moved passes its hold on, so the count stays 3. At the end of the block the holds
    // are released and the count is 1 again.
    Styles styles = sized({1});
    {
        Value v(styles);
        EXPECT_EQ(styles.use_count(), 2u);
        Value copy = v;
        EXPECT_EQ(styles.use_count(), 3u);
        Value moved = std::move(copy);
        EXPECT_EQ(styles.use_count(), 3u);
        EXPECT_EQ(std::string_view(moved.type().name), "styles");
        EXPECT_EQ(std::string_view(moved.type().long_name), "styles");
    }
    EXPECT_EQ(styles.use_count(), 1u);
    Value empty{Styles()};
    EXPECT_TRUE(empty.as_styles().empty());
}

TEST(StylesValue, ReprEqualityHashAndDebug)
{
    // The values a and same are built from separate lists, so their equality must come from
    // comparing entries and not from sharing one list.
    const Value a(sized({1, 2}));
    const Value same(sized({1, 2}));
    // The same two entries in the other order: order counts for both equality and hash, since it
    // decides which rule wins.
    const Value other(sized({2, 1}));
    EXPECT_EQ(value_repr(a), "..");
    EXPECT_EQ(value_repr(Value(Styles())), "..");
    EXPECT_TRUE(ops_equal(a, same));
    EXPECT_FALSE(ops_equal(a, other));
    EXPECT_TRUE(ops_equal(Value(Styles()), Value(Styles())));
    EXPECT_FALSE(ops_equal(a, Value(Styles())));
    EXPECT_FALSE(ops_equal(a, Value(element_styled_text("x"))));
    EXPECT_EQ(value_hash128(a), value_hash128(same));
    EXPECT_NE(value_hash128(a), value_hash128(other));
    EXPECT_EQ(value_debug(a), "Styles [Set(text.size: 1), Set(text.size: 2)]");
    EXPECT_EQ(value_debug(Value(Styles())), "Styles []");
}

} // namespace
