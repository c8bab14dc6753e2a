// html_rules_internal.hpp - what the HTML rules share between their files.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/values/value.hpp"

#include <string_view>
#include <vector>

namespace tessary::html {

// A field of the element: its own value, else the innermost set rule's, else its default
// (none when it has no default).
[[nodiscard]] foundations::Value rule_field(const foundations::Content& element, std::string_view name,
                                            const foundations::StyleChain& styles);
// The element's `body` field as content (the empty content when it is none).
[[nodiscard]] foundations::Content rule_body(const foundations::Content& element,
                                             const foundations::StyleChain& styles);
[[nodiscard]] bool rule_bool(const foundations::Content& element, std::string_view name,
                             const foundations::StyleChain& styles);
// No item: the empty content; one: the item; more: a sequence.
[[nodiscard]] foundations::Content rule_collect(std::vector<foundations::Content> items);
// The node with the source position of `from` when it has none of its own.
[[nodiscard]] foundations::Content rule_spanned(foundations::Content node, const foundations::Content& from);
// A link element to the location around the body.
[[nodiscard]] foundations::Content rule_link_to(foundations::Location location, foundations::Content body);

using HtmlRuleResult = diag::SourceResult<foundations::Content>;
HtmlRuleResult rule_table(const foundations::Content&, foundations::EngineContext&, const foundations::StyleChain&);
HtmlRuleResult rule_footnote(const foundations::Content&, foundations::EngineContext&, const foundations::StyleChain&);
HtmlRuleResult rule_footnote_entry(const foundations::Content&, foundations::EngineContext&,
                                   const foundations::StyleChain&);
HtmlRuleResult rule_footnote_container(const foundations::Content&, foundations::EngineContext&,
                                       const foundations::StyleChain&);
HtmlRuleResult rule_outline(const foundations::Content&, foundations::EngineContext&, const foundations::StyleChain&);
HtmlRuleResult rule_outline_entry(const foundations::Content&, foundations::EngineContext&,
                                  const foundations::StyleChain&);
HtmlRuleResult rule_cite_group(const foundations::Content&, foundations::EngineContext&,
                               const foundations::StyleChain&);
HtmlRuleResult rule_bibliography(const foundations::Content&, foundations::EngineContext&,
                                 const foundations::StyleChain&);

} // namespace tessary::html
