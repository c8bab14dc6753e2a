// cell.hpp - the one routine that lays out the content of a grid cell.
//
// Every situation in which the grid layouter needs a cell's content (measuring a column,
// a row, a span, or laying a header out again in a later region) goes through here, so
// that the cell element's start and end tags bracket its frames the same way each time.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout/grid_cell_grid.hpp"
#include "tessary/layout_types/layout_regions.hpp"

namespace tessary::layout::grid {

// The cell's body laid out into `regions`. When the body is a grid or table cell
// element, a copy of it with `is_repeated` set is located from `source` and its tags
// bracket the frames: one frame holds the start tag first and the end tag last; several
// frames have their items grouped under the cell's location and both tags at the start
// of the first frame. Other bodies get no tags.
[[nodiscard]] diag::SourceResult<Fragment> layout_cell(const Cell& cell, foundations::EngineContext& engine,
                                                       const introspection::LocationSource& source,
                                                       const foundations::StyleChain& styles,
                                                       const LayoutRegions& regions, bool is_repeated);

} // namespace tessary::layout::grid
