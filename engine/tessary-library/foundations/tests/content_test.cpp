// The content record: construction, copy-on-write of the header, hashes, field entries,
// on a small element defined here the way every element is defined.
#include "tessary/foundations/content/content.hpp"

#include "element_fixtures.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace memo = platform::memo;
using tessary::syntax::FileId;
using tessary::syntax::Span;

// Feeds the whole handle to a fresh hasher, so the header and the span count as well as the
// fields. content_field_hash covers the stored fields alone, and the tests below use the pair to
// show which change reaches which hash.
memo::Hash128 whole_hash(const Content& c)
{
    memo::SipHasher h;
    content_hash(h, c);
    return h.finish128();
}

// Both spans lie in the same file and differ by number only, 42 against 43, so a test that tells
// them apart depends on the number.
const Span some_span = *Span::from_number(*FileId::from_raw(1), 42);
const Span other_span = *Span::from_number(*FileId::from_raw(1), 43);

TEST(ContentRecord, FreshRecordHasAnEmptyHeader)
{
    Content c = example(leaf());
    EXPECT_FALSE(c.location());
    EXPECT_FALSE(c.label());
    EXPECT_FALSE(content_is_prepared(c));
    EXPECT_EQ(c.record().lifecycle.heap_words(), 0u);
    EXPECT_EQ(c.record().lifecycle.inline_word(), 0u);
    // A zero hash means that the field hash has not been computed yet; content_field_hash fills it
    // in.
    EXPECT_EQ(c.record().hash.load(), memo::Hash128{});
    EXPECT_EQ(c.use_count(), 1u);
    EXPECT_TRUE(c.span().is_detached());
    EXPECT_TRUE(c.is(ExampleElem::table));
    EXPECT_FALSE(c.is(LeafElem::table));
}

TEST(ContentRecord, HandlesCountTheirRecord)
{
    Content body = leaf();
    {
        Content wrapper = example(body);
        // One reference is the local handle and the other is the field inside the wrapper's
        // record. Copying the wrapper below raises the wrapper's count but not this one, because
        // the record that holds the body is not duplicated.
        EXPECT_EQ(body.use_count(), 2u);
        Content second = wrapper;
        EXPECT_EQ(wrapper.use_count(), 2u);
        EXPECT_TRUE(second.shares_record_with(wrapper));
        // Dropping one of two handles leaves the record and its fields alone.
        drop_content(second);
        EXPECT_EQ(wrapper.use_count(), 1u);
        EXPECT_EQ(body.use_count(), 2u);
    }
    // The last handle released the record, and with it the body's reference.
    EXPECT_EQ(body.use_count(), 1u);
}

TEST(ContentRecord, SettingTheLocationOfASharedRecordCopiesIt)
{
    Content first = example(leaf());
    // This has to run before the copy: it fills the cache of the record that both handles then
    // share, which is why both records can show this hash after the split.
    memo::Hash128 fields = content_field_hash(first);
    Content second = first;
    content_set_location(first, Location{7, 9});

    EXPECT_FALSE(first.shares_record_with(second));
    EXPECT_EQ(first.location(), (Location{7, 9}));
    EXPECT_FALSE(second.location());
    EXPECT_EQ(second.use_count(), 1u);
    // The copy took the cached field hash along; the other holder kept its own.
    EXPECT_EQ(first.record().hash.load(), fields);
    EXPECT_EQ(second.record().hash.load(), fields);
    // The fields are shared one level deep: both records hold the same body.
    EXPECT_TRUE(content_fields<ExampleElem>(first).body.shares_record_with(content_fields<ExampleElem>(second).body));
}

TEST(ContentRecord, ChangingAUniqueRecordCopiesNothing)
{
    Content c = example(leaf());
    // Kept only to compare addresses: with a single holder each setter writes in place, so the
    // record must still be here after both changes.
    const ContentInner* before = &c.record();
    (void)content_field_hash(c);  // fills the cache
    content_set_label(c, *label_new("a"));
    content_mark_prepared(c);
    EXPECT_EQ(&c.record(), before);
    // Neither the label nor the prepared mark clears the cached hash, since neither is one of the
    // element's fields.
    EXPECT_NE(c.record().hash.load(), memo::Hash128{});
    EXPECT_TRUE(content_is_prepared(c));
}

