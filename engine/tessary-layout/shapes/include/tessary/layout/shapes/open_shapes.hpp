// open_shapes.hpp - lines, paths, polygons and curves: geometry without a body, drawn as
// one shape in a frame that reaches from the origin to the largest x and y it uses.
//
// Coordinates count from the frame's top-left corner, y downwards; ratios resolve against
// the region's size on their axis. Parts of a drawing at negative coordinates lie outside
// the frame. A drawing whose extent is not finite fails with an error naming its element.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout_types/region.hpp"

namespace tessary::layout::shapes {

[[nodiscard]] diag::SourceResult<Frame> layout_line(const foundations::Content& element,
                                                    foundations::EngineContext& engine,
                                                    introspection::LocationSplitter& locator,
                                                    const foundations::StyleChain& styles, const Region& region);
[[nodiscard]] diag::SourceResult<Frame> layout_path(const foundations::Content& element,
                                                    foundations::EngineContext& engine,
                                                    introspection::LocationSplitter& locator,
                                                    const foundations::StyleChain& styles, const Region& region);
[[nodiscard]] diag::SourceResult<Frame> layout_polygon(const foundations::Content& element,
                                                       foundations::EngineContext& engine,
                                                       introspection::LocationSplitter& locator,
                                                       const foundations::StyleChain& styles, const Region& region);
[[nodiscard]] diag::SourceResult<Frame> layout_curve(const foundations::Content& element,
                                                     foundations::EngineContext& engine,
                                                     introspection::LocationSplitter& locator,
                                                     const foundations::StyleChain& styles, const Region& region);

} // namespace tessary::layout::shapes
