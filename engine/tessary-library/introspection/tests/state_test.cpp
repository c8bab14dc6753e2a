// state_test.cpp - states: their values over hand-built documents, failing update
// functions, and the type with its methods as scripts call them.
#include "tessary/introspection/state.hpp"

#include "context_call.hpp"
#include "page_fixtures.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/loading/memory_world.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <gtest/gtest.h>

namespace tessary::introspection {
namespace {

namespace fnd = tessary::foundations;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::outcome;
using testing::call_in;
using testing::Known;

// Marks errors and warnings raised by the update functions below.
const syntax::Span fn_span = *syntax::Span::from_number(*syntax::FileId::from_raw(3), 5);

// An update function receives the current value and returns the next one. TESSARY_TRY returns the
// error at once if the argument is missing or not an integer.
diag::SourceResult<Value> plus_one_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    std::int64_t x = TESSARY_TRY(args.expect<std::int64_t>("x"));
    return Value(x + 1);
}
const fnd::FuncTable plus_one{"plus-one", "", "", {}, {}, nullptr, &plus_one_impl};

// Takes the current value, then fails whatever it was.
diag::SourceResult<Value> state_fail_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    (void)args.take();
    return std::unexpected(diag::error_at(fn_span, "boom"));
}
const fnd::FuncTable state_fail_fn{"fail", "", "", {}, {}, nullptr, &state_fail_impl};

// Warns, and gives the number in the file "/n.txt"; counts its runs.
int from_file_runs = 0;
// Ignores the state's current value, so the result depends on the file alone: an initial 100 never
// shows in it.
diag::SourceResult<Value> from_file_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    (void)args.take();
    // Counted on entry, so a result that was reused without running the function leaves the number
    // as it was.
    ++from_file_runs;
    // Raised before the read, so it reaches the sink even if the file cannot be read.
    engine.sink.warn(diag::diagnostic_warning(fn_span, "read"));
    const auto id = *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/n.txt"));
    auto bytes = fnd::world_file(engine, id);
    if (!bytes)
        return std::unexpected(diag::error_at(fn_span, "unreadable"));
    // Only a file of exactly the one byte '2' gives 2; other content, including an empty file,
    // gives 1.
    const bool two = bytes->view().size() == 1 && bytes->view()[0] == '2';
    return Value(std::int64_t{two ? 2 : 1});
}
const fnd::FuncTable from_file{"from-file", "", "", {}, {}, nullptr, &from_file_impl};

// The kind says which member counts: Set uses the value and has no function, while func() below
// leaves the value at its default and fills the function.
StateUpdate state_set(Value v) { return StateUpdate{StateUpdate::Kind::Set, std::move(v), std::nullopt}; }
StateUpdate func(const fnd::FuncTable& f) { return StateUpdate{StateUpdate::Kind::Func, {}, fnd::Func(f, fn_span)}; }

// Placed updates of the key "s" at locations 10, 11, ...; markers at 1, 2, ... between.
struct StateDoc {
    // The index is built from this frame. Members are destroyed in reverse order, so the frame
    // declared first outlives the index.
    testing::TestFrame frame;
    LayoutIndex index;
    // An item without a value is a marker, a place to read from. For example {f, f, marker, f}
    // puts updates at 10, 11 and 12 and the marker at 1, between 11 and 12.
    explicit StateDoc(const std::vector<std::optional<StateUpdate>>& items)
    {
        std::uint64_t u = 10;
        std::uint64_t m = 1;
        for (const auto& item : items) {
            if (!item) {
                frame.start(testing::located("m", m++));
                continue;
            }
            // The State passed here has none as its initial value, whatever the test reads with.
            // Updates belong to a key, so states that differ only in their initial value see the
            // same ones.
            fnd::Content c = state_update_content(State{fnd::Str("s"), Value()}, *item, syntax::Span::detached());
            // Each update gets its own location, so the same update placed twice is two elements.
            fnd::content_set_location(c, testing::loc(u++));
            frame.start(c);
        }
        // This array ends with the constructor, while the index is read long afterwards.
        const PageView pages[] = {{&frame, std::nullopt, fnd::content_empty()}};
        index = introspect_pages(pages);
    }
};

