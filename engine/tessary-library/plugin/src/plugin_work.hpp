// plugin_work.hpp - PluginWork: a plugin step's share of the compilation's budget.
//
// What a call, a transition or a load ran of plugin code is the instructions the calling
// thread ran while it lasted: a memoised step that was found cached ran none. The bytes
// it handed over (a result, a memory snapshot) are counted on every use, found cached or
// not, as the document holds them either way.
#pragma once

#include "tessary/diag/work_budget.hpp"
#include "tessary/foundations/calls/engine_context.hpp"

#include "platform/wasm/module.hpp"

#include <cstdint>

namespace tessary::plugin {

class PluginWork {
public:
    explicit PluginWork(const foundations::EngineContext& engine) noexcept
        : m_budget(engine.route.budget())
        , m_start(platform::wasm::instructions_run_on_this_thread())
    {
    }

    // Throws diag::WorkLimitReached at `span` past a bound of the compilation.
    void charge(syntax::Span span, std::uint64_t bytes = 0) const
    {
        if (m_budget == nullptr)
            return;
        m_budget->charge_instructions(platform::wasm::instructions_run_on_this_thread() - m_start, span);
        if (bytes != 0)
            m_budget->charge_plugin_bytes(bytes, span);
    }

private:
    diag::WorkBudget* m_budget;  // none outside a compilation
    std::uint64_t m_start;       // the thread's instructions when the step began
};

} // namespace tessary::plugin
