// outline_entries_test.cpp - an outline's entries from a hand-built document: depth,
// elements that opt out, elements that cannot be outlined, and document order.
#include "tessary/introspection/outline_entries.hpp"

#include "page_fixtures.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/introspection/reference_target.hpp"

#include <gtest/gtest.h>

namespace tessary::introspection {
namespace {

using namespace testing;
namespace fnd = tessary::foundations;

// A heading-like element: a level, and whether it wants to appear in outlines.
struct EntryElem {
    // The designators in entry() name only level and outlined, so by_name keeps its default. C++
    // wants designators in declaration order, so reordering these fields also means changing that
    // call.
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        std::int64_t level = 1;
        bool outlined = true;
        static constexpr auto members = std::tuple{fnd::FieldMember<Fields, std::int64_t>{"level", &Fields::level},
                                                   fnd::FieldMember<Fields, bool>{"outlined", &Fields::outlined}};
    };
    static constexpr std::string_view debug_name = "EntryElem";
    // Only declared here: the definition follows entry_table(), which needs EntryElem to be
    // complete.
    static const fnd::ElementTable table;
};

// Answers capability lookups for the element. Both tables are offered to reference_capabilities
// together with the requested id, and this is what makes an entry something an outline can be
// built from.
const void* entry_caps(fnd::CapabilityId id)
{
    // Both tables are static because callers receive a pointer and use it after this function has
    // returned.
    static const ReferenceTargetOps reference{};
    // The slots are filled by position. Only the fourth (does the element appear) and the fifth
    // (its level) have a function. The rest stay null, so a test that needs a supplement, counter
    // or numbering must fill them first.
    static const OutlineSourceOps outline{
        nullptr, nullptr, nullptr,
        [](const fnd::Content& c) { return fnd::content_fields<EntryElem>(c).outlined; },
        [](const fnd::Content& c) { return static_cast<std::size_t>(fnd::content_fields<EntryElem>(c).level); },
        nullptr, nullptr};
    return reference_capabilities(id, reference, outline);
}

// Takes the generic table for the element and sets its capability lookup to entry_caps. Without
// that step the selector would still find entries, but entry_caps would never be asked about them.
constexpr fnd::ElementTable entry_table()
{
    fnd::ElementTable t = fnd::element_table<EntryElem>("entry-elem", "Entry", "", {});
    t.element_capability = &entry_caps;
    return t;
}
const fnd::ElementTable EntryElem::table = entry_table();

// The number n becomes the low half of the location, which is how the test later tells which
// entries came back.
fnd::Content entry(std::int64_t level, std::uint64_t n, bool outlined = true)
{
    fnd::Content c = fnd::content_new<EntryElem>({.level = level, .outlined = outlined});
    fnd::content_set_location(c, loc(n));
    return c;
}

// A real span rather than a detached one, so the test can tell that errors and entries carry the
// span given to the query.
const syntax::Span outline_span = *syntax::Span::from_number(*syntax::FileId::from_raw(4), 9);

TEST(OutlineEntries, DepthOptOutsAndOrder)
{
    TestFrame frame;
    // Three outlined entries of levels 1, 2 and 3 at locations 1 to 3, then a level 1 entry at 4
    // that opts out, then metadata at 5, which lacks the outline capability.
    frame.start(entry(1, 1)).start(entry(2, 2)).start(entry(3, 3)).start(entry(1, 4, false)).start(located("meta", 5));
    const PageView pages[] = {{&frame, std::nullopt, fnd::content_empty()}};
    const LayoutIndex index = introspect_pages(pages);
    const LayoutIndexHandle handle(index);
    const fnd::Selector entries = fnd::Selector::elem(EntryElem::table);
    struct Case {
        const char* name;
        fnd::Selector target;
        // No value means no limit; otherwise it is the deepest level that is still included.
        std::optional<std::size_t> depth;
        std::vector<std::uint64_t> want;  // locations
        // An empty text means the query must succeed; otherwise it is the exact message of the
        // first error.
        const char* error;
    };
    // Location 4 is in no expected list: its level would pass each depth, but it opts out. In the
    // last case one unsuitable element turns the whole result into an error, although locations 1
    // to 3 match as well.
    const Case cases[] = {
        {"no limit", entries, std::nullopt, {1, 2, 3}, ""},
        {"depth 2 leaves level 3 out", entries, 2, {1, 2}, ""},
        {"depth 1", entries, 1, {1}, ""},
        {"document order whatever the selector's order",
         fnd::Selector::or_({fnd::Selector::location(loc(3)), fnd::Selector::location(loc(1))}), std::nullopt, {1, 3}, ""},
        {"nothing matches", fnd::Selector::location(loc(99)), std::nullopt, {}, ""},
        {"an element without the capability", fnd::Selector::or_({entries, fnd::Selector::elem(MetadataElem::table)}),
         std::nullopt, {}, "cannot outline metadata"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = outline_entries_collect(outline_entries_query(c.target, c.depth, outline_span, handle));
        if (*c.error) {
            // Must stop the test here, since the next lines read the error.
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error()[0].message.str(), c.error);
            EXPECT_EQ(got.error()[0].span, outline_span);
            continue;
        }
        ASSERT_TRUE(got);
        std::vector<std::uint64_t> locations;
        for (const OutlineEntry& e : *got) {
            // Undoes loc(n): the low half is the number the entry was built with.
            locations.push_back(e.element.location()->low);
            EXPECT_EQ(e.level, static_cast<std::size_t>(fnd::content_fields<EntryElem>(e.element).level));
            EXPECT_EQ(e.span, outline_span);
        }
        // Vectors compare in order, so this checks the sequence as well as the membership.
        EXPECT_EQ(locations, c.want);
    }
}

} // namespace
} // namespace tessary::introspection
