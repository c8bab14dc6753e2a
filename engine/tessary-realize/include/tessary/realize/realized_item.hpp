// realized_item.hpp - RealizedItem: one piece of content that layout handles directly.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::realize {

// The content with the chain under which it is laid out. Both refer into the input or
// into the arenas of the realization that made the item.
struct RealizedItem {
    const foundations::Content* content = nullptr;
    foundations::StyleChain styles;
};

} // namespace tessary::realize
