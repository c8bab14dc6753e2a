// call_inputs.cpp - recording and replaying what a closure call asked of its inputs.
#include "call_inputs.hpp"

namespace tessary::eval {

using platform::memo::Hash128;

Hash128 RouteTracking::replay(const diag::RecursionTrack& route, const Call&)
{
    // Kept on the tracks: only the levels never asked before are hashed.
    return route.shape_hash();
}

} // namespace tessary::eval
