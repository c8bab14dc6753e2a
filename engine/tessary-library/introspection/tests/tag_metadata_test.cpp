// tag_metadata_test.cpp - the metadata and tag elements, tags' identity, and labelling.
#include "tessary/introspection/metadata.hpp"
#include "tessary/introspection/tag.hpp"

#include "call_helper.hpp"
#include "page_fixtures.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

namespace tessary::introspection {
namespace {

namespace fnd = tessary::foundations;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::call;

// Feeds one tag to a fresh hasher, so the text depends on that tag alone. The two halves are
// printed in decimal with a colon between them, which keeps different pairs from giving the same
// text.
std::string hash_hex(const Tag& t)
{
    platform::memo::SipHasher h;
    tag_hash(h, t);
    auto v = h.finish128();
    return std::to_string(v.low) + ":" + std::to_string(v.high);
}

TEST(MetadataElem, ConstructsAndRejects)
{
    const fnd::Func metadata(MetadataElem::table);
    struct Case {
        const char* name;
        // Arguments are kept unevaluated; the constructor is called in the loop, under the case's
        // trace.
        ArgList args;
        const char* want;  // "ok" or the first error's text
        const char* hint;
    };
    // The value must be given by position. Passing it by name gets its own message and a hint on
    // how to correct the call, instead of the general complaint about an unexpected argument.
    const Case cases[] = {
        {"positional value", ArgList().pos(Value(fnd::Str("x"))), "ok", ""},
        {"no value", ArgList(), "missing argument: value", ""},
        {"value by name", ArgList().named("value", Value(1)), "the argument `value` is positional",
         "try removing `value:`"},
        {"two values", ArgList().pos(Value(1)).pos(Value(2)), "unexpected argument", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = call(metadata, c.args);
        if (std::string(c.want) == "ok") {
            ASSERT_TRUE(r.has_value());
            const fnd::Content content = r->as_content();
            EXPECT_TRUE(content.is(MetadataElem::table));
            // The expected "x" is fixed here because just one case succeeds; another "ok" case
            // would need its own expected value.
            EXPECT_EQ(fnd::content_fields<MetadataElem>(content).value.value.as_str().view(), "x");
            continue;
        }
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error()[0].message.str(), c.want);
        // An empty hint means that none is compared, not that the error must have none.
        if (*c.hint) {
            ASSERT_FALSE(r.error()[0].hints.empty());
            EXPECT_EQ(r.error()[0].hints[0].str(), c.hint);
        }
    }
    // Metadata must be locatable: a non-null capability is how an element type declares this.
    EXPECT_NE(MetadataElem::table.element_capability(fnd::Locatable::id), nullptr);
}

// Scripts cannot construct a tag, while tag_content_new can. The content it returns already counts
// as prepared.
TEST(TagElem, OnlyRealizationMakesIt)
{
    auto r = call(fnd::Func(TagElem::table), ArgList());
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error()[0].message.str(), "cannot be constructed manually");
    EXPECT_EQ(r.error()[0].span, fnd::testing::call_span);

    const fnd::Content tag = tag_content_new(Tag::end(testing::loc(1), {3, 4}, true));
    EXPECT_TRUE(fnd::content_is_prepared(tag));
    // A tag is transparent to labels but not locatable itself; the location it reports belongs to
    // the element it marks.
    EXPECT_NE(TagElem::table.element_capability(fnd::LabelTransparent::id), nullptr);
    EXPECT_EQ(TagElem::table.element_capability(fnd::Locatable::id), nullptr);
}

TEST(Tag, LocationHashAndFaults)
{
    const fnd::Content element = testing::located("a", 7);
    const Tag start = Tag::start(element, true);
    // An end tag has no element, so it is given the location and key directly. Using 7 for both
    // lets the next checks show that the two kinds report the same place.
    const Tag end = Tag::end(testing::loc(7), {1, 2}, true);
    EXPECT_EQ(tag_location(start), testing::loc(7));
    EXPECT_EQ(tag_location(end), testing::loc(7));
    // A start tag reads its location from its element. This metadata was never given one, which is
    // treated as an internal fault and not as an ordinary error.
    EXPECT_THROW((void)tag_location(Tag::start(metadata_new(Value(1)), true)), utils::InternalFault);

    // Every part of a tag reaches its hash.
    const Tag variants[] = {Tag::end(testing::loc(8), {1, 2}, true), Tag::end(testing::loc(7), {1, 3}, true),
                            Tag::end(testing::loc(7), {1, 2}, false), Tag::end(testing::loc(7), {1, 2}, true, true),
                            start};
    // Each end variant differs from the reference tag in one part: location 8 instead of 7, key
    // {1, 3} instead of {1, 2}, or one of the two flags. The start tag has the same location but
    // is of the other kind. Equality and hash must both notice each difference.
    for (const Tag& v : variants) {
        EXPECT_NE(hash_hex(v), hash_hex(end)) << tag_debug(v);
        EXPECT_FALSE(tag_equal(v, end)) << tag_debug(v);
    }
    // The counterpart: a separately built tag with equal parts must hash the same, so nothing such
    // as an address may enter the hash.
    EXPECT_EQ(hash_hex(Tag::end(testing::loc(7), {1, 2}, true)), hash_hex(end));
    EXPECT_TRUE(tag_debug(start).starts_with("Start("));
    EXPECT_TRUE(tag_debug(end).starts_with("End("));
}

TEST(ContentLabelled, ChangesOnlyTheLabelledCopy)
{
    const fnd::Content shared = metadata_new(Value(1));
    const fnd::Content first = content_labelled(shared, *fnd::label_new("a"));
    // Labels content that already has a label. The checks below look at all three: the source
    // stays unlabelled, and the first copy keeps "a" although the second was made from it.
    const fnd::Content second = content_labelled(first, *fnd::label_new("b"));
    EXPECT_FALSE(shared.label().has_value());
    EXPECT_EQ(fnd::label_name(*first.label()), "a");
    EXPECT_EQ(fnd::label_name(*second.label()), "b");  // the last label wins
}

} // namespace
} // namespace tessary::introspection
