// engine_context.hpp - EngineContext: what a native function may reach of the engine.
//
// So far the warning sink, the recursion chain and the world; the introspector and the
// tracked inputs join it with the evaluator and the memoization layer.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/diag/sink.hpp"

namespace tessary::foundations {

class World;
struct Routines;
struct ContextInfo;
class ContextTracker;

struct EngineContext {
    diag::Sink& sink;
    const diag::RecursionTrack& route;
    // The files, the sources and the clock; without one no file is read, no source is
    // found and "today" reads the system clock.
    const World* world = nullptr;
    // The evaluator's entry points; none where nothing can be evaluated.
    const Routines* routines = nullptr;
    // Where contextual functions run and which styles are active there; none outside
    // a `context` expression. A memoized caller adds a tracker that records the answers.
    const ContextInfo* context = nullptr;
    ContextTracker* context_tracker = nullptr;
};

} // namespace tessary::foundations
