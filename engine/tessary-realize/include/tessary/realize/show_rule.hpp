// show_rule.hpp - finding an element's native show rule and applying a user's show rule.
//
// Realization turns a matched element into its shown form by one of two kinds of rule:
// the engine's own rule for the element and export target, kept in the routine table,
// or a show rule of the style chain. Regex show rules on text use the same application.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/styles/style_entry.hpp"

namespace tessary::foundations {
struct ContextInfo;
struct EngineContext;
enum class Target : std::uint8_t;
} // namespace tessary::foundations

namespace tessary::realize {

// The rule for (element, target), or none: the element then has no native rule there.
[[nodiscard]] foundations::NativeRule native_rule_get(const foundations::NativeRuleTable& table,
                                                      const foundations::ElementTable& element,
                                                      foundations::Target target) noexcept;

// Applies the show rule to `target` in `context` (prepared by the caller): fixed content
// replaces it, a function is called with it, a style list is attached to it. Output
// without a span takes the rule's. Only a function can fail; when the rule has a
// selector, its errors get a show trace point naming the target's element at the
// target's span. A show rule this engine did not make is an internal fault.
[[nodiscard]] diag::SourceResult<foundations::Content> show_rule_apply(const foundations::ShowRule& rule,
                                                                       foundations::EngineContext& engine,
                                                                       const foundations::ContextInfo& context,
                                                                       foundations::Content target);

} // namespace tessary::realize
