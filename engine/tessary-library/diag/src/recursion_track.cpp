// recursion_track.cpp - the depth test and the three limit checks.
#include "tessary/diag/recursion_track.hpp"

#include "tessary/diag/limits.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::diag {

// Each level takes its own depth off and asks the next one out. For a root, A and B with own depth
// 1 each, B.within(2) asks A.within(1), which asks root.within(0) and passes; B.within(1) asks
// A.within(0), which fails.
bool RecursionTrack::within(std::size_t depth) const noexcept
{
    // Relaxed: the bound is a cache of answers, not a guard for other memory.
    std::size_t bound = m_known_bound.load(std::memory_order_relaxed);
    // The sum stops at the maximum instead of wrapping. With nothing cached, the bound is the
    // maximum, and adding an own depth of 1 would wrap to 0 and pass every depth.
    std::size_t cached = bound > std::numeric_limits<std::size_t>::max() - m_own_depth
                             ? std::numeric_limits<std::size_t>::max()
                             : bound + m_own_depth;
    // A hit records nothing: the question that set the bound was recorded when asked, and its yes
    // implies this one.
    if (cached <= depth)
        return true;
    // The root passes even for a depth of 0, as its own depth is not counted.
    if (m_outer == nullptr)
        return true;
    // Has to precede the subtraction below, which is unsigned and would wrap to a huge depth.
    if (depth < m_own_depth)
        return false;
    bool answer = m_outer->within(depth - m_own_depth);
    // Records the remainder asked of the outer track, so that replay can put the same question to
    // another outer track.
    if (m_recorder != nullptr)
        m_recorder->push(RecursionTracking::Call{false, depth - m_own_depth},
                         RecursionTracking::answer_hash(answer));
    if (answer && depth < bound) {
        // A failed exchange means another thread lowered the bound first: keep theirs.
        m_known_bound.compare_exchange_strong(bound, depth, std::memory_order_relaxed);
    }
    return answer;
}

platform::memo::Hash128 RecursionTrack::shape_hash() const noexcept
{
    // The acquire pairs with the release store below: a thread that sees the flag set also sees
    // both halves.
    if (m_shape_known.load(std::memory_order_acquire))
        return {m_shape_low.load(std::memory_order_relaxed), m_shape_high.load(std::memory_order_relaxed)};
    // This level, then the outer ones through their hash (kept on the outer track in turn).
    platform::memo::SipHasher h;
    h.write_u8(m_outer == nullptr ? 0 : 1);
    h.write_u64(m_own_depth);
    h.write_u64(m_file_id ? m_file_id->raw() : 0);
    if (m_outer != nullptr) {
        const platform::memo::Hash128 outer = m_outer->shape_hash();
        h.write_u64(outer.low);
        h.write_u64(outer.high);
    }
    const platform::memo::Hash128 shape = h.finish128();
    m_shape_low.store(shape.low, std::memory_order_relaxed);
    m_shape_high.store(shape.high, std::memory_order_relaxed);
    m_shape_known.store(true, std::memory_order_release);
    return shape;
}

bool RecursionTrack::contains(syntax::FileId id) const noexcept
{
    // Plain links are walked in this loop. At a recording link the rest of the chain is asked in
    // one call, so that the answer can be logged; a match on the track itself returns earlier and
    // is not logged.
    for (const RecursionTrack* track = this; track != nullptr; track = track->m_outer) {
        if (track->m_file_id == id)
            return true;
        if (track->m_recorder != nullptr && track->m_outer != nullptr) {
            const bool answer = track->m_outer->contains(id);
            const RecursionTracking::Call call{true, id.raw()};
            track->m_recorder->push(call, RecursionTracking::answer_hash(answer));
            return answer;
        }
    }
    return false;
}

platform::memo::Hash128 RecursionTracking::replay(const RecursionTrack& track, const Call& call)
{
    if (!call.contains)
        return answer_hash(track.within(call.value));
    const std::optional<syntax::FileId> id = syntax::FileId::from_raw(static_cast<std::uint16_t>(call.value));
    // A value that gives no file id counts as "not contained".
    return answer_hash(id && track.contains(*id));
}

platform::memo::Hash128 RecursionTracking::answer_hash(bool answer) { return platform::memo::Hash128{answer ? 1u : 0u, 0}; }

platform::memo::Hash128 RecursionTracking::call_hash(const Call& call)
{
    // The kind sits in the other half, so within(5) gives (5, 0) and contains for raw id 5 gives
    // (5, 1).
    return platform::memo::Hash128{call.value, call.contains ? 1u : 0u};
}

StrResult<void> check_call_depth(const RecursionTrack& track)
{
    if (!track.within(call_depth_limit))
        return std::unexpected(utils::SharedText("maximum function call depth exceeded"));
    return {};
}

// A chain of total depth 70 fails here (limit 64) but still passes the layout check (72) and the
// call check (80).
HintedResult<void> check_show_depth(const RecursionTrack& track)
{
    if (!track.within(show_depth_limit))
        return std::unexpected(HintedString("maximum show rule depth exceeded",
                                            {"maybe a show rule matches its own output",
                                             "maybe there are too deeply nested elements"}));
    return {};
}

HintedResult<void> check_layout_depth(const RecursionTrack& track)
{
    if (!track.within(layout_depth_limit))
        return std::unexpected(
            HintedString("maximum layout depth exceeded", {"try to reduce the amount of nesting in your layout"}));
    return {};
}

} // namespace tessary::diag
