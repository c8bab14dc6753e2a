// recursion_track.hpp - RecursionTrack: the chain of nested steps whose depth is limited.
//
// Each nested evaluation or layout makes a track linked to its caller's; the depth of a
// track is the sum of own_depth over it and its outer tracks, the root excepted (a track
// without outer contributes nothing and always passes). Realisation raises own_depth
// around a show rule instead of making a track.
//
// known_bound caches the smallest depth for which asking the outer chain has passed, so
// repeated checks stay at constant cost. It only ever decreases, by one compare-exchange
// from the exact value read, so racing readers on layout threads can neither raise nor
// tear it; a lost race only loses the cache entry.
//
// A memoized step sees the route it was given through a tracked link: a track of no
// depth of its own whose outer link records each depth and membership question that
// reaches it, with its answer, so that a stored result is reused only where the route
// answers alike. Questions a nested step records reach the enclosing step's record as
// they pass through its link.
//
// The route's shape, each level's own depth and file from a track out, has a hash that a
// track keeps once asked, so that asking again, or from a track nested in it, hashes only
// the levels not asked before. An outer track's levels never change while a track under
// it lives (as for the bound above); a track's own depth does, around a show rule, which
// forgets its kept hash.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/syntax/file_id.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/tracked.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace tessary::diag {

class RecursionTrack;
class WorkBudget;

// The questions a memoized step asks of its route: whether its depth is at most a
// value, or whether it evaluates a file.
struct RecursionTracking {
    using Input = RecursionTrack;
    struct Call {
        bool contains = false;    // false: within(value)
        std::uint64_t value = 0;  // the depth, or the raw file id
    };
    [[nodiscard]] static platform::memo::Hash128 replay(const RecursionTrack& track, const Call& call);
    [[nodiscard]] static platform::memo::Hash128 call_hash(const Call& call);
    [[nodiscard]] static platform::memo::Hash128 answer_hash(bool answer);
};

class RecursionTrack {
public:
    // The root track of a compilation, with the compilation's budget when it has one.
    RecursionTrack() = default;
    explicit RecursionTrack(WorkBudget& budget) noexcept : m_budget(&budget) {}
    // A track for one nested step (a function body, a flow layout) under `outer`.
    explicit RecursionTrack(const RecursionTrack* outer, std::optional<syntax::FileId> file_id = std::nullopt,
                            std::size_t own_depth = 1) noexcept
        : m_outer(outer), m_budget(outer ? outer->m_budget : nullptr), m_file_id(file_id), m_own_depth(own_depth)
    {
    }
    // The route of a memoized step: `outer` through its recording link, no depth of its own.
    explicit RecursionTrack(platform::memo::Tracked<RecursionTracking> outer) noexcept
        : m_outer(&outer.input()), m_recorder(outer.constraint()), m_budget(outer.input().m_budget), m_own_depth(0)
    {
    }
    RecursionTrack(const RecursionTrack&) = delete;
    RecursionTrack& operator=(const RecursionTrack&) = delete;

    [[nodiscard]] const RecursionTrack* outer() const noexcept { return m_outer; }
    [[nodiscard]] std::optional<syntax::FileId> file_id() const noexcept { return m_file_id; }
    [[nodiscard]] std::size_t own_depth() const noexcept { return m_own_depth; }
    [[nodiscard]] std::size_t known_bound() const noexcept { return m_known_bound.load(std::memory_order_relaxed); }
    // The budget of the compilation this track belongs to; none outside a compilation.
    // It is no input of a memoised step: what it bounds ends the compilation instead of
    // giving a result (work_budget.hpp).
    [[nodiscard]] WorkBudget* budget() const noexcept { return m_budget; }

    // Realisation counts a show rule on its current track.
    void enter_show_rule() noexcept
    {
        ++m_own_depth;
        m_shape_known.store(false, std::memory_order_relaxed);
    }
    void leave_show_rule() noexcept
    {
        --m_own_depth;
        m_shape_known.store(false, std::memory_order_relaxed);
    }

    // The hash of the route's shape from this track out: for each level, innermost
    // first, whether it has an outer track, its own depth and its file.
    [[nodiscard]] platform::memo::Hash128 shape_hash() const noexcept;

    // True when the depth of this track is at most `depth`.
    [[nodiscard]] bool within(std::size_t depth) const noexcept;
    // True when this track or one of its outer tracks evaluates `id`.
    [[nodiscard]] bool contains(syntax::FileId id) const noexcept;

private:
    const RecursionTrack* m_outer = nullptr;   // none: the root of a compilation
    // Records what is asked of m_outer; none: a plain link.
    platform::memo::Constraint<RecursionTracking>* m_recorder = nullptr;
    WorkBudget* m_budget = nullptr;            // the compilation's, inherited from the outer track
    std::optional<syntax::FileId> m_file_id;   // the source evaluated on this track
    std::size_t m_own_depth = 1;               // nesting levels this track counts
    mutable std::atomic<std::size_t> m_known_bound{std::numeric_limits<std::size_t>::max()};
    // shape_hash(), once known. Threads that find it unknown at once each store the same
    // value; the flag is set after both halves.
    mutable std::atomic<std::uint64_t> m_shape_low{0};
    mutable std::atomic<std::uint64_t> m_shape_high{0};
    mutable std::atomic<bool> m_shape_known{false};
};

// "maximum function call depth exceeded" when a call would start deeper than 80.
[[nodiscard]] StrResult<void> check_call_depth(const RecursionTrack& track);
// "maximum show rule depth exceeded" with two hints, deeper than 64.
[[nodiscard]] HintedResult<void> check_show_depth(const RecursionTrack& track);
// "maximum layout depth exceeded" with one hint, deeper than 72.
[[nodiscard]] HintedResult<void> check_layout_depth(const RecursionTrack& track);

} // namespace tessary::diag
