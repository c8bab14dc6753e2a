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

// The context a call ran in, operation by operation as it asked. One context answers an
// operation the same way however often it is asked, so the operation is the call's
// identity (and lets a cache tell apart the calls of one function made at many places).
struct ContextTracking {
    using Input = foundations::ContextInfo;
    using Call = foundations::ContextOp;
    [[nodiscard]] static platform::memo::Hash128 replay(const foundations::ContextInfo& info,
                                                        foundations::ContextOp op);
    [[nodiscard]] static platform::memo::Hash128 call_hash(foundations::ContextOp op)
    {
        return {static_cast<std::uint64_t>(op) + 1, 0};
    }
};

} // namespace tessary::eval
