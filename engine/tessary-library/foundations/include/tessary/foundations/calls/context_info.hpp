// context_info.hpp - ContextInfo: what contextual code knows of the place it runs at.
//
// A `context` expression runs its body where the document position and the active
// styles are known; contextual library functions ask for what they need through three
// requirement operations, which fail with one fixed message and two hints when the
// answer is missing. A memoized caller passes the context through a tracker: each
// answer is then recorded as (operation number, hash of the answer), so a cached result
// is reused only while the same answers would come back.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

#include "platform/memo/hash128.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessary::foundations {

struct EngineContext;

struct ContextInfo {
    std::optional<Location> location;  // where in the document the code runs
    std::optional<StyleChain> styles;  // the active style chain (borrowed)
};

// The operation numbers of the tracked surface.
enum class ContextOp : std::uint8_t { Location = 0, Styles = 1, Introspect = 2 };

struct ContextCall {
    ContextOp op;
    platform::memo::Hash128 answer;  // success and failure hash differently

    friend bool operator==(const ContextCall&, const ContextCall&) = default;
};

// The answers one memoized call got from its context, in the order asked.
class ContextTracker {
public:
    void record(ContextOp op, platform::memo::Hash128 answer) { m_calls.push_back({op, answer}); }
    [[nodiscard]] std::span<const ContextCall> calls() const noexcept { return m_calls; }

private:
    std::vector<ContextCall> m_calls;
};

// The context a memoised computation ran in, operation by operation as it asked. One
// context answers an operation the same way however often it is asked, so the operation
// is the call's identity (and lets a cache tell apart the calls of one function made at
// many places).
struct ContextTracking {
    using Input = ContextInfo;
    using Call = ContextOp;
    [[nodiscard]] static platform::memo::Hash128 replay(const ContextInfo& info, ContextOp op);
    [[nodiscard]] static platform::memo::Hash128 call_hash(ContextOp op)
    {
        return {static_cast<std::uint64_t>(op) + 1, 0};
    }
};

// A context as contextual code receives it: plain, or through a tracker.
class ContextRef {
public:
    // Deliberately implicit: a plain context is passed as it is.
    ContextRef(const ContextInfo& info) noexcept : m_info(&info) {}  // NOLINT(google-explicit-constructor)
    ContextRef(const ContextInfo& info, ContextTracker& tracker) noexcept : m_info(&info), m_tracker(&tracker) {}
    ContextRef(ContextInfo&&) = delete;

    [[nodiscard]] const ContextInfo& info() const noexcept { return *m_info; }
    [[nodiscard]] ContextTracker* tracker() const noexcept { return m_tracker; }

private:
    const ContextInfo* m_info;
    ContextTracker* m_tracker = nullptr;
};

// The one error of the three requirements: "can only be used when context is known",
// with the hints to wrap the code in a `context` expression.
[[nodiscard]] diag::HintedString context_unknown_error();

[[nodiscard]] diag::HintedResult<Location> context_location(ContextRef context);
[[nodiscard]] diag::HintedResult<StyleChain> context_styles(ContextRef context);
// Succeeds when a location or a style chain is known; either suffices.
[[nodiscard]] diag::HintedResult<void> context_introspect(ContextRef context);

// The call context of a native function: the engine's, or an empty one when the caller
// knows no context.
[[nodiscard]] ContextRef context_of(const EngineContext& engine) noexcept;

} // namespace tessary::foundations
