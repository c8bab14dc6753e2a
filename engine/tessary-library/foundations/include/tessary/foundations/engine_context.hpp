// engine_context.hpp - EngineContext: what a native function may reach of the engine.
//
// So far the warning sink and the recursion chain; the world, the introspector and the
// tracked inputs join it with the evaluator and the memoization layer.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/diag/sink.hpp"

namespace tessary::foundations {

class World;

struct EngineContext {
    diag::Sink& sink;
    const diag::RecursionTrack& route;
    const World* world = nullptr;  // none where no files can be read
};

} // namespace tessary::foundations
