// native_rules.cpp - the native show-rule table and the rules of foundations.
#include "tessary/foundations/styles/native_rules.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <fmt/format.h>

namespace tessary::foundations {

namespace {

// Room for the rules of every library at a load of at most one half.
constexpr std::size_t initial_slots = 256;

// The key's hash: the element's identity (the same in every run) and the target, mixed
// without a seed so that the table's layout never varies between runs.
std::uint64_t native_rules_key_hash(const ElementTable& element, Target target) noexcept
{
    std::uint64_t h = element_identity(element) ^ (static_cast<std::uint64_t>(target) + 1) * 0x9e3779b97f4a7c15ULL;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// Runs the body of a `context` expression where the element stands.
diag::SourceResult<Content> show_context(const Content& element, EngineContext& engine, const StyleChain& styles)
{
    const std::optional<Location> location = element.location();
    if (!location)
        throw utils::InternalFault("a context element without a location reached its show rule");
    const Func& func = content_fields<ContextElem>(element).func;
    // The context is the element's own, known from the content, not from the caller's
    // context; so the caller's tracker records nothing of it.
    const ContextInfo context{*location, styles};
    EngineContext inner = engine;
    inner.context = &context;
    inner.context_tracker = nullptr;
    Value shown = TESSARY_TRY(func_call(func, inner, Arguments(func.span())));
    return value_display_content(std::move(shown));
}

} // namespace

std::size_t NativeRuleTable::probe(const ElementTable& element, Target target) const noexcept
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = native_rules_key_hash(element, target) & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.element == nullptr || (slot.element == &element && slot.target == target))
            return i;
    }
}

void NativeRuleTable::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? initial_slots : old.size() * 2, Slot{});
    for (const Slot& slot : old)
        if (slot.element != nullptr)
            m_slots[probe(*slot.element, slot.target)] = slot;
}

NativeRule NativeRuleTable::insert(const ElementTable& element, Target target, NativeRule rule)
{
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    Slot& slot = m_slots[probe(element, target)];
    if (slot.element != nullptr) {
        NativeRule before = slot.rule;
        slot.rule = rule;
        return before;
    }
    slot = Slot{&element, target, rule};
    ++m_used;
    return nullptr;
}

NativeRule NativeRuleTable::find(const ElementTable& element, Target target) const noexcept
{
    if (m_slots.empty())
        return nullptr;
    return m_slots[probe(element, target)].rule;
}

void native_rule_register(NativeRuleTable& table, const ElementTable& element, Target target,
                          NativeRule rule)
{
    if (table.insert(element, target, rule) != nullptr)
        throw utils::InternalFault(fmt::format("duplicate native show rule for `{}` on {} target", element.name,
                                               target_debug_name(target)));
}

NativeRuleTable native_rules_new()
{
    NativeRuleTable table;
    native_rule_register(table, ContextElem::table, Target::Paged, &show_context);
    native_rule_register(table, ContextElem::table, Target::Html, &show_context);
    return table;
}

} // namespace tessary::foundations
