// rule_engine.hpp - the engine context the rule tests call paged rules in: a sink and a
// route of its own, no world and no installed routines.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/sink.hpp"

namespace tessary::layout::rules::testing {

struct RuleEngine {
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext context{sink, route};
};

} // namespace tessary::layout::rules::testing