TEST(ContentRecord, HeaderChangesKeepTheFieldHashButChangeTheWholeHash)
{
    Content base = example(leaf(), 3);
    memo::Hash128 fields = content_field_hash(base);
    memo::Hash128 whole = whole_hash(base);

    struct Case {
        std::string name;
        // The lambdas capture nothing, so they convert to plain function pointers. The guard row
        // assigns its result back because content_guarded hands the changed content back as its
        // return value.
        void (*change)(Content&);
    } cases[] = {
        {"location", [](Content& c) { content_set_location(c, Location{1, 2}); }},
        {"label", [](Content& c) { content_set_label(c, *label_new("a")); }},
        {"prepared", [](Content& c) { content_mark_prepared(c); }},
        {"guard above 63", [](Content& c) { c = content_guarded(std::move(c), 130); }},
        {"span", [](Content& c) { c.set_span(some_span); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A second handle on the base record, so a row that writes to the header has to copy
        // first. The span row writes to the handle itself and needs no copy.
        Content changed = base;
        row.change(changed);
        EXPECT_EQ(content_field_hash(changed), fields);
        EXPECT_NE(whole_hash(changed), whole);
        EXPECT_EQ(whole_hash(base), whole);  // the other holder is untouched
    }
}

TEST(ContentRecord, SpansTellHandlesOnOneRecordApart)
{
    Content a = leaf();
    Content b = a;
    EXPECT_EQ(whole_hash(a), whole_hash(b));
    a.set_span(some_span);
    EXPECT_TRUE(a.shares_record_with(b));  // a span change never copies
    EXPECT_NE(whole_hash(a), whole_hash(b));
    b.set_span(some_span);
    EXPECT_EQ(whole_hash(a), whole_hash(b));
    EXPECT_EQ(a.spanned(other_span).span(), some_span);  // only a detached span is replaced
    EXPECT_EQ(leaf().spanned(other_span).span(), other_span);
}

// An unset level hashes differently from a stored one. For a leaf nothing at all is written, not
// even which element it is, so field hashes alone cannot tell two kinds of field-less element
// apart.
TEST(ContentRecord, FieldHashFollowsTheStoredFields)
{
    EXPECT_EQ(content_field_hash(example(leaf(), 2)), content_field_hash(example(leaf(), 2)));
    EXPECT_NE(content_field_hash(example(leaf(), 2)), content_field_hash(example(leaf(), 3)));
    EXPECT_NE(content_field_hash(example(leaf(), 2)), content_field_hash(example(leaf())));
    // The field hash of a field-less record is the hash of nothing.
    EXPECT_EQ(content_field_hash(leaf()), memo::SipHasher().finish128());
}

TEST(ContentRecord, LifecycleWordsAboveTheInlineWordAreCopiedNotShared)
{
    Content source = content_guarded(leaf(), 200);
    Content copy = source;
    // Guard 70 belongs to the first word past the inline one, which the copied words already
    // include because guard 200 reaches further. If the two records shared those words, this write
    // would show up in the source as well.
    copy = content_guarded(std::move(copy), 70);
    EXPECT_TRUE(content_is_guarded(copy, 200));
    EXPECT_TRUE(content_is_guarded(copy, 70));
    EXPECT_FALSE(content_is_guarded(source, 70));
    // With 64 bits to a word and the first word kept inline, guard 200 falls in the range 192 to
    // 255, the third word on the heap.
    EXPECT_EQ(source.record().lifecycle.heap_words(), 3u);  // only the used words

    Content plain = leaf();
    Content plain_copy = plain;
    // The record is shared, so this makes a copy, but the prepared mark fits in the inline word
    // and the copy needs no heap words.
    content_mark_prepared(plain_copy);
    EXPECT_EQ(plain_copy.record().lifecycle.heap_words(), 0u);
}

TEST(ElementFields, TheWorkedExampleThroughItsTable)
{
    const ElementTable& t = ExampleElem::table;
    Content unset = example(leaf());
    Content set = example(leaf(), 4);

    // A field id is the field's index in the table's `fields`, which is how the entries are
    // fetched below. Names must match in full: the prefix "bod" finds nothing.
    EXPECT_EQ(t.element_field_id("body"), 0);
    EXPECT_EQ(t.element_field_id("level"), 1);
    EXPECT_EQ(t.element_field_id("label"), std::nullopt);  // the label is reached only as 255
    EXPECT_EQ(t.element_field_id("bod"), std::nullopt);
    EXPECT_EQ(LeafElem::table.element_field_id("body"), std::nullopt);

    const FieldTableEntry& body = t.fields[0];
    const FieldTableEntry& level = t.fields[1];
    EXPECT_TRUE(body.has(FieldFlag::Positional));
    EXPECT_TRUE(body.has(FieldFlag::Required));
    EXPECT_FALSE(body.has(FieldFlag::Settable));
    // The whole flag word is compared, so one extra flag on this field would fail the test too.
    EXPECT_EQ(level.flags, static_cast<std::uint64_t>(FieldFlag::Settable));  // byte 3

    EXPECT_TRUE(body.field_is_set(unset));
    EXPECT_FALSE(level.field_is_set(unset));
    EXPECT_TRUE(level.field_is_set(set));
    // An unset field answers nothing here and does not fall back to its default. The default of 1
    // comes only from field_default, so a caller that wants it has to ask for it.
    EXPECT_EQ(level.field_get(unset), std::nullopt);
    EXPECT_EQ(level.field_get(set)->as_int(), 4);
    EXPECT_EQ(level.field_default()->as_int(), 1);
    EXPECT_EQ(body.field_default(), std::nullopt);
    EXPECT_TRUE(body.field_get(set)->is(ValueKind::Content));
    // The type info names the plain integer kind that a caller passes in, although the field is
    // stored as an optional, as the `Some(4)` and `None` in the debug texts show.
    EXPECT_TRUE(level.field_type_info() == CastSpec::of_kind(ValueKind::Int));

    EXPECT_EQ(element_debug_text(set), "ExampleElem { body: LeafElem, level: Some(4) }");
    EXPECT_EQ(element_debug_text(unset), "ExampleElem { body: LeafElem, level: None }");
}

TEST(ElementFields, EqualityComparesFieldsOnly)
{
    Content a = example(leaf(), 2);
    Content b = example(leaf(), 2);
    content_set_label(b, *label_new("x"));
    b.set_span(some_span);
    content_set_location(b, Location{1, 1});
    // Label, span and location all differ here and the contents are still equal. Those three do
    // enter the whole hash, so equal contents can have different whole hashes.
    EXPECT_TRUE(content_equal(a, b));
    EXPECT_FALSE(content_equal(a, example(leaf(), 3)));
    EXPECT_FALSE(content_equal(a, example(leaf())));
    EXPECT_FALSE(content_equal(leaf(), a));
}

TEST(ContentValue, ContentIsAValueKind)
{
    Content c = example(leaf(), 2);
    Value v(c);
    EXPECT_EQ(c.use_count(), 2u);
    {
        Value copy = v;
        EXPECT_EQ(c.use_count(), 3u);
        EXPECT_TRUE(ops_equal(copy, v));
    }
    EXPECT_EQ(c.use_count(), 2u);
    EXPECT_EQ(std::string(v.type().name), "content");
    // This value wraps a separately built record, so equality comes from comparing the fields and
    // not from sharing a record.
    EXPECT_TRUE(ops_equal(v, Value(example(leaf(), 2))));
    EXPECT_FALSE(ops_equal(v, Value(example(leaf(), 5))));
    EXPECT_EQ(value_hash128(v), value_hash128(Value(c)));
    EXPECT_NE(value_hash128(v), value_hash128(Value(example(leaf(), 5))));
}

TEST(Capabilities, AnElementWithoutCapabilitiesAnswersNone)
{
    EXPECT_FALSE(element_can(LeafElem::table, Locatable::id));
    EXPECT_EQ(element_capability<PlainTextSource>(LeafElem::table), nullptr);
    // Capabilities are looked up by id, so two of them with the same id would answer for each
    // other.
    EXPECT_NE(Locatable::id, Taggable::id);
    EXPECT_NE(PlainTextSource::id, QueryHidden::id);
}

} // namespace

namespace {

TEST(ElementFunction, PointsAtTheElementTable)
{
    Func f(ExampleElem::table);
    EXPECT_EQ(f.kind(), Func::Kind::Element);
    EXPECT_EQ(f.element(), &ExampleElem::table);
    EXPECT_EQ(f.native(), nullptr);
    EXPECT_EQ(f.name(), "example");
    EXPECT_TRUE(f == Func(ExampleElem::table));
    EXPECT_FALSE(f == Func(LeafElem::table));
    EXPECT_TRUE(f.span().is_detached());
    Func copy = f;
    EXPECT_EQ(copy.element(), &ExampleElem::table);
    EXPECT_NE(f.scope(), nullptr);  // the empty scope the element's store keeps
    // Two separately built functions give the same scope pointer, so the scope belongs to the
    // element and not to the Func object.
    EXPECT_EQ(f.scope(), Func(ExampleElem::table).scope());
}

} // namespace

namespace deep {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Sequences and styled elements in turn, `depth` levels around a text leaf: the two
// kinds of nesting (a list of children, a single child) alternate.
Content nested(std::size_t depth, std::string_view leaf_text)
{
    // Built once and used for each styled level of every tree, so trees made by separate calls
    // differ only in depth and leaf text. The entry sets field 1 of the example element, its
    // level, to 3.
    static const Styles styles = styles_from_entry(StyleProperty::make(ExampleElem::table, 1, std::int64_t{3}));
    Content c = content_text(Str(leaf_text));
    for (std::size_t i = 0; i < depth; ++i) {
        // Even steps wrap in a sequence and odd steps in a styled element. Depth 3 gives a
        // sequence around a styled element around a sequence around the text; depth 0 returns the
        // bare text.
        if (i % 2 == 0)
            c = content_new<SequenceElem>({.children = std::vector<Content>{std::move(c)}});
        else
            c = content_new<StyledElem>({.child = std::move(c), .styles = styles});
    }
    return c;
}

TEST(DeepContent, HashesComparesAndPrintsAHundredThousandLevels)
{
    constexpr std::size_t depth = 100'000;
    // Each tree is built on its own, so `a` and `same` share no nested records and comparing them
    // has to go down to the leaf. One stack frame or more per level could exhaust the stack at
    // this depth, both in the calls below and when the trees are released.
    const Content a = nested(depth, "leaf");
    const Content same = nested(depth, "leaf");
    const Content other = nested(depth, "leaf!");
    EXPECT_EQ(content_field_hash(a), content_field_hash(same));
    EXPECT_NE(content_field_hash(a), content_field_hash(other));  // only the deepest record differs
    EXPECT_TRUE(content_equal(a, same));
    EXPECT_FALSE(content_equal(a, other));
    EXPECT_TRUE(ops_equal(Value(a), Value(same)));

    // Hashes computed from the top agree with those computed level by level upwards.
    const Content fresh = nested(depth, "leaf");
    // Walks from the outermost record to the text, which is neither a sequence nor styled and so
    // ends the loop. Taking child 0 is enough because each sequence holds exactly one child. The
    // pointers stay valid because `fresh` keeps all the records alive and hashing does not replace
    // them.
    const Content* node = &fresh;
    std::vector<const Content*> path;
    while (node->is(SequenceElem::table) || node->is(StyledElem::table)) {
        path.push_back(node);
        node = node->is(SequenceElem::table) ? &sequence_children(*node)[0] : &styled_child(*node);
    }
    // Going through the path backwards hashes the deepest wrapper first, so each level finds its
    // child already hashed. The tree `a` was hashed by a single call at the top, and both orders
    // have to give the same result.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        (void)content_field_hash(**it);
    EXPECT_EQ(content_field_hash(fresh), content_field_hash(a));

    // The texts stop at the representation depth.
    const std::string repr = value_repr(Value(a));
    EXPECT_NE(repr.find(".."), std::string::npos);
    EXPECT_EQ(repr.find("leaf"), std::string::npos);
    EXPECT_LT(repr.size(), 100'000u);
    const std::string debug = element_debug_text(a);
    EXPECT_NE(debug.find(".."), std::string::npos);
    EXPECT_EQ(debug.find("leaf"), std::string::npos);
}

// A tree below the limit keeps its full texts.
TEST(DeepContent, ShallowTextsAreWhole)
{
    // The `..` in this text takes the place of the styled element's styles and does not mark a
    // cut. In the deep test it is therefore the missing "leaf" that proves the text was cut short.
    const Content c = nested(3, "leaf");
    EXPECT_EQ(value_repr(Value(c)), "sequence(styled(child: sequence([leaf]), ..))");
}

} // namespace deep
