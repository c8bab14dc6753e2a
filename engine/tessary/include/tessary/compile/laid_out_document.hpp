// laid_out_document.hpp - LaidOutDocument: the pages of one layout attempt, the document's
// information, and the layout index that the next attempt asks.
#pragma once

#include "tessary/introspection/layout_index.hpp"
#include "tessary/foundations/content.hpp"
#include "tessary/introspection/ref_numbering.hpp"
#include "tessary/layout/frame.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/layout/pages/layout_pages.hpp"
#include "tessary/realize/realize.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::compile {

// A finished page: its frame, the fill drawn behind it (auto counts as none in PDF
// output), how its number is shown, its supplement in references, and its logical number.
using Page = layout::pages::Page;

struct LaidOutDocument {
    std::vector<Page> pages;               // in page order
    realize::DocumentProperties info;      // title, authors, keywords, date, locale
    introspection::LayoutIndex index;      // built from `pages`
};

} // namespace tessary::compile
