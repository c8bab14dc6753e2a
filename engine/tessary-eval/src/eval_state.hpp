// eval_state.hpp - EvalState: what every evaluation step receives, and FlowSignal.
#pragma once

#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/scope_stack.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/syntax/span.hpp"

#include <cstdint>
#include <optional>

namespace tessary::foundations {
struct ClosureRecord;
}

namespace tessary::eval {

// A break, continue or return on its way outwards to the loop, closure call or entry
// that consumes it. Sequences stop evaluating while one is pending.
struct FlowSignal {
    enum class Kind : std::uint8_t { Break, Continue, Return };

    Kind kind = Kind::Break;
    syntax::Span span = syntax::Span::detached();
    // Return only: the returned value (none for a bare `return`), and whether the return
    // has left a loop or conditional on its way out.
    std::optional<foundations::Value> value;
    bool conditional = false;
};

// One evaluation of a file, a text or a closure body. The engine context is held by value;
// what it refers to outlives the state.
struct EvalState {
    foundations::EngineContext engine;
    std::optional<FlowSignal> flow;
    foundations::ScopeStack scopes;
    // The span whose values are recorded for inspection, when it lies in this file.
    std::optional<syntax::Span> inspected;
    // The closure whose body is evaluated, which keeps what the closure and context
    // expressions of its body share from one call to the next; none outside a closure.
    const foundations::ClosureRecord* record = nullptr;
};

// The state for evaluating the node at `span`: no pending flow, the given scopes.
[[nodiscard]] EvalState eval_state_new(foundations::EngineContext engine, foundations::ScopeStack scopes,
                                       syntax::Span span);

// Enters a scope for its lifetime and leaves it on every path out, errors included.
class ScopeGuard {
public:
    explicit ScopeGuard(EvalState& state) : m_scopes(state.scopes) { m_scopes.enter(); }
    ~ScopeGuard() { m_scopes.exit(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    foundations::ScopeStack& m_scopes;
};

} // namespace tessary::eval
