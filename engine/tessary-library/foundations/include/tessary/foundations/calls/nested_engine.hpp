// nested_engine.hpp - the engine context of a nested step: everything of the caller's,
// on another route.
//
// A closure call or an evaluated text runs one level deeper with the caller's sink,
// world, routines, context, traced span, layout index, library and the constraints that
// record them. Making the context here, member by member in one place, keeps a member
// that joins EngineContext from being lost for everything below a call.
#pragma once

#include "tessary/foundations/calls/engine_context.hpp"

namespace tessary::foundations {

// The engine context of a task run beside others: a sink and a route of its own,
// everything else of the caller's.
[[nodiscard]] inline EngineContext task_engine(const EngineContext& outer, SinkHandle sink,
                                               const diag::RecursionTrack& route)
{
    EngineContext inner{sink, route, outer.world, outer.routines};
    inner.context = outer.context;
    inner.context_tracker = outer.context_tracker;
    inner.traced = outer.traced;
    inner.introspector = outer.introspector;
    inner.library = outer.library;
    inner.world_constraint = outer.world_constraint;
    return inner;
}

[[nodiscard]] inline EngineContext nested_engine(const EngineContext& outer, const diag::RecursionTrack& route)
{
    return task_engine(outer, outer.sink, route);
}

} // namespace tessary::foundations
