// The sink: deduplicated warnings, the deprecation hint, the traced-value limit, and the
// records of a memoised computation replayed into the sink of a later run.
#include "tessary/foundations/calls/sink.hpp"

#include "platform/memo/cache.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using tessary::diag::Diagnostics;
using tessary::diag::Severity;
using tessary::diag::SourceDiagnostic;
using tessary::syntax::Span;
namespace memo = platform::memo;

// Checks a sink that gathers warnings, delayed errors and traced values, first by direct calls and
// then through a memoising cache. Duplicate warnings and the limit on traced values are tested for
// single calls and for both forms of `extend`, the one that takes three lists and the one that
// consumes a whole sink. In the cached tests the computation writes through a `SinkHandle` over a
// tracked sink, and a later call with the same key must bring the same records into another sink
// without a second run. The spans `here` and `there` lie in one file and differ only in their
// number.
const Span here = *Span::from_number(*tessary::syntax::FileId::from_raw(1), 10);
const Span there = *Span::from_number(*tessary::syntax::FileId::from_raw(1), 11);

SourceDiagnostic warning(Span span, const char* message) { return tessary::diag::diagnostic_warning(span, message); }
Diagnostics errors(const char* message) { return tessary::diag::diagnostics_of_one(tessary::diag::diagnostic_error(here, message)); }

std::vector<std::string> messages(const std::vector<SourceDiagnostic>& list)
{
    std::vector<std::string> out;
    for (const auto& d : list)
        out.emplace_back(d.message.view());
    return out;
}

TEST(Sink, DeprecationHintNamesTheRemovalVersion)
{
    Sink sink;
    deprecation_warning(sink, here, "`pattern` is deprecated", std::nullopt);
    deprecation_warning(sink, there, "`embed` is deprecated", "0.15.0");
    // The count is asserted, not just expected, because the lines below index both entries.
    ASSERT_EQ(sink.warnings().size(), 2u);
    EXPECT_EQ(sink.warnings()[0].severity, Severity::Warning);
    EXPECT_TRUE(sink.warnings()[0].hints.empty());
    ASSERT_EQ(sink.warnings()[1].hints.size(), 1u);
    // The hint is built from the version text passed in; the call with `std::nullopt` above gets
    // no hint at all.
    EXPECT_EQ(sink.warnings()[1].hints[0], "it will be removed in Tessary 0.15.0");
}

TEST(Sink, KeepsOneWarningPerSpanAndMessage)
{
    Sink sink;
    deprecation_warning(sink, here, "old", std::nullopt);
    deprecation_warning(sink, here, "old", std::nullopt);    // same place: dropped
    deprecation_warning(sink, there, "old", std::nullopt);   // another place: kept
    deprecation_warning(sink, here, "older", std::nullopt);  // another message: kept
    EXPECT_EQ(sink.warnings().size(), 3u);
}

TEST(Sink, KeepsTenTracedValuesAndExtendsInOrder)
{
    Sink other;
    // Twelve values, 0 to 11, are offered. The first ten stay and the later ones are dropped, so
    // the last one kept is 9.
    for (int i = 0; i < 12; ++i)
        other.value(Value(std::int64_t{i}), std::nullopt);
    other.warn(warning(here, "w"));
    other.delay(errors("e"));
    ASSERT_EQ(other.values().size(), max_traced_values);
    EXPECT_EQ(other.values().back().value.as_int(), 9);

    Sink sink;
    sink.warn(warning(here, "w"));  // already known: the extended copy is dropped
    // This form takes the lists one by one. `sink` holds no traced values yet, so all ten from
    // `other` fit.
    sink.extend(other.delayed(), other.warnings(), other.values());
    EXPECT_EQ(messages(sink.warnings()), std::vector<std::string>{"w"});
    ASSERT_EQ(sink.delayed().size(), 1u);
    EXPECT_EQ(sink.values().size(), max_traced_values);
}

