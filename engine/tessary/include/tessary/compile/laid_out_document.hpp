// laid_out_document.hpp - LaidOutDocument: the pages of one layout attempt, the document's
// information, and the layout index that the next attempt asks.
#pragma once

#include "tessary/introspection/layout_index.hpp"
#include "tessary/layout/frame.hpp"
#include "tessary/realize/realize.hpp"

#include <vector>

namespace tessary::compile {

struct LaidOutDocument {
    std::vector<layout::Frame> pages;      // in page order
    realize::DocumentProperties info;      // title, authors, keywords, date, locale
    introspection::LayoutIndex index;      // built from `pages`
};

} // namespace tessary::compile
