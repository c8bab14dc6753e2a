// call_inputs.cpp - recording and replaying what a closure call asked of its inputs.
#include "call_inputs.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::eval {

using platform::memo::Hash128;
using platform::memo::SipHasher;

Hash128 RouteTracking::replay(const diag::RecursionTrack& route, const Call&)
{
    // The whole chain, innermost level first; a hash of bounded size for a bounded chain
    // (the depth limit keeps it short).
    SipHasher h;
    for (const diag::RecursionTrack* level = &route; level != nullptr; level = level->outer()) {
        h.write_u8(level->outer() == nullptr ? 0 : 1);
        h.write_u64(level->own_depth());
        h.write_u64(level->file_id() ? level->file_id()->raw() : 0);
    }
    return h.finish128();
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
