// layout_index_handle_test.cpp - questions recorded through the handle, replayed against
// the next round's index, and memoised work reused or recomputed by them.
#include "tessary/introspection/layout_index_handle.hpp"

#include "page_fixtures.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"

#include "platform/memo/cache.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tessary::introspection {
namespace {

using namespace testing;
namespace fnd = tessary::foundations;
using fnd::Selector;

// Two rounds of one document: in the second, Y has moved from page 1 to page 2, behind
// X, and Z to another point; the page count stays 2.
struct Rounds {
    // The page frames of the first round are a1 and a2, those of the second b1 and b2. They are
    // filled before build reads them through the pointers in its page views.
    TestFrame a1, a2, b1, b2;
    LayoutIndex first, second;

    static LayoutIndex build(TestFrame& p1, TestFrame& p2)
    {
        // Page 1 is numbered and page 2 is not, so an element that changes page changes its
        // numbering too. Both supplements are empty and therefore stay equal after a move.
        const PageView pages[] = {{&p1, RefNumbering(*model::parse_numbering_pattern("1")), fnd::content_empty()},
                                  {&p2, std::nullopt, fnd::content_empty()}};
        return introspect_pages(pages);
    }

    Rounds()
    {
        // X, Y and Z have the locations 1, 2 and 3 in both rounds. Their order is X, Y, Z both
        // times, although Y changes page, so answers that depend on order or count stay the same
        // while places differ.
        a1.start(located("X", 1, "x")).start(located("Y", 2), at(0, 10));
        a2.start(located("Z", 3), at(5, 5));
        b1.start(located("X", 1, "x"));
        b2.start(located("Y", 2)).start(located("Z", 3), at(5, 50));
        first = build(a1, a2);
        second = build(b1, b2);
    }
};

TEST(LayoutIndexHandle, RecordsAndReplays)
{
    Rounds r;
    const Selector all = Selector::elem(MetadataElem::table);
    struct Case {
        const char* name;
        // Asks one question and drops the answer; what matters is the record it leaves in the
        // constraint.
        std::function<void(const LayoutIndexHandle&)> ask;
        bool holds;  // in the second round
    };
    // A record holds when asking again gives an equal answer, whatever else changed. Y's page goes
    // from 1 to 2 and fails, but the count up to and including Y is 2 in both rounds. Z stays on
    // page 2 yet moves from (5, 5) to (5, 50), so its position fails. An error is an answer as
    // well: three elements make query_unique fail with the same text twice.
    const Case cases[] = {
        {"page of an element that stayed", [](auto& h) { (void)h.page(loc(1)); }, true},
        {"page of an element that moved", [](auto& h) { (void)h.page(loc(2)); }, false},
        {"position of an element that moved on its page", [](auto& h) { (void)h.position(loc(3)); }, false},
        {"the page count", [](auto& h) { (void)h.pages(); }, true},
        {"the same elements in the same order", [&](auto& h) { (void)h.query(all); }, true},
        {"a failing unique query fails alike", [&](auto& h) { (void)h.query_unique(all); }, true},
        {"a label", [](auto& h) { (void)h.query_label(*fnd::label_new("x")); }, true},
        {"the first element", [&](auto& h) { (void)h.query_first(all); }, true},
        {"a count before", [&](auto& h) { (void)h.query_count_before(all, loc(2)); }, true},
        {"the numbering of a page that changed", [](auto& h) { (void)h.page_numbering(loc(2)); }, false},
        {"the supplement", [](auto& h) { (void)h.page_supplement(loc(2)); }, true},
        {"an anchor", [](auto& h) { (void)h.find_anchor(loc(2)); }, true},
        {"a key never recorded", [](auto& h) { (void)h.resolve_key({9, 9}, loc(1)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh constraint for each case keeps the records apart. The handle keeps a pointer to
        // it, so the constraint is declared first and outlives the handle.
        LayoutIndexConstraint constraint;
        const LayoutIndexHandle handle(r.first, &constraint);
        c.ask(handle);
        c.ask(handle);  // a repeated question is kept once
        const auto records = constraint.take();
        ASSERT_EQ(records.size(), 1u);
        // Replaying against the index that gave the answers must hold in every case; otherwise a
        // mismatch with the second round would prove nothing.
        EXPECT_TRUE(platform::memo::records_hold<LayoutIndexTracking>(records, r.first));
        EXPECT_EQ(platform::memo::records_hold<LayoutIndexTracking>(records, r.second), c.holds);
    }
    // Without a constraint the handle only answers.
    const LayoutIndexHandle plain(r.first);
    EXPECT_EQ(plain.page(loc(3)), 2u);
    EXPECT_FALSE(plain.tracked().recording());
}

// The kinds share their argument fields: questions that differ in their kind or in any
// argument are kept apart, each once, and each replays as it was asked.
TEST(LayoutIndexHandle, DifferentQuestionsAreDifferentRecords)
{
    Rounds r;
    const Selector all = Selector::elem(MetadataElem::table);
    const Selector labelled = Selector::label(*fnd::label_new("x"));
    // The list varies one thing at a time: page and position share a location but not a kind, the
    // resolve_key rows differ in key or base, and the last rows differ in end or selector. If a
    // comparison of records left out a field, two of them would merge and the count below would
    // drop.
    const std::function<void(const LayoutIndexHandle&)> questions[] = {
        [](auto& h) { (void)h.pages(); },
        [](auto& h) { (void)h.page(loc(1)); },
        [](auto& h) { (void)h.page(loc(2)); },
        [](auto& h) { (void)h.position(loc(1)); },
        [](auto& h) { (void)h.page_numbering(loc(1)); },
        [](auto& h) { (void)h.page_supplement(loc(1)); },
        [](auto& h) { (void)h.find_anchor(loc(1)); },
        [](auto& h) { (void)h.query_label(*fnd::label_new("x")); },
        [](auto& h) { (void)h.query_label(*fnd::label_new("w")); },
        [](auto& h) { (void)h.resolve_key({9, 9}, loc(1)); },
        [](auto& h) { (void)h.resolve_key({9, 9}, loc(2)); },
        [](auto& h) { (void)h.resolve_key({9, 8}, loc(1)); },
        [&](auto& h) { (void)h.query(all); },
        [&](auto& h) { (void)h.query(labelled); },
        [&](auto& h) { (void)h.query_first(all); },
        [&](auto& h) { (void)h.query_unique(all); },
        [&](auto& h) { (void)h.query_count_before(all, loc(1)); },
        [&](auto& h) { (void)h.query_count_before(all, loc(2)); },
        [&](auto& h) { (void)h.query_count_before(labelled, loc(2)); },
    };
    LayoutIndexConstraint constraint;
    const LayoutIndexHandle handle(r.first, &constraint);
    // The whole list is asked twice, so a repeated question does not follow straight after its
    // first asking. Finding it takes a look at all the earlier records, not just the last one.
    for (int round = 0; round < 2; ++round)
        for (const auto& ask : questions)
            ask(handle);
    const auto records = constraint.take();
    // Two rounds of 19 questions leave 19 records.
    EXPECT_EQ(records.size(), std::size(questions));
    EXPECT_TRUE(platform::memo::records_hold<LayoutIndexTracking>(records, r.first));
}

TEST(LayoutIndexHandle, MemoisedWorkFollowsTheIndex)
{
    Rounds r;
    // The key is made from the element number alone. The index is passed as the tracked input, so
    // whether a stored result serves another index is decided by replaying its records.
    platform::memo::Cache<platform::memo::HashKey, std::uint64_t, LayoutIndexTracking> cache;
    int runs = 0;
    auto page_of = [&](const LayoutIndex& index, std::uint64_t n) {
        return cache.call(platform::memo::Hash128{n, 0}, platform::memo::Tracked<LayoutIndexTracking>(index),
                          [&](platform::memo::Tracked<LayoutIndexTracking> tracked) {
                              // Counts real runs of the body. The question has to go through the
                              // tracked value given here: asking index directly would leave no
                              // record, and a later round would then reuse a stale page.
                              ++runs;
                              return LayoutIndexHandle(tracked).page(loc(n));
                          });
    };
    struct Step {
        const LayoutIndex* index;
        std::uint64_t element;
        std::uint64_t page;
        // A running total and not a count for this step, so the steps depend on their order. The
        // last one finds the record page(2) = 1, replays it against the second index, gets 2, and
        // runs the body a third time.
        int runs;  // after the step
    };
    const Step steps[] = {
        {&r.first, 1, 1, 1}, {&r.first, 1, 1, 1},   // asked again: reused
        {&r.second, 1, 1, 1},                        // X stayed on page 1: reused
        {&r.first, 2, 1, 2}, {&r.second, 2, 2, 3},  // Y moved: recomputed
    };
    for (const auto& s : steps) {
        // The call has to come before the check of runs, since it is what may raise it.
        EXPECT_EQ(page_of(*s.index, s.element), s.page);
        EXPECT_EQ(runs, s.runs);
    }
}

} // namespace
} // namespace tessary::introspection
