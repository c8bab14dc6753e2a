// page_run_styles.hpp - the styles that apply to a whole page run.
//
// Page layout reads the page's own fields (size, margins and the rest) from a chain made
// of these styles, outside of the user's content. A style counts for the page when it
// was applied at the document's top level (from_outside) and either was already active
// when the run began or comes from a set rule (from_set_rule), so it may apply to the
// page although it became active after the page started. Show rules count when they are
// top level; revocations never.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/styles.hpp"

#include <span>
#include <utility>
#include <vector>

namespace tessary::foundations {

struct ElementTable;

// The styles of a page run: `children` are the run's (content, style chain) pairs,
// `initial` the chain active at the page break that started the run, `tag` the tag
// element's table (tags do not count for the shared trunk). The trunk of the children's
// chains (`initial` when only tags remain) is flattened, outermost first; an entry is
// "already active" when it lies within the prefix that the trunk shares with the
// flattened `initial`, comparing entries by their cached hashes.
[[nodiscard]] Styles page_run_styles(std::span<const std::pair<Content, StyleChain>> children,
                                     const StyleChain& initial, const ElementTable& tag);

// The slots of those styles, where they stand in the children's chains, in order.
[[nodiscard]] std::vector<const StyleSlot*> page_run_slots(std::span<const std::pair<Content, StyleChain>> children,
                                                           const StyleChain& initial, const ElementTable& tag);

// A list of copies of the slots, each keeping its hash when that was computed.
[[nodiscard]] Styles styles_of_slots(std::span<const StyleSlot* const> slots);

} // namespace tessary::foundations
