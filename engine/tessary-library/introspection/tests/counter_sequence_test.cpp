// counter_sequence_test.cpp - counters over hand-built laid-out documents: element
// counters, the page counter with its updates and moves, string counters, both, final,
// failing changes and the running page number.
#include "tessary/introspection/counter_sequence.hpp"

#include "call_helper.hpp"
#include "page_fixtures.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/introspection/counter_update.hpp"

#include <gtest/gtest.h>

namespace tessary::introspection {
namespace {

using namespace testing;
namespace fnd = tessary::foundations;
using Numbers = std::vector<std::uint64_t>;

// A numbered element of a level, like a heading: it steps its counter at its level, or
// not at all when unnumbered (level 0 here).
struct LevelElem {
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        std::int64_t level = 1;
        // The field list names one field, level, and the table built from Fields takes it from
        // here.
        static constexpr auto members = std::tuple{fnd::FieldMember<Fields, std::int64_t>{"level", &Fields::level}};
    };
    static constexpr std::string_view debug_name = "LevelElem";
    static const fnd::ElementTable table;
};

// Turns an element into its counter change. Level 0 gives no change, and the sequence then still
// records a stop with the old numbers; level 2 gives a step at level 2. The cast to size_t expects
// a level of zero or more, since a negative one would wrap to a huge level.
std::optional<CounterChange> level_step(const fnd::Content& c)
{
    const std::int64_t level = fnd::content_fields<LevelElem>(c).level;
    if (level == 0)
        return std::nullopt;
    return CounterChange::step(static_cast<std::size_t>(level));
}

// Looks up a capability by id and returns null for an id other than these two. Both tables are
// function statics, so the pointers handed out stay valid after the call.
const void* level_caps(fnd::CapabilityId id)
{
    static const fnd::MarkerOps locatable;
    static const CounterStepOps step{&level_step};
    if (id == fnd::Locatable::id)
        return &locatable;
    return id == fnd::CounterStep::id ? &step : nullptr;
}

constexpr fnd::ElementTable level_table()
{
    fnd::ElementTable t = fnd::element_table<LevelElem>("level-elem", "Level", "", {});
    // The generic table is built first and its capability hook replaced afterwards; without this
    // line the element would not offer level_step to the counters.
    t.element_capability = &level_caps;
    return t;
}
// Must stay above the subject `levels`: objects at namespace scope in one file are initialised
// from top to bottom, and that selector is built from this table.
const fnd::ElementTable LevelElem::table = level_table();

// One span shared by the elements and updates here, so that a failure can be checked to point at
// the element that caused it and not at the call.
const syntax::Span element_span = *syntax::Span::from_number(*syntax::FileId::from_raw(2), 77);

fnd::Content with_location(fnd::Content c, std::uint64_t n)
{
    // Locations are assigned by hand. A test asks for a counter at loc(n) with the same n, so the
    // numbers within one document have to differ.
    fnd::content_set_location(c, loc(n));
    return c;
}
fnd::Content level(std::int64_t l, std::uint64_t n)
{
    fnd::Content c = fnd::content_new<LevelElem>({.level = l});
    c.set_span(element_span);
    return with_location(std::move(c), n);
}
// An update aimed at the page counter, as opposed to one built with `levels` or with a string
// subject.
fnd::Content page_update(CounterChange change, std::uint64_t n)
{
    return with_location(counter_update_new(CounterSubject::page(), std::move(change), element_span), n);
}
fnd::Content marker(std::uint64_t n) { return located("m", n); }

// Fails with "boom" at element_span whatever the counter holds; the failure tests compare the
// message, and FailuresReachEveryQuestion the span too.
diag::SourceResult<fnd::Value> fail_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    (void)args.take();
    return std::unexpected(diag::error_at(element_span, "boom"));
}
const fnd::FuncTable fail_fn{"fail", "Fail", "", {}, {}, nullptr, &fail_impl};

// A laid-out document: pages of start tags, in order.
struct Doc {
    // Frames are held through pointers because the page views keep raw addresses of them. Growing
    // the vector moves the pointers but leaves the frames where they are.
    std::vector<std::unique_ptr<TestFrame>> frames;
    LayoutIndex index;

    // Each inner list becomes one page, so {{a, b}, {c}} is a on page 1 before b, and c on page 2.
    explicit Doc(std::vector<std::vector<fnd::Content>> pages)
    {
        std::vector<PageView> views;
        for (auto& elements : pages) {
            auto& frame = frames.emplace_back(std::make_unique<TestFrame>());
            for (auto& e : elements)
                frame->start(e);
            views.push_back({frame.get(), std::nullopt, fnd::content_empty()});
        }
        // The index is built once, after the last page has its view, since a location may be asked
        // for on a later page than the first.
        index = introspect_pages(views);
    }
};

