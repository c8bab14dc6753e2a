// list_layout.hpp - bullet and numbered lists laid out as grids.
//
// Each item becomes one grid row of four cells: an empty indent, the marker or number,
// an empty gap and the body; a gap row of the list's spacing stands between two items.
// The grid layouter then breaks the list across regions like any grid.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout/grid_cell_grid.hpp"
#include "tessary/layout_types/layout_regions.hpp"

#include <vector>

namespace tessary::layout::lists {

// The cell grid of a list's rows: columns indent, auto, body indent, auto, a row gutter
// of `gap`, four cells per row.
[[nodiscard]] CellGrid list_cell_grid(Length indent, Length body_indent, Length gap, std::vector<CellEntry> cells);

// A bullet list: each item's marker for the list's nesting depth.
[[nodiscard]] diag::SourceResult<Fragment> layout_list(const foundations::Content& element,
                                                       foundations::EngineContext& engine,
                                                       introspection::LocationSplitter& locator,
                                                       const foundations::StyleChain& styles,
                                                       const LayoutRegions& regions);

// A numbered list: each item's number as the list's numbering shows it.
[[nodiscard]] diag::SourceResult<Fragment> layout_enum(const foundations::Content& element,
                                                       foundations::EngineContext& engine,
                                                       introspection::LocationSplitter& locator,
                                                       const foundations::StyleChain& styles,
                                                       const LayoutRegions& regions);

} // namespace tessary::layout::lists
