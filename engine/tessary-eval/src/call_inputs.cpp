// call_inputs.cpp - recording and replaying what a closure call asked of its inputs.
#include "call_inputs.hpp"

namespace tessary::eval {

using platform::memo::Hash128;

Hash128 RouteTracking::replay(const diag::RecursionTrack& route, const Call&)
{
    // Kept on the tracks: only the levels never asked before are hashed.
    return route.shape_hash();
}

Hash128 ContextTracking::replay(const foundations::ContextInfo& info, foundations::ContextOp op)
{
    // The question is asked again of the current context through a tracker of its own,
    // which hashes the answer exactly as the first time.
    foundations::ContextTracker tracker;
    foundations::ContextRef context(info, tracker);
    switch (op) {
    case foundations::ContextOp::Location: (void)foundations::context_location(context); break;   // only the record counts
    case foundations::ContextOp::Styles: (void)foundations::context_styles(context); break;       // only the record counts
    case foundations::ContextOp::Introspect: (void)foundations::context_introspect(context); break;  // only the record counts
    }
    return tracker.calls().empty() ? platform::memo::empty_hash() : tracker.calls().front().answer;
}

} // namespace tessary::eval
