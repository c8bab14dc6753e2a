// laid_out_document.hpp - LaidOutDocument: the pages of one layout attempt, the document's
// information, and the layout index that the next attempt asks.
#pragma once

#include "tessary/introspection/layout_index.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/introspection/ref_numbering.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/layout/pages/layout_pages.hpp"
#include "tessary/realize/realize.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::layout::pages {

struct LaidOutDocument {
    std::vector<Page> pages;               // in page order
    realize::DocumentProperties info;      // title, authors, keywords, date, locale
    introspection::LayoutIndex index;      // built from `pages`
};

} // namespace tessary::layout::pages
