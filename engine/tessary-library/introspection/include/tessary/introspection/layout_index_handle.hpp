// layout_index_handle.hpp - LayoutIndexHandle: the layout index as memoised work reads it.
//
// The index of the last layout round is a tracked input: it is too large to hash, so a
// memoised computation records every question it asks (a LayoutIndexCall) with the hash
// of the answer, and its cached result is reused only while replaying the questions
// against the current index gives the same hashes. The compile loop replays the
// questions of a round against the next round's index the same way to see whether the
// layout has settled.
#pragma once

#include "tessary/introspection/layout_index.hpp"

#include "platform/memo/tracked.hpp"

#include <memory>

namespace tessary::introspection {

// One question asked of the index, with copies of its arguments. A book records some
// hundred thousand of them, kept with the results that asked them: each kind's arguments
// share the fields.
struct LayoutIndexCall {
    enum class Kind : std::uint8_t {
        Query,
        QueryFirst,
        QueryUnique,
        QueryLabel,
        CountBefore,
        Pages,
        Page,
        Position,
        PageNumbering,
        PageSupplement,
        Anchor,
        ResolveKey,
    };

    Kind kind = Kind::Pages;
    // The query kinds and CountBefore. Shared: a cached result's records are copied into
    // every computation that reuses it.
    std::shared_ptr<const foundations::Selector> selector;
    // The query kinds and CountBefore: LayoutIndex::selector_key of `selector`.
    // ResolveKey: the key resolved. QueryLabel: the label's name (label()).
    platform::memo::Hash128 key;
    foundations::Location location;                 // CountBefore, the place kinds, ResolveKey's base
    // layout_index_call_hash of the call, kept once the call is recorded; 0 until then.
    platform::memo::Hash128 identity;

    [[nodiscard]] foundations::Label label() const noexcept
    {
        return foundations::Label{utils::InternedStr::from_raw(key.low)};
    }
};
static_assert(sizeof(LayoutIndexCall) == 72);

// The hash of the answer a call gets from `index`; asking records nothing.
[[nodiscard]] platform::memo::Hash128 layout_index_replay_call(const LayoutIndex& index, const LayoutIndexCall& call);
// The identity of a call: its kind and arguments.
[[nodiscard]] platform::memo::Hash128 layout_index_call_hash(const LayoutIndexCall& call);

struct LayoutIndexTracking {
    using Input = LayoutIndex;
    using Call = LayoutIndexCall;
    static platform::memo::Hash128 replay(const LayoutIndex& index, const LayoutIndexCall& call)
    {
        return layout_index_replay_call(index, call);
    }
    // Within one run the index answers a repeated question the same way: one record each.
    static platform::memo::Hash128 call_hash(const LayoutIndexCall& call)
    {
        return call.identity != platform::memo::Hash128{} ? call.identity : layout_index_call_hash(call);
    }
};

using LayoutIndexConstraint = platform::memo::Constraint<LayoutIndexTracking>;

// A selector as recorded calls share it, with its LayoutIndex::selector_key: asking with
// one made before copies and hashes no selector.
struct KeyedSelector {
    std::shared_ptr<const foundations::Selector> selector;
    platform::memo::Hash128 key;

    [[nodiscard]] static KeyedSelector of(foundations::Selector selector);
};

// The index with an optional constraint; every operation answers as the index does and,
// when there is a constraint, records the call and the hash of its answer there.
class LayoutIndexHandle {
public:
    explicit LayoutIndexHandle(const LayoutIndex& index, LayoutIndexConstraint* constraint = nullptr) noexcept
        : m_tracked(index, constraint)
    {
    }
    explicit LayoutIndexHandle(platform::memo::Tracked<LayoutIndexTracking> tracked) noexcept : m_tracked(tracked) {}

    [[nodiscard]] const LayoutIndex& index() const noexcept { return m_tracked.input(); }
    [[nodiscard]] const platform::memo::Tracked<LayoutIndexTracking>& tracked() const noexcept { return m_tracked; }

    [[nodiscard]] QueryResult query(const foundations::Selector& selector) const;
    [[nodiscard]] QueryResult query(const KeyedSelector& selector) const;
    [[nodiscard]] std::optional<foundations::Content> query_first(const foundations::Selector& selector) const;
    [[nodiscard]] std::expected<foundations::Content, std::string> query_unique(const foundations::Selector& selector) const;
    [[nodiscard]] std::expected<foundations::Content, std::string> query_label(foundations::Label label) const;
    [[nodiscard]] std::uint64_t query_count_before(const foundations::Selector& selector,
                                                   foundations::Location end) const;
    [[nodiscard]] std::uint64_t query_count_before(const KeyedSelector& selector, foundations::Location end) const;
    [[nodiscard]] std::uint64_t pages() const;
    [[nodiscard]] std::uint64_t page(foundations::Location location) const;
    [[nodiscard]] Position position(foundations::Location location) const;
    [[nodiscard]] std::optional<RefNumbering> page_numbering(foundations::Location location) const;
    [[nodiscard]] foundations::Content page_supplement(foundations::Location location) const;
    [[nodiscard]] std::optional<std::string> find_anchor(foundations::Location location) const;
    [[nodiscard]] std::optional<foundations::Location> resolve_key(platform::memo::Hash128 key,
                                                                   foundations::Location base) const;

private:
    platform::memo::Tracked<LayoutIndexTracking> m_tracked;
};

} // namespace tessary::introspection