TEST(StateSequence, ValuesInDocumentOrder)
{
    foundations::Sink sink;
    diag::RecursionTrack route;
    // No world is given here: none of the functions in this test reads a file.
    fnd::EngineContext engine{sink, route};
    const std::optional<StateUpdate> marker;
    struct Case {
        const char* name;
        Value init;
        std::vector<std::optional<StateUpdate>> items;
        // Where the value is read for want_at; want_final is the value once the whole document has
        // been applied.
        std::uint64_t at;  // a marker
        std::string want_at, want_final;
    };
    // For three plus-ones from 0, two come before the marker, so it reads 2 and the end reads 3.
    // Starting from 5 with one update on each side gives 6 and 7. A set discards what was there,
    // so the initial 5 leaves no trace.
    const Case cases[] = {
        {"no updates", Value(), {marker}, 1, "none", "none"},
        {"plus one three times", Value(0), {func(plus_one), func(plus_one), marker, func(plus_one)}, 1, "2", "3"},
        {"another initial value sees the same updates", Value(5), {func(plus_one), marker, func(plus_one)}, 1, "6", "7"},
        {"a set gives every state the same value", Value(5), {state_set(Value("x")), marker}, 1, "\"x\"", "\"x\""},
        {"an update placed twice counts twice", Value(0), {func(plus_one), func(plus_one), marker}, 1, "2", "2"},
        {"before every update", Value(0), {marker, state_set(Value(1))}, 1, "0", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StateDoc doc(c.items);
        const State state{fnd::Str("s"), c.init};
        const LayoutIndexHandle handle(doc.index);
        // Gives the value in effect at the marker: updates placed after it must not show.
        auto at = state_value_at(state, engine, handle, testing::loc(c.at));
        ASSERT_TRUE(at) << at.error()[0].message.str();
        EXPECT_EQ(fnd::value_repr(*at), c.want_at);
        // An unknown location reads the value after every update.
        auto end = state_value_at(state, engine, handle, testing::loc(999));
        ASSERT_TRUE(end);
        EXPECT_EQ(fnd::value_repr(*end), c.want_final);
        // Another key sees none of these updates.
        auto other = state_value_at(State{fnd::Str("t"), c.init}, engine, handle, testing::loc(999));
        // With no updates of its own, the key "t" keeps its initial value. The first operand
        // guards the dereference in the second.
        EXPECT_TRUE(other && fnd::ops_equal(*other, c.init));
    }

    // The updates are at 10 and 11 and the second one fails.
    StateDoc failing({func(plus_one), func(state_fail_fn), std::nullopt});
    // Location 10 lies before the failing update, yet reading there fails as well: the sequence is
    // computed as a whole, so one failing update spoils reads at every position tried here.
    for (std::uint64_t at : {1, 10, 999}) {
        auto r = state_value_at(State{fnd::Str("s"), Value(0)}, engine, LayoutIndexHandle(failing.index), testing::loc(at));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error()[0].message.str(), "boom");
    }
}

// A reused sequence gives its warnings to the sink that reuses it, and is computed again
// once a file its update functions read has changed.
TEST(StateSequence, ReuseReplaysWarningsAndFollowsFiles)
{
    // One world and one document serve all the rounds, so between rounds only the file's content
    // can change.
    loading::MemoryWorld world;
    StateDoc doc({func(from_file), std::nullopt});
    const State state{fnd::Str("s"), Value(100)};
    // The expected run counts are totals since this reset, not counts for each round.
    from_file_runs = 0;
    // Round one computes the sequence. Round two has the same content, so the total stays at 1.
    // Round three changes the file, so the function runs again, the total becomes 2 and the value
    // follows the file.
    const struct {
        const char* file;
        const char* want;
        int runs;
    } rounds[] = {{"1", "1", 1}, {"1", "1", 1}, {"2", "2", 2}};
    for (const auto& round : rounds) {
        // The file is added again even when its text is unchanged: replacing it with equal content
        // must not cause a new run.
        world.add_file("/n.txt", round.file);
        // A fresh sink in each round holds only that round's warnings. In round two the function
        // does not run, so the warning can only come from the stored result.
        fnd::Sink sink;
        diag::RecursionTrack route;
        fnd::EngineContext engine{sink, route, &world};
        auto value = state_value_at(state, engine, LayoutIndexHandle(doc.index), testing::loc(999));
        ASSERT_TRUE(value) << value.error()[0].message.str();
        EXPECT_EQ(fnd::value_repr(*value), round.want);
        EXPECT_EQ(from_file_runs, round.runs);
        // Exactly one: the warning is neither lost on reuse nor given twice when computed.
        ASSERT_EQ(sink.warnings().size(), 1u) << round.file;
        EXPECT_EQ(sink.warnings()[0].message.str(), "read");
    }
}

