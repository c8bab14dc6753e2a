// call_inputs.hpp - the tracked inputs of a memoised closure call.
//
// A closure call is keyed by the function and its arguments; what else its result
// depends on is tracked. The world, the traced span and the sink have trackings of
// their own; these two cover the chain of calls and imports the call runs under (the
// depth limit and the import cycle check read it) and the context it asked for.
#pragma once

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/context_info.hpp"

#include "platform/memo/hash128.hpp"

namespace tessary::eval {

// The chain a call runs under: its shape (each level's depth and file) decides the
// depth limit and the import cycle check of everything nested.
struct RouteTracking {
    using Input = diag::RecursionTrack;
    struct Call {};
    [[nodiscard]] static platform::memo::Hash128 replay(const diag::RecursionTrack& route, const Call&);
};

// The context a call ran in, operation by operation as it asked.
using foundations::ContextTracking;

} // namespace tessary::eval
