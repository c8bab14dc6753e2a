// styles_test.cpp - style lists: entries, hashes, copy-on-write marks and debug texts.
#include "style_fixtures.hpp"

#include "tessary/foundations/styles/styles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::foundations {
namespace {

using platform::memo::Hash128;
using testing::list;
using testing::par_elem;
using testing::prop;
using testing::show_rule;
using testing::text_elem;

// Checks lists of style entries: the text each kind of entry prints, the hash cached in each slot,
// and the copy made when a shared list is changed. Entries come from the fixture builders, and a
// slot whose hash loads as Hash128{} has not been hashed yet. Several tests therefore read the
// cache, make a call that fills or clears it, and read it again, so the order of those lines
// matters. Sharing is checked by changing one copy of a list and reading the other.
const syntax::Span rule_span = *syntax::Span::from_number(*syntax::FileId::from_raw(3), 40);

TEST(Styles, EntryDebugTexts)
{
    struct Case {
        StyleEntry entry;
        const char* want;
    };
    // Field numbers index the fixture's table, so 0 in text_elem is size and 1 is lang. The label
    // has an id of its own and prints a name though the table lists none, while 3 is one past the
    // last of the three entries and prints as internal.
    const std::vector<Case> cases = {
        {prop(text_elem, 0, 12), "Set(text.size: 12)"},
        {StyleProperty::make(par_elem, 1, true), "Set(par.justify: true)"},
        {StyleProperty::make(text_elem, 1, Str("en")), "Set(text.lang: \"en\")"},
        {prop(text_elem, label_field_id, 1), "Set(text.label: 1)"},
        {prop(text_elem, 3, 1), "Set(text.internal: 1)"},  // past the field table
        {show_rule(3), "Show(recipe 3)"},
        {RecipeIndex{7}, "RecipeIndex(7)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry.debug_text(), c.want);
}

TEST(Styles, FromEntryAndPushStartWithoutHash)
{
    Styles one = styles_from_entry(prop(text_elem, 0, 1));
    ASSERT_EQ(one.size(), 1u);
    // Loading the cache doesn't compute anything, so this has to run before entry_hash(), which
    // computes the hash and stores it.
    EXPECT_EQ(one.slots()[0].hash.load(), Hash128{});
    const Hash128 h = one.slots()[0].entry_hash();
    EXPECT_NE(h, Hash128{});
    EXPECT_EQ(one.slots()[0].hash.load(), h);  // kept after the first use
    EXPECT_TRUE(Styles().empty());
    EXPECT_EQ(Styles().use_count(), 0u);  // the empty list owns nothing
}

TEST(Styles, HashCoversEveryPartOfAProperty)
{
    // Each call builds a fresh one-entry list, so no cached hash carries over from an earlier
    // case.
    auto hash_of = [](StyleProperty p) { return styles_from_entry(std::move(p)).hash128(); };
    const Hash128 base = hash_of(prop(text_elem, 0, 1));
    EXPECT_EQ(hash_of(prop(text_elem, 0, 1)), base);

    StyleProperty spanned = prop(text_elem, 0, 1);
    spanned.span = rule_span;
    StyleProperty from_set = prop(text_elem, 0, 1);
    from_set.from_set_rule = true;
    StyleProperty outside = prop(text_elem, 0, 1);
    outside.from_outside = true;
    // Each variant departs from the base in one part. The value type case stores true where the
    // base stores the integer 1, so the type has to enter the hash along with the value.
    const std::vector<std::pair<const char*, StyleProperty>> variants = {
        {"element", prop(par_elem, 0, 1)},
        {"field", prop(text_elem, 1, 1)},
        {"value", prop(text_elem, 0, 2)},
        {"value type", StyleProperty::make(text_elem, 0, true)},
        {"span", spanned},
        {"from set rule", from_set},
        {"from outside", outside},
    };
    for (const auto& [name, variant] : variants) {
        SCOPED_TRACE(name);
        EXPECT_NE(hash_of(variant), base);
    }
    // A list hashes its count too: one entry differs from the same entry twice.
    EXPECT_NE(list({prop(text_elem, 0, 1), prop(text_elem, 0, 1)}).hash128(), base);
    EXPECT_NE(styles_from_entry(show_rule(1)).hash128(), styles_from_entry(show_rule(2)).hash128());
    EXPECT_NE(styles_from_entry(RecipeIndex{1}).hash128(), styles_from_entry(RecipeIndex{2}).hash128());
}

TEST(Styles, MarksCopyASharedListAndClearChangedHashes)
{
    const Styles original = list({prop(text_elem, 0, 1), show_rule(5), RecipeIndex{2}});
    // Hashing comes before the copies are taken, so a slot found empty later was cleared by a mark
    // and not merely never filled.
    const Hash128 before = original.hash128();  // fills every entry's cache
    const Hash128 revocation_hash = original.slots()[2].hash.load();

    Styles spans = original;
    spans.set_spans(rule_span);
    Styles set_rule = original;
    set_rule.mark_from_set_rule();
    Styles outside = original;
    outside.mark_from_outside();

    // The shared original is untouched.
    EXPECT_EQ(original.hash128(), before);
    EXPECT_EQ(original.entry(0).property()->span, syntax::Span::detached());
    EXPECT_FALSE(original.entry(1).show_rule()->from_outside);

    EXPECT_EQ(spans.entry(0).property()->span, rule_span);
    // The span is part of a property's hash, so setting it has to drop the cached one.
    EXPECT_EQ(spans.slots()[0].hash.load(), Hash128{});
    EXPECT_NE(spans.slots()[1].hash.load(), Hash128{});  // the show rule has no span
    EXPECT_TRUE(set_rule.entry(0).property()->from_set_rule);
    EXPECT_TRUE(outside.entry(0).property()->from_outside);
    EXPECT_TRUE(outside.entry(1).show_rule()->from_outside);
    EXPECT_EQ(outside.slots()[1].hash.load(), Hash128{});
    // A recipe index has no origin to mark, so its slot keeps the hash saved above.
    EXPECT_EQ(outside.slots()[2].hash.load(), revocation_hash);

    // A cached hash left behind by a mark would bring back the old list hash here.
    for (const Styles* changed : {&spans, &set_rule, &outside})
        EXPECT_NE(changed->hash128(), before);
}

TEST(Styles, PushAndPrependCopyOnWrite)
{
    Styles inner = list({prop(text_elem, 0, 2)});
    const Styles shared = inner;
    inner.push(prop(text_elem, 0, 3));
    EXPECT_EQ(shared.size(), 1u);
    // After the push the list holds sizes 2 and 3, so putting 1 in front gives 1, 2, 3.
    inner.prepend(list({prop(text_elem, 0, 1)}));
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_EQ(inner.entry(0).debug_text(), "Set(text.size: 1)");
    EXPECT_EQ(inner.entry(2).debug_text(), "Set(text.size: 3)");

    Styles empty;
    empty.prepend(shared);
    EXPECT_EQ(empty.use_count(), shared.use_count());  // took the list as it was
    EXPECT_EQ(empty, shared);
}

} // namespace
} // namespace tessary::foundations
