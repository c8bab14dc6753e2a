// paged_rules.hpp - the layout module's native show rules for paged output.
//
// Realization looks every element up by element and target; for the paged target these
// rules turn layout elements into content that the flow and the inline layout handle:
// a block whose body is the element's own layouter (columns, pad, repeat), a restyled body
// (align, hide), or composed content (headings, with their number measured for the
// hanging indent; captions and references, from the document model). Registering a
// rule twice for one element and target is an engine fault.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/fragment.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout_types/layout_regions.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/image/image.hpp"
#include "tessary/visualize/image/image_format.hpp"

namespace tessary::layout::rules {

// Inserts the rules for the paged target, in a fixed order.
void register_layout_rules(foundations::NativeRuleTable& table);
// The rules of citation groups, the bibliography, csl-light and csl-indent.
void register_bibliography_rules(foundations::NativeRuleTable& table);
[[nodiscard]] diag::SourceResult<foundations::Content> paged_bibliography_rule(const foundations::Content& bibliography,
                                                                             foundations::EngineContext& engine,
                                                                             const foundations::StyleChain& styles);

// The rules, for tests.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_heading_rule(const foundations::Content& heading,
                                                                          foundations::EngineContext& engine,
                                                                          const foundations::StyleChain& styles);
// A figure as a block of its body and caption (after a weak gap, below unless the
// caption says top); a placed figure floats in a `place` element.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_figure_rule(const foundations::Content& figure,
                                                                         foundations::EngineContext& engine,
                                                                         const foundations::StyleChain& styles);
// The caption's shown content in a block of its own.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_figure_caption_rule(const foundations::Content& caption,
                                                                                 foundations::EngineContext& engine,
                                                                                 const foundations::StyleChain& styles);
[[nodiscard]] diag::SourceResult<foundations::Content> paged_align_rule(const foundations::Content& element,
                                                                        foundations::EngineContext& engine,
                                                                        const foundations::StyleChain& styles);

[[nodiscard]] diag::SourceResult<foundations::Content> paged_hide_rule(const foundations::Content& element,
                                                                       foundations::EngineContext& engine,
                                                                       const foundations::StyleChain& styles);

// The layout element's function called, in the element's context, with the width and the
// full height of the current region; what it returns is laid out in the same regions.
[[nodiscard]] diag::SourceResult<Fragment> layout_layout_elem(const foundations::Content& element,
                                                              foundations::EngineContext& engine,
                                                              introspection::LocationSplitter& locator,
                                                              const foundations::StyleChain& styles,
                                                              const LayoutRegions& regions);

// Copies of the repeat element's body side by side across the region's width.
[[nodiscard]] diag::SourceResult<Frame> layout_repeat(const foundations::Content& element,
                                                      foundations::EngineContext& engine,
                                                      introspection::LocationSplitter& locator,
                                                      const foundations::StyleChain& styles, const Region& region);

// The body in regions smaller by the padding; every frame grown back by it.
[[nodiscard]] diag::SourceResult<Fragment> layout_pad(const foundations::Content& element,
                                                      foundations::EngineContext& engine,
                                                      introspection::LocationSplitter& locator,
                                                      const foundations::StyleChain& styles,
                                                      const LayoutRegions& regions);

// An unbreakable block of the image's width and height around its layouter.
[[nodiscard]] diag::SourceResult<foundations::Content> paged_image_rule(const foundations::Content& image,
                                                                        foundations::EngineContext& engine,
                                                                        const foundations::StyleChain& styles);

// The decoded image sized into the region and fitted; errors are the decoding's.
[[nodiscard]] diag::SourceResult<Frame> layout_image(const foundations::Content& element,
                                                     foundations::EngineContext& engine,
                                                     introspection::LocationSplitter& locator,
                                                     const foundations::StyleChain& styles, const Region& region);

// The size an image of `natural` size takes in the region: the region's size on the axes
// that expand, else the natural size within the region, keeping the aspect ratio.
[[nodiscard]] Size image_target_size(Size natural, Region region);
// The frame of the target size showing the image fitted into it, centred, and clipped to
// the frame when cover lets it overflow.
[[nodiscard]] Frame image_frame(const visualize::Image& image, visualize::ImageFit fit, Region region,
                                syntax::Span span);

} // namespace tessary::layout::rules
