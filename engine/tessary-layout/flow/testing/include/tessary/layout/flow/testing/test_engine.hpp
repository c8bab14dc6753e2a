// test_engine.hpp - the engine context the layout tests lay content out in: realization
// and flow layout installed, no world, a sink of its own.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/realize/realize.hpp"

namespace tessary::layout::flow::testing {

struct TestEngine {
    foundations::Routines routines;
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext context{sink, route};
    TestEngine()
    {
        realize::realize_install(routines);
        install_flow_layout(routines);
        context.routines = &routines;
    }
};

} // namespace tessary::layout::flow::testing