// Copies the numbers into a plain vector, which can be compared with a braced list and outlives
// the state it came from.
Numbers counter_sequence_numbers_of(const CounterState& s) { return {s.numbers().begin(), s.numbers().end()}; }

// The context a counter call needs, located at loc(1). Members are initialised in the order they
// are declared, so sink and route must come before the engine built from them.
struct Engine {
    foundations::Sink sink;
    diag::RecursionTrack route;
    fnd::ContextInfo context{loc(1), std::nullopt};
    fnd::EngineContext engine{sink, route};
    // The engine points at a member of this same object, so an Engine has to be used where it was
    // built; a copy would still point at the context of the first one.
    Engine() { engine.context = &context; }
};

// Matches LevelElem by its table without field filters, so elements of every level feed the same
// counter.
const CounterSubject levels = CounterSubject::selector(fnd::Selector::elem(LevelElem::table));

TEST(CounterSequence, ElementCounters)
{
    Engine e;
    struct Case {
        const char* name;
        std::vector<std::vector<fnd::Content>> pages;
        // The numbers after each stop, led by the state before the first element, {0} for this
        // counter.
        std::vector<Numbers> stops;
        std::uint64_t at;  // a location
        Numbers want_at;
    };
    // In the row of levels 1, 2, 2, 1 the counter goes {0}, {1}, {1, 1}, {1, 2}, and the last step
    // at level 1 drops the second number and gives {2}. Reading at location 3 gives {1, 2}, so an
    // element's own step is included. A marker makes no stop of its own: location 9, ahead of the
    // first heading, reads {0}.
    const Case cases[] = {
        {"three headings", {{marker(9), level(1, 1), level(1, 2)}, {level(1, 3)}}, {{0}, {1}, {2}, {3}}, 2, {2}},
        {"before the first heading", {{marker(9), level(1, 1)}}, {{0}, {1}}, 9, {0}},
        {"levels 1, 2, 2, 1", {{level(1, 1), level(2, 2), level(2, 3), level(1, 4)}},
         {{0}, {1}, {1, 1}, {1, 2}, {2}}, 3, {1, 2}},
        {"an unnumbered element is a stop without a change", {{level(1, 1), level(0, 2), level(1, 3)}},
         {{0}, {1}, {1}, {2}}, 2, {1}},
        {"an update of the element counter joins in",
         {{level(1, 1), with_location(counter_update_new(levels, CounterChange::set({7}), element_span), 2),
           level(1, 3)}},
         {{0}, {1}, {7}, {8}}, 3, {8}},
        {"an unknown location reads the end", {{level(1, 1), level(1, 2)}}, {{0}, {1}, {2}}, 99, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc(c.pages);
        const LayoutIndexHandle handle(doc.index);
        auto sequence = counter_sequence(levels, e.engine, handle);
        // An assertion that leaves the test, because the loop below dereferences the result and a
        // failed one holds no sequence.
        ASSERT_TRUE(sequence);
        std::vector<Numbers> stops;
        for (const CounterStop& s : *sequence)
            stops.push_back(counter_sequence_numbers_of(s.numbers));
        // Comparing the whole list also catches a stop too many or too few, which a read at a
        // single location could miss.
        EXPECT_EQ(stops, c.stops);
        auto at = counter_at_location(levels, e.engine, handle, loc(c.at));
        ASSERT_TRUE(at);
        EXPECT_EQ(counter_sequence_numbers_of(*at), c.want_at);
        // Asked again in the same round, the memoised sequence is shared.
        EXPECT_TRUE(counter_sequence(levels, e.engine, handle)->shares_buffer_with(*sequence));
    }
}

TEST(CounterSequence, PageCounterAndOthers)
{
    Engine e;
    const CounterSubject page = CounterSubject::page();
    const CounterSubject named = CounterSubject::str(fnd::Str("x"));
    // Picks the function under test. Final takes no location of an element, so its rows carry 0 in
    // `at`, which is then unused.
    enum class Ask { At, Both, Final };
    struct Case {
        const char* name;
        CounterSubject subject;
        std::vector<std::vector<fnd::Content>> pages;
        Ask ask;
        std::uint64_t at;
        Numbers want;
    };
    // Marker n stands alone on page n, so location 3 means page 3.
    const std::vector<std::vector<fnd::Content>> five = {{marker(1)}, {marker(2)}, {marker(3)}, {marker(4)}, {marker(5)}};
    // Page breaks step the page counter: set to 10 on page 2, it is 11 on page 3 and 12 on page 4.
    // A step on page 1 makes it 2, and the break to page 2 makes it 3. Asking for both gives the
    // first number at the place and the first at the end, so {2, 5} and {4, 1} come out as {2, 4}.
    // String counters ignore page breaks and stay at 0 without updates.
    const Case cases[] = {
        {"page 3 of 5", page, five, Ask::At, 3, {3}},
        {"the final page", page, five, Ask::Final, 0, {5}},
        {"both on page 3 of 5", page, five, Ask::Both, 3, {3, 5}},
        {"set to 10 on page 2, asked on page 4", page,
         {{marker(1)}, {page_update(CounterChange::set({10}), 2)}, {marker(3)}, {marker(4)}}, Ask::At, 4, {12}},
        {"set to (3, 2) is cut to one number", page, {{page_update(CounterChange::set({3, 2}), 1), marker(2)}}, Ask::At, 2,
         {3}},
        {"a step of the page counter", page, {{page_update(CounterChange::step(1), 1)}, {marker(2)}}, Ask::Final, 0, {3}},
        {"a string counter without updates", named, five, Ask::At, 3, {0}},
        {"a string counter's end", named, five, Ask::Final, 0, {0}},
        {"both of a counter with levels",
         CounterSubject::str(fnd::Str("y")),
         {{with_location(counter_update_new(CounterSubject::str(fnd::Str("y")), CounterChange::set({2, 5}), element_span), 1),
           marker(2),
           with_location(counter_update_new(CounterSubject::str(fnd::Str("y")), CounterChange::set({4, 1}), element_span), 3)}},
         Ask::Both, 2, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc(c.pages);
        const LayoutIndexHandle handle(doc.index);
        diag::SourceResult<CounterState> got = c.ask == Ask::At   ? counter_at_location(c.subject, e.engine, handle, loc(c.at))
                                               : c.ask == Ask::Both ? counter_both_at_location(c.subject, e.engine, handle, loc(c.at))
                                                                    : counter_final_value(c.subject, e.engine, handle, e.context, fnd::testing::call_span);
        // The streamed message is evaluated only when the assertion fails, so error() is never
        // called on a result that holds a value.
        ASSERT_TRUE(got) << got.error()[0].message.str();
        EXPECT_EQ(counter_sequence_numbers_of(*got), c.want);
    }
}

TEST(CounterSequence, AnUpdateMovedBeforeItsPageDoesNotStep)
{
    // The update sits on page 1 but is filed after an element of page 2.
    TestFrame p1, p2;
    // The 2 given to the group is the location number of the marker on page 2, while the update
    // inside has location 3 and is laid out on page 1.
    p1.group(at(0, 0), {}, 2).start(page_update(CounterChange::set({1}), 3));
    p2.start(marker(2));
    const PageView pages[] = {{&p1, std::nullopt, fnd::content_empty()}, {&p2, std::nullopt, fnd::content_empty()}};
    const LayoutIndex index = introspect_pages(pages);
    Engine e;
    auto sequence = counter_sequence(CounterSubject::page(), e.engine, LayoutIndexHandle(index));
    ASSERT_TRUE(sequence);
    // One stop for the start and one for the update; the marker adds none.
    ASSERT_EQ(sequence->size(), 2u);
    // The stop keeps the page the update is laid out on, even though page 2 was already reached in
    // document order.
    EXPECT_EQ((*sequence)[1].page, 1u);
    EXPECT_EQ(counter_sequence_numbers_of((*sequence)[1].numbers), Numbers{1});
}

// Each counter's reads use its own selector, also with more counters read in turn than
// a thread keeps the selectors of: counter i is stepped i + 1 times, so a read that
// counted another counter's updates would stop at the wrong place.
TEST(CounterSequence, ManyCountersReadInTurnEachCountTheirOwn)
{
    constexpr std::size_t counters = 12;
    std::vector<fnd::Content> page;
    // Runs on across the counters, so that no two updates on the page share a location.
    std::uint64_t next = 1;
    for (std::size_t i = 0; i < counters; ++i) {
        const CounterSubject subject = CounterSubject::str(fnd::Str("c" + std::to_string(i)));
        // Counter 0 gets one update and counter 11 gets twelve, 78 in all, which leaves location
        // 79 for the marker.
        for (std::size_t k = 0; k <= i; ++k)
            page.push_back(with_location(counter_update_new(subject, CounterChange::step(1), element_span), next++));
    }
    const std::uint64_t end = next;
    page.push_back(marker(end));
    Doc doc({page});
    Engine e;
    const LayoutIndexHandle handle(doc.index);
    // The second round asks for each counter again after the other eleven have been read in
    // between.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < counters; ++i) {
            SCOPED_TRACE("counter " + std::to_string(i) + ", round " + std::to_string(round));
            const CounterSubject subject = CounterSubject::str(fnd::Str("c" + std::to_string(i)));
            auto at = counter_at_location(subject, e.engine, handle, loc(end));
            ASSERT_TRUE(at);
            // The marker follows all the updates, so counter i has taken all of its own steps
            // there: 1 for counter 0, 12 for counter 11.
            EXPECT_EQ(counter_sequence_numbers_of(*at), Numbers{i + 1});
        }
}

TEST(CounterSequence, FailuresReachEveryQuestion)
{
    Engine e;
    struct Case {
        const char* name;
        CounterSubject subject;
        // The element that fails. It is placed ahead of marker(2), so a question asked at the
        // marker has to pass over it.
        fnd::Content element;
        const char* error;
    };
    // The first row fails while an update function runs, the second while an element's own step of
    // level 1001 is applied.
    const Case cases[] = {
        {"a failing update function", levels,
         with_location(counter_update_new(levels, CounterChange::func(fnd::Func(fail_fn)), element_span), 1), "boom"},
        {"an element deeper than any counter goes", levels, level(1001, 1), "number too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc({{c.element, marker(2)}});
        const LayoutIndexHandle handle(doc.index);
        // The three questions share one document and handle, so the later ones also show that a
        // failure is reported again when the same counter is asked anew.
        const diag::SourceResult<CounterState> answers[] = {
            counter_at_location(c.subject, e.engine, handle, loc(2)),
            counter_both_at_location(c.subject, e.engine, handle, loc(2)),
            counter_final_value(c.subject, e.engine, handle, e.context, fnd::testing::call_span),
        };
        for (const auto& a : answers) {
            ASSERT_FALSE(a);
            EXPECT_EQ(a.error()[0].message.str(), c.error);
            // The failure is placed at the element, also for the final value, which was given a
            // call span of its own.
            EXPECT_EQ(a.error()[0].span, element_span);
        }
    }

    // The end of a counter needs a context.
    Doc doc({{level(1, 1)}});
    // Built empty, unlike the context in Engine, which has a location.
    const fnd::ContextInfo none;
    auto final = counter_final_value(levels, e.engine, LayoutIndexHandle(doc.index), none, fnd::testing::call_span);
    ASSERT_FALSE(final);
    EXPECT_EQ(final.error()[0].message.str(), "can only be used when context is known");
    // The count is asserted first because the lines below index into the hints.
    ASSERT_EQ(final.error()[0].hints.size(), 2u);
    EXPECT_EQ(final.error()[0].hints[0].str(), "try wrapping this in a `context` expression");
    EXPECT_EQ(final.error()[0].hints[1].str(), "the `context` expression should wrap everything that depends on this function");
    // Here the call itself is at fault, so the error carries the span passed with the call.
    EXPECT_EQ(final.error()[0].span, fnd::testing::call_span);
}

TEST(PageCounterVisit, AppliesThePagesUpdates)
{
    Engine e;
    struct Case {
        const char* name;
        std::vector<CounterChange> changes;  // placed in a nested group
        // The logical page number after the visit, which starts at 4. It is checked for failing
        // rows too.
        std::uint64_t want;
        const char* error;
    };
    // Set to 10 and then stepped gives 11, so changes apply in order. An empty state has no first
    // number and reads as 1. The failing function ends the visit before the set to 9, which leaves
    // the number at 4.
    const Case cases[] = {
        {"no updates", {}, 4, ""},
        {"set", {CounterChange::set({10})}, 10, ""},
        {"set then step", {CounterChange::set({10}), CounterChange::step(1)}, 11, ""},
        {"an empty set reads 1", {CounterChange::set(CounterState{})}, 1, ""},
        {"a failing function stops", {CounterChange::func(fnd::Func(fail_fn)), CounterChange::set({9})}, 4, "boom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFrame frame;
        // An update of another counter, which the visit must pass over; if it were counted, the
        // row without updates would read 50 instead of 4.
        frame.start(with_location(counter_update_new(CounterSubject::str(fnd::Str("x")), CounterChange::set({50}),
                                                     element_span), 1));
        // The page's updates go one level down, so they are found only if the visit descends into
        // groups.
        TestFrame& inner = frame.group(at(0, 0));
        std::uint64_t n = 10;
        for (const auto& change : c.changes)
            inner.start(page_update(change, n++));
        RunningPageNumber running{4, 4};
        auto r = page_counter_visit(running, e.engine, frame);
        // One comparison covers both outcomes: a success reads as the empty text, and error() is
        // touched only when there is one.
        EXPECT_EQ(r ? "" : r.error()[0].message.str(), c.error);
        EXPECT_EQ(running.logical, c.want);
    }
}

} // namespace
} // namespace tessary::introspection
