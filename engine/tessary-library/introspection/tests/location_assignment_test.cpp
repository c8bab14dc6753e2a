// location_assignment_test.cpp - locations derived from sources, splitters and links.
#include "tessary/introspection/location_assignment.hpp"

#include "page_fixtures.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace tessary::introspection {
namespace {

using namespace testing;
namespace fnd = tessary::foundations;
using platform::memo::Hash128;

const Hash128 location_assignment_heading{10, 0};
const Hash128 para{11, 0};

// One round's walk: a document source split into two sections (both with the key
// `para`), each holding two headings and a paragraph.
std::vector<fnd::Location> assign(const LayoutIndex& index, Hash128 root)
{
    const LayoutIndexHandle handle(index);
    std::vector<fnd::Location> out;
    LocationSplitter top(LocationSource{root, nullptr});
    for (int section = 0; section < 2; ++section) {
        const LocationSource inner = top.next(para);
        const LocationLink link = LocationLink::to_source(platform::memo::Tracked<LocationSourceTracking>(inner));
        LocationSplitter below(LocationSource{Hash128{1, 2}, &link});
        for (Hash128 key : {location_assignment_heading, location_assignment_heading, para})
            out.push_back(below.next_location(handle, key));
    }
    return out;
}

TEST(LocationAssignment, EqualInEveryRoundAndDistinctWithin)
{
    const LayoutIndex empty = introspect_pages({});
    const auto first = assign(empty, {7, 7});
    const auto second = assign(empty, {7, 7});
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::set<fnd::Location>(first.begin(), first.end()).size(), first.size());
    // Another root changes every location below it.
    const auto moved = assign(empty, {8, 8});
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_NE(first[i], moved[i]);

    // Without an outer link only the local hash, the key and its count matter.
    LocationSplitter a(LocationSource{{3, 3}, nullptr});
    LocationSplitter b(LocationSource{{3, 3}, nullptr});
    const fnd::Location a0 = a.next_location(LayoutIndexHandle(empty), location_assignment_heading);
    (void)b.next_location(LayoutIndexHandle(empty), para);  // another key does not shift the count
    EXPECT_EQ(b.next_location(LayoutIndexHandle(empty), location_assignment_heading), a0);
    EXPECT_NE(a.next_location(LayoutIndexHandle(empty), location_assignment_heading), a0);
}

TEST(LocationAssignment, MeasurementsFindTheLaidOutElement)
{
    // The laid-out document holds A (key `heading`) and B after it, and C with `heading`.
    TestFrame page;
    page.start(located("A", 1)).end(1, location_assignment_heading).start(located("B", 2)).start(located("C", 3)).end(3, location_assignment_heading);
    const PageView pages[] = {{&page, std::nullopt, fnd::content_empty()}};
    const LayoutIndex index = introspect_pages(pages);

    struct Case {
        const char* name;
        std::uint64_t anchor;
        Hash128 key;
        std::uint64_t want;
    };
    const Case cases[] = {
        {"a known key at the anchor", 1, location_assignment_heading, 1},
        {"the nearest one after the anchor", 2, location_assignment_heading, 3},
        {"an unknown key takes the anchor", 2, para, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LocationLink link = LocationLink::measure(loc(c.anchor));
        LocationSplitter splitter(LocationSource{{5, 5}, &link});
        LayoutIndexConstraint constraint;
        EXPECT_EQ(splitter.next_location(LayoutIndexHandle(index, &constraint), c.key), loc(c.want));
        // The question is recorded, so memoised layout notices when the answer changes.
        auto records = constraint.take();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].call.kind, LayoutIndexCall::Kind::ResolveKey);
        // A source below a measurement resolves to the same anchor.
        EXPECT_EQ(location_source_resolve(splitter.next(c.key)).kind, LocationResolution::Kind::Measure);
    }
}

TEST(LocationAssignment, LinksResolveOnceAndRecordTheirSource)
{
    const LocationLink anchor = LocationLink::measure(loc(4));
    const LocationSource outer{{1, 1}, &anchor};
    platform::memo::Constraint<LocationSourceTracking> constraint;
    const LocationLink link = LocationLink::to_source(platform::memo::Tracked<LocationSourceTracking>(outer, &constraint));
    std::vector<std::thread> threads;
    std::vector<LocationResolution> seen(4);
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = link.resolve(); });
    for (auto& t : threads)
        t.join();
    for (const auto& s : seen)
        EXPECT_EQ(s, (LocationResolution{LocationResolution::Kind::Measure, {}, loc(4)}));
    const auto records = constraint.take();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(platform::memo::records_hold<LocationSourceTracking>(records, outer));
    const LocationSource elsewhere{{1, 1}, nullptr};
    EXPECT_FALSE(platform::memo::records_hold<LocationSourceTracking>(records, elsewhere));
}

} // namespace
} // namespace tessary::introspection