TEST(StateType, ConstructorMethodsAndTextForms)
{
    // Returns the result unchecked, so failing calls can go in the table as well. Where it is
    // dereferenced directly, the arguments are known to be good.
    auto make = [](ArgList args) { return fnd::testing::call(state_constructor, args); };
    const Value s = *make(ArgList().pos(Value("s")).pos(Value(0)));
    const fnd::Scope& scope = state_type().scope();
    // Methods are compared by position, so adding or moving one in the type means changing this
    // list.
    const char* order[] = {"get", "at", "final", "update"};
    // Stops the test on a different count, so that name_at is not asked for an entry that is
    // missing.
    ASSERT_EQ(scope.size(), std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(scope.name_at(i).view(), order[i]);
    auto m = [&](const char* name) { return fnd::testing::method(scope, name); };
    const std::string context_error = testing::context_error;
    struct Case {
        const char* name;
        // Filled while the table is built, so all calls have run before the first comparison.
        diag::SourceResult<Value> got;
        std::string want;
    };
    // What needs a context is what depends on the place or the document: get, final, and at with a
    // label, which has to be looked up. A location is already resolved, so at accepts it anywhere.
    // No context here contains updates, so successful reads give the initial 0.
    const Case cases[] = {
        {"constructor", make(ArgList().pos(Value("a\"b")).pos(Value(fnd::Array({Value(1), Value(2)})))),
         "ok: state(\"a\\\"b\", (1, 2))"},
        {"no initial value", make(ArgList().pos(Value("k"))), "ok: state(\"k\", none)"},
        {"no key", make(ArgList()), "error: missing argument: key"},
        {"a third argument", make(ArgList().pos(Value("k")).pos(Value(1)).pos(Value(2))), "error: unexpected argument"},
        {"init by name", make(ArgList().pos(Value("k")).named("init", Value(1))), "error: unexpected argument: init"},
        {"get in a context", call_in(Known::Location, m("get"), ArgList().pos(s)), "ok: 0"},
        {"get outside", call_in(Known::Nothing, m("get"), ArgList().pos(s)), context_error},
        {"at a location needs no context", call_in(Known::Nothing, m("at"), ArgList().pos(s).pos(fnd::location_value(testing::loc(3)))),
         "ok: 0"},
        {"at a label needs one", call_in(Known::Nothing, m("at"), ArgList().pos(s).pos(Value(*fnd::label_new("x")))), context_error},
        {"at a missing label", call_in(Known::Location, m("at"), ArgList().pos(s).pos(Value(*fnd::label_new("x")))),
         "error: label <x> does not exist in the document"},
        {"final outside", call_in(Known::Nothing, m("final"), ArgList().pos(s)), context_error},
        {"final", call_in(Known::Location, m("final"), ArgList().pos(s)), "ok: 0"},
        {"get of no state", call_in(Known::Location, m("get"), ArgList().pos(Value(1))), "error: expected state, found integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.got), c.want) << c.name;

    // While timing is on, get and at are bracketed by their scopes, on failure too.
    (void)utils::take_timing_events();
    // Earlier events were drained just before, and timing is on for two calls only: a get that
    // succeeds and an at that fails for want of a context.
    utils::set_timing_enabled(true);
    (void)call_in(Known::Location, m("get"), ArgList().pos(s));
    (void)call_in(Known::Nothing, m("at"), ArgList().pos(s).pos(Value(*fnd::label_new("x"))));
    // Switched off before the events are read, as the setting would otherwise stay on for later
    // tests.
    utils::set_timing_enabled(false);
    std::vector<std::string> events;
    // Other scopes may record events during these calls, so only names starting with "state." are
    // kept. A start becomes "+" and an end "-".
    for (const auto& e : utils::take_timing_events())
        if (std::string_view(e.name).starts_with("state."))
            events.push_back(std::string(e.name) + (e.kind == utils::TimingEventKind::Start ? "+" : "-"));
    EXPECT_EQ(events, (std::vector<std::string>{"state.get+", "state.get-", "state.at+", "state.at-"}));

    // Two states are equal when key and initial value both match; separately constructed objects
    // compare equal.
    EXPECT_TRUE(fnd::ops_equal(s, *make(ArgList().pos(Value("s")).pos(Value(0)))));
    EXPECT_FALSE(fnd::ops_equal(s, *make(ArgList().pos(Value("s")).pos(Value(1)))));
    EXPECT_FALSE(fnd::ops_equal(s, *make(ArgList().pos(Value("t")).pos(Value(0)))));

    // update needs no context and returns the invisible element.
    auto updated = call_in(Known::Nothing, m("update"), ArgList().pos(s).pos(Value(fnd::Func(plus_one))));
    ASSERT_TRUE(updated);
    // Held by value, so the checks below do not depend on what as_content returns.
    const fnd::Content element = updated->as_content();
    EXPECT_TRUE(element.is(StateUpdateElem::table));
    // A function argument is stored to be run later, when the state's value is worked out.
    EXPECT_EQ(fnd::content_fields<StateUpdateElem>(element).update.kind, StateUpdate::Kind::Func);
    // The element carries the span of the update call, which gives later errors a place to point
    // to.
    EXPECT_EQ(element.span(), fnd::testing::call_span);
    // An argument that is not a function becomes a Set update, as the debug text below shows.
    auto set_to = call_in(Known::Nothing, m("update"), ArgList().pos(s).pos(Value("x")));
    ASSERT_TRUE(set_to);
    EXPECT_EQ(fnd::element_debug_text(set_to->as_content()), "StateUpdateElem { key: \"s\", update: Set(\"x\") }");
    // Calling the element's own constructor is refused, so scripts get this element through
    // update.
    EXPECT_EQ(outcome(fnd::testing::call(fnd::Func(StateUpdateElem::table), ArgList())),
              "error: cannot be constructed manually");
}

} // namespace
} // namespace tessary::introspection
