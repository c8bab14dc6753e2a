/*
 * Checks when memo_layout_call runs its body and when it answers from a LayoutCache, using bodies
 * that count their own runs. A run counter changes only when the body executes, while the result
 * and the warnings must look the same to the caller either way. Each test keeps one cache across
 * its steps but gives every call a new engine, so the steps depend on their order and the sinks do
 * not mix.
 */
#include "tessary/layout/flow/memo_layout.hpp"

#include "tessary/diag/diagnostic.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace tessary;
using namespace tessary::layout::flow;
namespace fnd = tessary::foundations;

// Every lookup fails, so the layouts here cannot depend on a file; the object serves only as the
// host that the context needs for memoizing.
class NoFiles final : public fnd::World {
public:
    [[nodiscard]] std::expected<fnd::Bytes, diag::FileError> file(syntax::FileId) const override
    {
        return std::unexpected(diag::FileError::not_found({}));
    }
};

// The context refers to the three members above it, so it has to be declared last: members are
// initialized in declaration order.
struct MemoLayoutEngine {
    NoFiles world;
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext context{sink, route, &world};
};

// Moves the sink's contents out, so call it once per sink, after the layout.
std::size_t warnings(fnd::Sink& sink) { return fnd::sink_into_warnings(std::move(sink)).size(); }

// An entry that counts its runs, locates one element and warns once per run.
int counted(LayoutCache<int>& cache, fnd::EngineContext& engine, platform::memo::Hash128 key,
            const introspection::LocationSource& source, int& runs)
{
    return memo_layout_call(cache, key, engine, source, [&](fnd::EngineContext& inner, introspection::LocationSplitter& locator) {
        // The counter lies outside what the cache stores. A hit returns 42 without touching it,
        // which is how the tests tell a hit from a run.
        ++runs;
        (void)locator.next_location(introspection::introspector_of(inner), {5, 5});
        inner.sink.warn(diag::diagnostic_warning(syntax::Span::detached(), "from the body"));
        return 42;
    });
}

} // namespace

TEST(MemoLayout, HitsReplayWarningsAndMissOnAnotherSource)
{
    LayoutCache<int> cache;
    int runs = 0;
    const introspection::LocationSource here{{1, 1}, nullptr};
    const introspection::LocationSource there{{2, 2}, nullptr};
    struct Step {
        const char* name;
        platform::memo::Hash128 key;
        const introspection::LocationSource* source;
        int runs;  // after the call
    };
    // The expected runs add up over the steps because the cache and the counter are shared: 1,
    // still 1, then 2, then 3. Reordering the steps changes the numbers.
    const Step steps[] = {
        {"first call: a miss", {7, 7}, &here, 1},
        {"same key and source: a hit", {7, 7}, &here, 1},
        {"another key: a miss", {8, 8}, &here, 2},
        {"another location source: a miss (the body located an element)", {7, 7}, &there, 3},
    };
    for (const Step& step : steps) {
        // With a new sink for each step, the single warning expected below must come from that
        // step, even when the body did not run.
        MemoLayoutEngine engine;
        EXPECT_EQ(counted(cache, engine.context, step.key, *step.source, runs), 42) << step.name;
        EXPECT_EQ(runs, step.runs) << step.name;
        // Warned by the body, or replayed from the stored run.
        EXPECT_EQ(warnings(engine.sink), 1u) << step.name;
    }
}

TEST(MemoLayout, NestedEntriesForwardTheirCalls)
{
    LayoutCache<int> outer;
    LayoutCache<int> inner;
    int outer_runs = 0;
    int inner_runs = 0;
    const introspection::LocationSource root{{3, 3}, nullptr};
    const auto call = [&](fnd::EngineContext& engine) {
        return memo_layout_call(outer, {9, 9}, engine, root, [&](fnd::EngineContext& e, introspection::LocationSplitter& l) {
            ++outer_runs;
            // The inner call passes its warning to the outer entry's context, and the outer entry
            // adds one to its result: 42 + 1 = 43. On the second pass the outer hit answers alone,
            // so both counters stay at 1.
            return counted(inner, e, {10, 10}, l.next({1, 0}), inner_runs) + 1;
        });
    };
    for (int i = 0; i < 2; ++i) {
        MemoLayoutEngine engine;
        EXPECT_EQ(call(engine.context), 43);
        // The inner entry's warning reaches the caller on the outer hit as well.
        EXPECT_EQ(warnings(engine.sink), 1u) << i;
    }
    EXPECT_EQ(outer_runs, 1);
    EXPECT_EQ(inner_runs, 1);
    // Without a host nothing is memoized.
    fnd::Sink sink;
    diag::RecursionTrack route;
    // No world is passed here, so the body runs again and the counter goes from 1 to 2, although
    // this cache already holds a result.
    fnd::EngineContext bare{sink, route};
    EXPECT_EQ(counted(inner, bare, {10, 10}, root, inner_runs), 42);
    EXPECT_EQ(inner_runs, 2);
}

TEST(MemoLayout, TheRouteCountsOnlyThroughTheDepthChecksAsked)
{
    LayoutCache<bool> cache;
    int runs = 0;
    const introspection::LocationSource root{{4, 4}, nullptr};
    struct Step {
        const char* name;
        std::size_t depth;  // levels of the caller's route below its root
        int runs;           // after the call
        bool within;
    };
    // The cached bool is the answer of the depth check itself. Going from 1 to 40 levels leaves
    // that answer true and the entry valid; at 73 it turns false, so reusing the stored true would
    // be wrong and the body runs again.
    const Step steps[] = {
        {"first call: a miss", 1, 1, true},
        {"deeper, the check answering alike: a hit", 40, 1, true},
        {"at the layout limit the check fails: a miss", 73, 2, false},
    };
    for (const Step& step : steps) {
        NoFiles world;
        fnd::Sink sink;
        // Each track keeps a pointer to its parent. A deque leaves existing elements in place when
        // it grows at the end, whereas a vector could move them and leave those pointers dangling.
        std::deque<diag::RecursionTrack> levels(1);
        for (std::size_t i = 0; i < step.depth; ++i)
            levels.emplace_back(&levels.back());
        fnd::EngineContext engine{sink, levels.back(), &world};
        const bool within = memo_layout_call(cache, {11, 11}, engine, root,
                                             [&](fnd::EngineContext& inner, introspection::LocationSplitter&) {
                                                 ++runs;
                                                 return diag::check_layout_depth(inner.route).has_value();
                                             });
        EXPECT_EQ(within, step.within) << step.name;
        EXPECT_EQ(runs, step.runs) << step.name;
    }
}
