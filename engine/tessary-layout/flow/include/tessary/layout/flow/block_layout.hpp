// block_layout.hpp - a block element laid out into one region, or across several.
//
// The body gets the block's size less its inset; the frame then grows back by the
// inset, relative to its final size, and is decorated with the fill and strokes (grown
// by the outset) and wrapped for its label. A breakable block whose content starts only
// in a later region draws nothing in the first one.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/layout_types/sizing.hpp"

#include <vector>

namespace tessary::layout::flow {

// The region a block's or box's body gets: the size (else the base) less the inset.
[[nodiscard]] Region block_content_region(const foundations::Smart<Rel>& width, const Sizing& height,
                                          const Sides<Rel>& inset, const foundations::StyleChain& styles, Size base);

[[nodiscard]] diag::SourceResult<Frame> layout_single_block(const foundations::Content& element,
                                                            foundations::EngineContext& engine,
                                                            introspection::LocationSplitter& locator,
                                                            const foundations::StyleChain& styles,
                                                            const Region& region);

[[nodiscard]] diag::SourceResult<Fragment> layout_multi_block(const foundations::Content& element,
                                                              foundations::EngineContext& engine,
                                                              introspection::LocationSplitter& locator,
                                                              const foundations::StyleChain& styles,
                                                              const LayoutRegions& regions);

// The heights a block of fixed height h occupies from `regions` on: what each region
// has left in turn, the rest added to the last one when none is left.
[[nodiscard]] std::vector<AbsLength> fixed_block_heights(AbsLength h, const LayoutRegions& regions);

} // namespace tessary::layout::flow
