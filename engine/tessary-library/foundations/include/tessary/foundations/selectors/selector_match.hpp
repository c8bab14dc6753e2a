// selector_match.hpp - whether one content is selected by a selector.
//
// Show rules ask this of every element realization meets, the layout index of every
// element it answers a query with. Element selectors compare the element and their
// field filters; label, location and capability selectors look at the content's header
// and element; `or` and `and` combine their members in order, stopping as soon as the
// answer is known. Regex, `before` and `after` never select a single content: text
// patterns are matched on runs of text by realization, and the two range selectors only
// mean something for queries over the whole document.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/selectors/selector.hpp"

namespace tessary::foundations {

class StyleChain;

// With `styles`, a field the content does not hold is read through the chain and the
// field's default; without, only the content's own values count. Never fails; nested
// `or` and `and` selectors are walked from a work list, not one native frame per level.
[[nodiscard]] bool selector_matches(const Selector& selector, const Content& content, const StyleChain* styles);

} // namespace tessary::foundations
