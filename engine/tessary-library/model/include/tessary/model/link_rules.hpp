// link_rules.hpp - the paged show rules of links, direct links, link markers, footnotes
// and footnote entries.
#pragma once

#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/model/link_elem.hpp"

#include <optional>

namespace tessary::model {

// A link marker around `body` with the alternative text `alt` (it takes the body's span),
// styled as lying inside a link to `dest`.
[[nodiscard]] foundations::Content link_marker_with_alt(foundations::Content body, LinkDestination dest,
                                                        std::optional<foundations::Str> alt);

// Registers for the paged target, in this order: `link` (its body in a link marker with
// the destination's alternative text), `direct-link` (likewise, with its own text),
// `link-marker` (its body), `footnote` (its number raised and linked to its entry, led by
// weak spacing of no width) and `footnote.entry` (its indent, its linked number, a thin
// weak space and the note's body).
void link_rules_register(foundations::NativeRuleTable& table);

} // namespace tessary::model
