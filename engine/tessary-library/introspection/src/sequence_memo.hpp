// sequence_memo.hpp - memoising the sequences of counters and states.
//
// A sequence is computed once per subject and round. Its computation runs update
// functions, which may warn and read files, and asks the layout index; so the sink, the
// world and the index are its tracked inputs. A reuse gives the recorded warnings to the
// sink again and holds only while the world and the index answer as they did, and an
// enclosing memoised computation learns all three as if the sequence had run inline.
#pragma once

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

#include "platform/memo/cache.hpp"

namespace tessary::introspection {

// `compute(engine, index)` for `key`, from `Key`'s cache where a stored result holds.
// `compute` gets an engine context whose sink, world and index record for the cache.
template <class Key, class Result, class F>
Result memoised_sequence(const typename Key::Value& key, foundations::EngineContext& engine,
                         const LayoutIndexHandle& index, F&& compute)
{
    using platform::memo::Tracked;
    using foundations::SinkTracking;
    using foundations::WorldTracking;
    auto run = [&](Tracked<SinkTracking> sink, const foundations::World* world,
                   platform::memo::Constraint<WorldTracking>* world_constraint,
                   Tracked<LayoutIndexTracking> asked) -> Result {
        const LayoutIndexHandle inner_index(asked);
        foundations::EngineContext inner = engine;
        inner.sink = foundations::SinkHandle(sink);
        inner.world = world;
        inner.world_constraint = world_constraint;
        inner.introspector = &inner_index;
        return compute(inner, inner_index);
    };
    // Without a world nothing can be read; the sink and the index are still tracked.
    if (engine.world == nullptr) {
        static auto& cache = *new platform::memo::Cache<Key, Result, SinkTracking, LayoutIndexTracking>();
        return cache.call(key, engine.sink.tracked(), index.tracked(),
                          [&](Tracked<SinkTracking> sink, Tracked<LayoutIndexTracking> asked) {
                              return run(sink, nullptr, nullptr, asked);
                          });
    }
    static auto& cache = *new platform::memo::Cache<Key, Result, SinkTracking, WorldTracking, LayoutIndexTracking>();
    return cache.call(key, engine.sink.tracked(), Tracked<WorldTracking>(*engine.world, engine.world_constraint),
                      index.tracked(),
                      [&](Tracked<SinkTracking> sink, Tracked<WorldTracking> world, Tracked<LayoutIndexTracking> asked) {
                          return run(sink, &world.input(), world.constraint(), asked);
                      });
}

} // namespace tessary::introspection
