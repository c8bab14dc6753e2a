// entries.hpp - grids and tables laid out from their resolved cell grids, and regions
// shrunk by a block's inset.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/sides.hpp"

#include <vector>

namespace tessary::layout::grid {

// The grid (or table) element across the regions. An element whose cell grid was never
// resolved is an engine fault.
[[nodiscard]] diag::SourceResult<Fragment> layout_grid(const foundations::Content& element,
                                                       foundations::EngineContext& engine,
                                                       introspection::LocationSplitter& locator,
                                                       const foundations::StyleChain& styles,
                                                       const LayoutRegions& regions);
[[nodiscard]] diag::SourceResult<Fragment> layout_table(const foundations::Content& element,
                                                        foundations::EngineContext& engine,
                                                        introspection::LocationSplitter& locator,
                                                        const foundations::StyleChain& styles,
                                                        const LayoutRegions& regions);

// The regions less the inset: the current size on both axes, and the full, backlog and
// last heights each by the vertical inset resolved against that height. The shrunk
// backlog is stored in `backlog`, which the regions then view.
void regions_shrink_by_inset(LayoutRegions& regions, std::vector<AbsLength>& backlog, const Sides<Rel>& inset,
                             const foundations::StyleChain& styles);

} // namespace tessary::layout::grid
