// layout_index_test.cpp - the layout index built from hand-built pages, and its queries.
#include "tessary/introspection/layout_index.hpp"

#include "page_fixtures.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tessary::introspection {
namespace {

using namespace testing;
namespace fnd = tessary::foundations;
using fnd::Selector;

// key_a is put on indexed end tags and key_b on an unindexed one only, so any location found under
// key_b would mean that the indexed flag was ignored.
const platform::memo::Hash128 key_a{1, 1};
const platform::memo::Hash128 key_b{2, 2};

// Dereferences the result directly, so the name has to be one that label_new accepts.
fnd::Label lbl(std::string_view name) { return *fnd::label_new(name); }

// Page 1 holds A, B in a scaled group, C in a group that belongs after D (with F nested
// in a group that belongs after C), G filed under an element that never appears, and
// the unindexed H. Page 2 repeats A's start tag and holds D and E.
struct Document {
    TestFrame page1;
    TestFrame page2;
    // The views hold the addresses of page1 and page2 in this same object, so a Document is used
    // where it was built and not copied.
    std::vector<PageView> pages;

    Document()
    {
        page1.start(located("A", 1, "intro"), at(1, 2)).other();
        // The scale applies inside the group and the group's offset outside it: B at (5, 5)
        // becomes (10, 10), and adding (10, 20) gives (20, 30).
        page1.group(at(10, 20), layout::transform_scale_at(layout::Ratio{2}, layout::Ratio{2}, at(0, 0)))
            .start(located("B", 2, "dup"), at(5, 5));
        // The last argument is the element this group is filed after, here D on the next page.
        // Only the order changes: C keeps its place on page 1. F is nested one group deeper and
        // filed after C, and its offsets add up to (101, 1).
        TestFrame& c = page1.group(at(0, 0), {}, 4);
        c.start(located("C", 3), at(7, 7));
        c.group(at(100, 0), {}, 3).start(located("F", 6), at(1, 1));
        page1.group(at(0, 0), {}, 99).start(located("G", 7));
        // False marks a tag as not indexed, for both the start and the end of H. A's end tag
        // carries key_a and comes back on page 2, as its start tag does.
        page1.start(located("H", 8), {}, false).end(8, key_b, false).end(1, key_a);

        page2.start(located("A", 1, "intro"), at(50, 50)).start(located("D", 4, "dup"), at(3, 4));
        page2.start(located("E", 5)).end(1, key_a).end(4, key_a);

        // The pages differ in numbering and supplement so that tests can tell which page an answer
        // came from. The supplement has location 100 but lies in no frame, so it is not an entry.
        pages.push_back({&page1, RefNumbering(*model::parse_numbering_pattern("1")), fnd::content_empty()});
        pages.push_back({&page2, std::nullopt, located("supplement", 100)});
    }
};

// Joins the one-letter names in list order, so one string such as "ABDCFE" checks both the members
// and their order.
std::string names(const QueryResult& list)
{
    std::string out;
    for (const fnd::Content& c : list)
        out += name_of(c);
    return out;
}

TEST(LayoutIndexBuild, EntriesPositionsLabelsAndKeys)
{
    Document doc;
    const LayoutIndex index = introspect_pages(doc.pages);

    struct Want {
        const char* name;
        std::uint64_t page;
        double x, y;
    };
    // D's group brings C right after D, and C's own group brings F after C; the first
    // start tag of A gives its place; G (no parent) and H (unindexed) are absent.
    const Want want[] = {{"A", 1, 1, 2}, {"B", 1, 20, 30}, {"D", 2, 3, 4},
                         {"C", 1, 7, 7}, {"F", 1, 101, 1}, {"E", 2, 0, 0}};
    // Asserted before the loop, which reads entries by position and would run past the end of a
    // shorter list.
    ASSERT_EQ(index.entries().size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].name);
        const LocatedEntry& e = index.entries()[i];
        EXPECT_EQ(name_of(e.content), want[i].name);
        EXPECT_EQ(e.position, (Position{want[i].page, at(want[i].x, want[i].y)}));
        // entry_index is the inverse of the entry list: an element's location leads back to its
        // position there.
        EXPECT_EQ(index.entry_index(*e.content.location()), i);
    }
    EXPECT_EQ(index.page_count(), 2u);
    // Labels store positions in the entry list, in ascending order: B is entry 1 and D is entry 2.
    // A's label counts once although its start tag appears on both pages.
    EXPECT_EQ(std::vector<std::uint64_t>(index.label_indices(lbl("dup")).begin(), index.label_indices(lbl("dup")).end()),
              (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(index.label_indices(lbl("intro")).size(), 1u);
    // Every indexed end tag is kept, a repeated one too; the unindexed one leaves nothing.
    const auto keyed = index.locations_by_key(key_a);
    EXPECT_EQ(std::vector<fnd::Location>(keyed.begin(), keyed.end()), (std::vector<fnd::Location>{loc(1), loc(1), loc(4)}));
    EXPECT_TRUE(index.locations_by_key(key_b).empty());
    // An element that was dropped gives the same marker as one that never existed.
    EXPECT_EQ(index.entry_index(loc(7)), LayoutIndex::unknown);
    EXPECT_EQ(index.entry_index(loc(8)), LayoutIndex::unknown);
}

TEST(LayoutIndexBuild, NoPagesAndDeepNesting)
{
    const LayoutIndex empty = introspect_pages({});
    EXPECT_TRUE(empty.entries().empty());
    EXPECT_EQ(empty.page_count(), 0u);
    // page_count tells the true number, 0, while pages answers at least 1. The other questions
    // fall back too, to empty content and no numbering, instead of reading a first page that is
    // not there.
    EXPECT_EQ(empty.pages(), 1u);
    EXPECT_TRUE(fnd::content_equal(empty.page_supplement(loc(1)), fnd::content_empty()));
    EXPECT_FALSE(empty.page_numbering(loc(1)).has_value());

    // A chain of groups each filed under the element before it, and deeply nested frames:
    // both walks run on work lists, so neither needs a stack frame per level.
    constexpr std::uint64_t depth = 100000;
    TestFrame flat;
    flat.start(located("x", 0));
    // Added from the highest number down, so nearly every group comes before the element it is
    // filed under. The entries must still come out as 0, 1, 2 and so on, which takes following the
    // chain link by link.
    for (std::uint64_t i = depth; i >= 1; --i)
        flat.group(at(0, 0), {}, i - 1).start(located("x", i));
    TestFrame nested;
    TestFrame* inner = &nested;
    // Each frame moves its content one point to the right, so after 5000 levels the element sits
    // at x = 5000.
    for (int i = 0; i < 5000; ++i)
        inner = &inner->group(at(1, 0));
    inner->start(located("deep", depth + 1));
    const PageView pages[] = {{&flat, std::nullopt, fnd::content_empty()}, {&nested, std::nullopt, fnd::content_empty()}};
    const LayoutIndex index = introspect_pages(pages);
    // The chain holds the elements 0 to depth, which is depth + 1, and the nested page adds one
    // more.
    ASSERT_EQ(index.entries().size(), depth + 2);
    // Samples five places, 0 to 100000 in steps of 25000; there an element's number equals its
    // place in the entry list.
    for (std::uint64_t i = 0; i <= depth; i += depth / 4)
        EXPECT_EQ(index.entry_index(loc(i)), i);
    EXPECT_EQ(index.position(loc(depth + 1)), (Position{2, at(5000, 0)}));
}

Selector value_is(std::string_view name)
{
    fnd::FieldFilters filters;
    // The 0 is the index of the element's field to compare, the one that holds the name given to
    // located.
    filters.push_back({0, fnd::Value(fnd::Str(name))});
    return Selector::elem(MetadataElem::table, std::move(filters));
}

TEST(LayoutIndexQuery, EverySelectorKind)
{
    Document doc;
    const LayoutIndex index = introspect_pages(doc.pages);
    const Selector all = Selector::elem(MetadataElem::table);
    const Selector dup = Selector::label(lbl("dup"));
    auto at_loc = [](std::uint64_t n) { return Selector::location(loc(n)); };
    struct Case {
        const char* name;
        Selector selector;
        const char* want;
    };
    // The entries are A, B, D, C, F, E, so dup is entries 1 and 2. Before and after cut by place
    // in that list, even if the end is not in the base list: C is entry 3, so dup before C is both
    // and dup after C is empty. An end or start that matches nothing cuts nothing and gives the
    // whole base list. An and with no parts gives nothing, not everything.
    const Case cases[] = {
        {"element", all, "ABDCFE"},
        {"element with a field filter", value_is("B"), "B"},
        {"location", at_loc(4), "D"},
        {"unknown location", at_loc(99), ""},
        {"label", dup, "BD"},
        {"unknown label", Selector::label(lbl("nope")), ""},
        {"regex", *fnd::selector_text("A"), ""},
        {"capability", Selector::can(fnd::Locatable::id), ""},
        {"or without duplicates, in document order", Selector::or_({dup, at_loc(2), at_loc(1)}), "ABD"},
        {"and", Selector::and_({all, dup}), "BD"},
        {"and of nothing", Selector::and_({}), ""},
        {"and with an empty part", Selector::and_({dup, at_loc(99)}), ""},
        {"before, inclusive", Selector::before(all, at_loc(4), true), "ABD"},
        {"before, exclusive", Selector::before(all, at_loc(4), false), "AB"},
        {"before an unmatched end", Selector::before(all, at_loc(99), false), "ABDCFE"},
        {"before an end the list lacks", Selector::before(dup, at_loc(3), true), "BD"},
        {"after, inclusive", Selector::after(all, at_loc(4), true), "DCFE"},
        {"after, exclusive", Selector::after(all, at_loc(4), false), "CFE"},
        {"after an unmatched start", Selector::after(dup, at_loc(99), false), "BD"},
        {"after a start the list lacks", Selector::after(dup, at_loc(1), false), "BD"},
        {"after a start between", Selector::after(dup, at_loc(3), true), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(index.query(c.selector)), c.want);
        const auto first = index.query_first(c.selector);
        // query_first has to agree with the first member of the full result. For an empty result
        // substr gives an empty string, the same as no match.
        EXPECT_EQ(first ? name_of(*first) : "", std::string(c.want).substr(0, 1));
    }

    struct Count {
        Selector selector;
        std::uint64_t end;
        std::uint64_t want;
    };
    // The end itself is counted if the selector matches it: up to D there are A, B and D, which is
    // 3, and dup up to B is 1. An unknown end counts everything, 6.
    const Count counts[] = {{all, 4, 3}, {all, 99, 6}, {dup, 3, 2}, {dup, 2, 1}, {dup, 1, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(index.query_count_before(c.selector, loc(c.end)), c.want) << c.end;
}

TEST(LayoutIndexQuery, UniqueAndLabelErrors)
{
    Document doc;
    const LayoutIndex index = introspect_pages(doc.pages);
    struct Case {
        // Either the one element found or an error text; the checks at the end compare whichever
        // is there with the same want column.
        std::expected<fnd::Content, std::string> got;
        const char* want;  // a name, or the error text
    };
    // The wording follows the kind of selector: a label is named in the message, a location speaks
    // of an element and the rest of a selector. A label that cannot stand between angle brackets
    // is written as a label call instead.
    const Case cases[] = {
        {index.query_label(lbl("intro")), "A"},
        {index.query_label(lbl("dup")), "label <dup> occurs multiple times in the document"},
        {index.query_label(lbl("nope")), "label <nope> does not exist in the document"},
        {index.query_label(lbl("has space")), "label label(\"has space\") does not exist in the document"},
        {index.query_unique(Selector::label(lbl("dup"))), "label <dup> occurs multiple times in the document"},
        {index.query_unique(Selector::location(loc(5))), "E"},
        {index.query_unique(Selector::location(loc(99))), "element does not exist in the document"},
        {index.query_unique(value_is("C")), "C"},
        {index.query_unique(value_is("Z")), "selector does not match any element"},
        {index.query_unique(Selector::elem(MetadataElem::table)), "selector matches multiple elements"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got ? name_of(*c.got) : c.got.error(), c.want);
}

TEST(LayoutIndexQuery, PlacesAndUnknownLocations)
{
    Document doc;
    const LayoutIndex index = introspect_pages(doc.pages);
    EXPECT_EQ(index.pages(), 2u);
    EXPECT_EQ(index.page(loc(4)), 2u);
    // An unknown location is not an error: it is treated as the origin of page 1, and its
    // numbering is that of the first page.
    EXPECT_EQ(index.page(loc(99)), 1u);
    EXPECT_EQ(index.position(loc(2)), (Position{1, at(20, 30)}));
    EXPECT_EQ(index.position(loc(99)), (Position{1, at(0, 0)}));
    ASSERT_TRUE(index.page_numbering(loc(99)).has_value());  // the first page's
    // E is on page 2, which has no numbering, so this must not fall back to the first page the way
    // an unknown location does.
    EXPECT_FALSE(index.page_numbering(loc(5)).has_value());
    EXPECT_EQ(name_of(index.page_supplement(loc(5))), "supplement");
    EXPECT_FALSE(index.find_anchor(loc(1)).has_value());
}

TEST(LayoutIndexQuery, ResolveKeyFindsTheNearestAtOrAfterTheBase)
{
    Document doc;
    const LayoutIndex index = introspect_pages(doc.pages);
    struct Case {
        std::uint64_t base;
        std::optional<std::uint64_t> want;
    };
    // key_a's candidates: A (entry 0), A again, D (entry 2).
    const Case cases[] = {{1, 1}, {2, 4}, {4, 4}, {5, 1}, {99, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        auto got = index.resolve_key(key_a, loc(c.base));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, loc(*c.want));
    }
    EXPECT_FALSE(index.resolve_key(key_b, loc(1)).has_value());
}

TEST(LayoutIndexQuery, CacheSharesResultsWithinOneIndex)
{
    Document doc;
    const LayoutIndex index = introspect_pages(doc.pages);
    const Selector dup = Selector::label(lbl("dup"));
    const QueryResult first = index.query(dup);
    // Comparing buffers and not contents tells a cached result from one that was computed again
    // and came out equal.
    EXPECT_TRUE(index.query(dup).shares_buffer_with(first));
    // An equal selector built anew hits the same entry.
    EXPECT_TRUE(index.query(Selector::label(lbl("dup"))).shares_buffer_with(first));
    // Built from the same pages but with its own cache, so the result is equal in content and held
    // in a different buffer.
    const LayoutIndex other = introspect_pages(doc.pages);
    const QueryResult fresh = other.query(dup);
    EXPECT_FALSE(fresh.shares_buffer_with(first));
    EXPECT_EQ(names(fresh), "BD");
    // A copy of an index takes its cache along, and what either finds later the other
    // finds too; its anchors are its own.
    LayoutIndex copy(index);
    EXPECT_TRUE(copy.query(dup).shares_buffer_with(first));
    const Selector all = Selector::elem(MetadataElem::table);
    // The copy asks this selector first and the original afterwards. Sharing the buffer in that
    // direction shows that the two use one cache, not two that were equal at the time of copying.
    const QueryResult by_copy = copy.query(all);
    EXPECT_TRUE(index.query(all).shares_buffer_with(by_copy));
    // Set on the copy alone; the original must not see it, although the cache is common to both.
    copy.set_anchor(loc(1), "a");
    EXPECT_EQ(copy.find_anchor(loc(1)), "a");
    EXPECT_FALSE(index.find_anchor(loc(1)).has_value());
    // What an index is moved out of is the index of no pages.
    const LayoutIndex moved(std::move(copy));
    EXPECT_EQ(moved.find_anchor(loc(1)), "a");
    EXPECT_EQ(names(moved.query(all)), names(by_copy));
    // Reading copy after the move is intended here. It must have let go of the cache as well, or
    // the query for all would still return the six stored elements.
    EXPECT_EQ(copy.page_count(), 0u);
    EXPECT_TRUE(copy.query(all).empty());
    EXPECT_FALSE(copy.find_anchor(loc(1)).has_value());
}

TEST(LayoutIndexQuery, ThreadsShareOneIndex)
{
    Document doc;
    const LayoutIndex index = introspect_pages(doc.pages);
    const Selector all = Selector::elem(MetadataElem::table);
    const Selector dup = Selector::label(lbl("dup"));
    // Each selector is built from others, so the threads ask for different results that share
    // parts, such as dup and all, while the cache is still being filled.
    const Selector selectors[] = {Selector::or_({dup, Selector::location(loc(1))}), Selector::and_({all, dup}),
                                  Selector::before(all, Selector::location(loc(4)), true),
                                  Selector::after(all, Selector::location(loc(4)), false)};
    const char* want[] = {"ABD", "BD", "ABD", "CFE"};
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    // The number t is captured by value because the loop changes it; the rest is captured by
    // reference and stays alive because the threads are joined in this function.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // The threads start at different selectors and then rotate, so at any moment they
                // tend to ask different things. In 200 rounds each thread asks each selector 50
                // times.
                const std::size_t i = static_cast<std::size_t>((t + round) % 4);
                if (names(index.query(selectors[i])) != want[i])
                    ++wrong;
            }
        });
    // Mismatches are counted in an atomic and checked once, after every thread has ended, so the
    // total is final when it is read.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace tessary::introspection
