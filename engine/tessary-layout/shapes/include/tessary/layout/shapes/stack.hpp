// stack.hpp - a stack: its children one after another along one axis, with spacing
// between them, across as many regions as they need.
//
// Children never expand along the stack's axis. The stack's own spacing stands only
// between two consecutive block children; an explicit spacing child (or an `h` in a
// horizontal stack, a `v` in a vertical one) takes its place. Fractional spacing makes the
// stack fill its region along the axis when that region is bounded.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/layout_regions.hpp"

namespace tessary::layout::shapes {

// One frame per region used; an empty stack still gives one. Fails with "stack spacing is
// infinite" when a region's frame would be unbounded (an expanding axis of infinite extent).
[[nodiscard]] diag::SourceResult<Fragment> layout_stack(const foundations::Content& element,
                                                        foundations::EngineContext& engine,
                                                        introspection::LocationSplitter& locator,
                                                        const foundations::StyleChain& styles,
                                                        const LayoutRegions& regions);

} // namespace tessary::layout::shapes
