// collect.hpp - the realized document cut into page runs.
//
// A run is a stretch of block-level content laid out into pages under one set of page
// settings; tag groups lie between runs, and parity breaks may ask for a blank page.
// Everything that depends on the pages before a run (blank pages, numbers, left and
// right pages) is decided later, in document order, so that runs can be laid out in
// parallel.
//
// Collection never spins: each turn of its loop consumes at least one child. Tags right
// before a page break are reordered so that elements whose content starts after the
// break are located on the page after it; when that reordering leaves nothing to cut
// and no page break follows, the group runs to the next page break (or the end).
#pragma once

#include "tessary/foundations/values/location.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/page_parity.hpp"
#include "tessary/realize/realized_item.hpp"

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

namespace tessary::layout::pages {

struct PageItem {
    enum class Kind : std::uint8_t { PageRun = 0, TagGroup = 1, ParityBreak = 2 };
    Kind kind = Kind::PageRun;
    std::span<realize::RealizedItem> children;  // PageRun, TagGroup: a part of the input
    foundations::StyleChain styles;              // PageRun: the initial styles; ParityBreak: the break's
    introspection::LocationSource locator;       // PageRun, ParityBreak
    PageParity parity = PageParity::Even;        // ParityBreak
};

// Cuts `children` (reordering tags within it) into page items in document order; there
// is always at least one page run.
[[nodiscard]] std::vector<PageItem> collect_page_runs(std::span<realize::RealizedItem> children,
                                                      introspection::LocationSplitter& locator,
                                                      const foundations::StyleChain& styles);

struct LocationHash {
    [[nodiscard]] std::size_t operator()(const foundations::Location& l) const noexcept
    {
        return static_cast<std::size_t>(l.low ^ (l.high * 0x9E3779B97F4A7C15ull));
    }
};
using LocationSet = std::unordered_set<foundations::Location, LocationHash>;

// Stable sort by key: tags whose location is in `set` first, then everything that is not
// a tag, then the other tags.
void order_tags_by_locations(std::span<realize::RealizedItem> items, const LocationSet& set);

// Moves start tags whose elements close after the page breaks at `mid` behind those
// breaks; returns where the group before the breaks ends.
[[nodiscard]] std::size_t move_open_tags_past_breaks(std::span<realize::RealizedItem> children, std::size_t mid);

} // namespace tessary::layout::pages