TEST(Sink, MergingFillsTheTracedValuesUpToTenAndHandsOverTheWarnings)
{
    struct Case {
        int own;    // traced values the sink holds
        int other;  // traced values of the merged sink
        // A sink's own values count up from 0 and the merged ones from 100, so the list shows
        // which side each value came from and in what order.
        std::vector<std::int64_t> want;
    };
    // Eight own values leave room for two more, none leave room for all three, and ten leave room
    // for nothing.
    const Case cases[] = {
        {8, 5, {0, 1, 2, 3, 4, 5, 6, 7, 100, 101}},  // only the first two of the other's five
        {0, 3, {100, 101, 102}},
        {10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        Sink sink;
        for (int i = 0; i < c.own; ++i)
            sink.value(Value(std::int64_t{i}), std::nullopt);
        // Both sinks hold "seen" at `here`, and only `other` has it at `there`. Of the three
        // warnings two must be left after the merge.
        sink.warn(warning(here, "seen"));
        Sink other;
        for (int i = 0; i < c.other; ++i)
            other.value(Value(std::int64_t{100 + i}), std::nullopt);
        other.warn(warning(here, "seen"));
        other.warn(warning(there, "seen"));
        other.delay(errors("e"));
        sink.extend(std::move(other));

        std::vector<std::int64_t> values;
        for (const TracedValue& traced : sink.values())
            values.push_back(traced.value.as_int());
        EXPECT_EQ(values, c.want);
        EXPECT_EQ(sink.delayed().size(), 1u);
        // Reading `other` after the move is intended: `extend` has to leave all three of its lists
        // empty, which a move alone would not promise.
        EXPECT_TRUE(other.values().empty() && other.warnings().empty() && other.delayed().empty());
        // The same warning at one span once, at another span again, in the order first seen.
        const std::vector<SourceDiagnostic> handed = sink_into_warnings(std::move(sink));
        ASSERT_EQ(handed.size(), 2u);
        EXPECT_EQ(handed[0].span, here);
        EXPECT_EQ(handed[1].span, there);
        // `sink_into_warnings` hands over the warnings only, yet it must empty the delayed errors
        // and traced values as well.
        EXPECT_TRUE(sink.warnings().empty() && sink.delayed().empty() && sink.values().empty());
    }
}

// A memoised computation that uses every operation of the sink; `runs` counts real runs.
struct Memoised {
    memo::Cache<memo::HashKey, int, SinkTracking> cache;
    // Goes up only inside the closure, so a cache hit leaves it unchanged.
    int runs = 0;

    // On a miss the cache runs the closure and records its calls on the tracked sink; on a hit it
    // returns the stored 42 and replays those calls into the sink passed this time.
    int call(SinkHandle sink, memo::Hash128 key)
    {
        return cache.call(key, sink.tracked(), [&](memo::Tracked<SinkTracking> inner) {
            ++runs;
            // The closure must write through `inner`. The captured `sink` is in reach too, but
            // calls made on it would bypass the recording for this run and be absent from a
            // replay.
            SinkHandle handle(inner);
            handle.warn(warning(here, "first"));
            handle.delay(errors("delayed"));
            handle.value(Value(std::int64_t{7}), std::nullopt);
            Sink task;
            task.warn(warning(there, "from a task"));
            handle.extend(task.delayed(), task.warnings(), task.values());
            Sink moved;
            moved.warn(warning(there, "moved over"));
            handle.extend(std::move(moved));
            return 42;
        });
    }
};

TEST(Sink, CachedRunReplaysEveryCallIntoTheNextSink)
{
    Memoised memoised;
    Sink first;
    EXPECT_EQ(memoised.call(first, {1, 1}), 42);
    Sink second;
    EXPECT_EQ(memoised.call(second, {1, 1}), 42);
    // With a single run, whatever `second` holds can only have come from the replay.
    EXPECT_EQ(memoised.runs, 1);
    for (const Sink* sink : {&first, &second}) {
        EXPECT_EQ(messages(sink->warnings()), (std::vector<std::string>{"first", "from a task", "moved over"}));
        ASSERT_EQ(sink->delayed().size(), 1u);
        EXPECT_EQ(sink->delayed()[0].message, "delayed");
        ASSERT_EQ(sink->values().size(), 1u);
    }
    // Replayed into a sink that saw the warnings already: still one copy each.
    memoised.call(second, {1, 1});
    EXPECT_EQ(second.warnings().size(), 3u);
}

TEST(Sink, HitInsideAnOuterRunIsRecordedForTheOuterOne)
{
    Memoised inner;
    Sink warm;
    inner.call(warm, {2, 2});  // the inner result is cached now

    memo::Cache<memo::HashKey, int, SinkTracking> outer;
    // The outer closure makes no sink call of its own, so an outer hit can replay something only
    // if the inner replay was recorded as well.
    auto outer_call = [&](Sink& sink) {
        return outer.call({3, 3}, SinkHandle(sink).tracked(), [&](memo::Tracked<SinkTracking> tracked) {
            return inner.call(SinkHandle(tracked), {2, 2});  // a hit: replayed, and recorded
        });
    };
    Sink first;
    outer_call(first);
    Sink second;
    outer_call(second);  // an outer hit replays what the inner hit replayed
    // The one run is the warming call. The first outer call hits the inner cache, and the second
    // does not reach it.
    EXPECT_EQ(inner.runs, 1);
    EXPECT_EQ(messages(second.warnings()), (std::vector<std::string>{"first", "from a task", "moved over"}));
    EXPECT_EQ(second.delayed().size(), 1u);
}

TEST(Sink, PlainHandleRecordsNothing)
{
    Sink sink;
    memo::Constraint<SinkTracking> constraint;
    SinkHandle plain(sink);
    plain.warn(warning(here, "w"));
    EXPECT_FALSE(plain.tracked().recording());
    SinkHandle recording(memo::Tracked<SinkTracking>(sink, &constraint));
    recording.warn(warning(there, "w"));
    // Only the call through the handle with a constraint is recorded.
    EXPECT_EQ(constraint.take().size(), 1u);
    // Recording does not divert the call: both warnings still arrive in the sink.
    EXPECT_EQ(sink.warnings().size(), 2u);
}

} // namespace
