// memo_layout.hpp - layout entries memoized across calls and layout attempts.
//
// An entry is keyed by the hash of its plain inputs; what it reads of the engine (the
// host, the previous attempt's index, the traced span, the route, the location source)
// is recorded while it runs and checked before a stored result is reused, and what it
// reported to the sink is replayed on a hit. Calls a nested entry records are passed on
// to the enclosing one, so an outer entry is invalidated by what its inner ones read.
// Error results are stored like any other.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/calls/traced_span.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/realize/realized_item.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

namespace tessary::layout::flow {

template <typename Result>
using LayoutCache =
    platform::memo::Cache<platform::memo::HashKey, Result, foundations::SinkTracking, diag::RecursionTracking,
                          foundations::WorldTracking, foundations::TracedSpanTracking,
                          introspection::LocationSourceTracking, introspection::LayoutIndexTracking>;

// Key parts.
void hash_regions(platform::memo::SipHasher& hasher, const LayoutRegions& regions);
void hash_region(platform::memo::SipHasher& hasher, const Region& region);
void hash_length(platform::memo::SipHasher& hasher, AbsLength length);
void hash_content_and_styles(platform::memo::SipHasher& hasher, const foundations::Content& content,
                             const foundations::StyleChain& styles);
// The count, then each item's content and chain; a chain its neighbour carries too is
// hashed once (hashing one walks every entry of it).
void hash_realized_items(platform::memo::SipHasher& hasher, std::span<const realize::RealizedItem> items);

// Whether memoized entries are used: they need a host to track, and run as they are
// inside a contextual expression, whose context is not tracked here.
[[nodiscard]] bool layout_memo_enabled(const foundations::EngineContext& engine) noexcept;

// body(engine, locator) through `cache` under `key`: the engine's tracked parts become
// the tracked inputs, `source` the location source the body's locator derives from.
template <typename Result, typename Body>
[[nodiscard]] Result memo_layout_call(LayoutCache<Result>& cache, platform::memo::Hash128 key,
                                      foundations::EngineContext& engine,
                                      const introspection::LocationSource& source, Body&& body)
{
    namespace memo = platform::memo;
    if (!layout_memo_enabled(engine)) {
        introspection::LocationSplitter locator(source);
        return body(engine, locator);
    }
    const introspection::LayoutIndexHandle index = introspection::introspector_of(engine);
    return cache.call(
        key, engine.sink.tracked(), memo::Tracked<diag::RecursionTracking>(engine.route),
        memo::Tracked<foundations::WorldTracking>(*engine.world, engine.world_constraint), engine.traced.tracked(),
        memo::Tracked<introspection::LocationSourceTracking>(source), index.tracked(),
        [&](memo::Tracked<foundations::SinkTracking> sink, memo::Tracked<diag::RecursionTracking> route,
            memo::Tracked<foundations::WorldTracking> world, memo::Tracked<foundations::TracedSpanTracking> traced,
            memo::Tracked<introspection::LocationSourceTracking> located,
            memo::Tracked<introspection::LayoutIndexTracking> asked_index) -> Result {
            const diag::RecursionTrack inner_route(route);
            const introspection::LayoutIndexHandle inner_index(asked_index);
            foundations::EngineContext inner{foundations::SinkHandle(sink), inner_route,     &world.input(),
                                             engine.routines,              nullptr,         nullptr,
                                             foundations::TracedSpanHandle(traced), &inner_index, engine.library,
                                             world.constraint()};
            const introspection::LocationLink link = introspection::LocationLink::to_source(located);
            introspection::LocationSplitter locator(introspection::LocationSource{{}, &link});
            return body(inner, locator);
        });
}

} // namespace tessary::layout::flow
