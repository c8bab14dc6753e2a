// engine_context.hpp - EngineContext: what a native function may reach of the engine.
//
// The sink, the recursion chain, the world, the routine table, the context of a
// `context` expression, the span an editor inspects and the layout index of the last
// round. Inside a memoised computation the tracked members carry the constraints that
// record what the computation asked of them (the sink's calls, the world's answers, the
// traced span's answers), so that a cached result is reused only while they hold.
//
// Whoever makes a context for a nested step (a closure call, an evaluated text) copies
// the members it keeps one by one; a member left out is lost for everything below.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/traced_span.hpp"
#include "tessary/foundations/calls/world.hpp"

namespace tessary::introspection {
class LayoutIndexHandle;
}

namespace tessary::foundations {

struct Routines;
struct ContextInfo;
struct StandardLibrary;
class ContextTracker;

struct EngineContext {
    SinkHandle sink;
    const diag::RecursionTrack& route;
    // The files, the sources and the clock; without one no file is read, no source is
    // found and "today" reads the system clock. Read it through world_file and
    // world_source (world.hpp), which record the answers for a memoised caller.
    const World* world = nullptr;
    // The evaluator's entry points; none where nothing can be evaluated.
    const Routines* routines = nullptr;
    // Where contextual functions run and which styles are active there; none outside
    // a `context` expression. A memoized caller adds a tracker that records the answers.
    const ContextInfo* context = nullptr;
    ContextTracker* context_tracker = nullptr;
    // The span whose values are recorded for an editor; none when nothing is inspected.
    TracedSpanHandle traced{};
    // The layout index of the previous layout round, with the constraint that records
    // the questions a memoised caller asks of it; none where no round has been laid out
    // (evaluation), which contextual functions read as an empty index.
    const introspection::LayoutIndexHandle* introspector = nullptr;
    // The library that evaluated code sees; none where nothing is evaluated.
    const StandardLibrary* library = nullptr;
    // Records the world's answers while a memoised computation runs; none otherwise.
    platform::memo::Constraint<WorldTracking>* world_constraint = nullptr;
};

} // namespace tessary::foundations
