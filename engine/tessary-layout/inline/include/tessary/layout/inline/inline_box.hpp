// inline_box.hpp - a box: an inline container that sits in a line like a glyph.
//
// The body is laid out into the box's size less its inset; the frame then grows back
// by the inset relative to its final size, is clipped, decorated (fill and strokes
// grown by the outset) and labelled, and its baseline shifted. The frame is always hard,
// so a line keeps it as one unit. Blocks share the region computation and the clip
// outline.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/geometry/curve.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/inline/box_shapes.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/sides.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/visualize/stroke_sides.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <optional>
#include <string_view>

namespace tessary::layout::inline_ {

// One axis of a container's size: auto, a relative length, or a fraction (which takes
// the whole base, as a share already given).
struct ContainerExtent {
    bool is_auto = true;
    std::optional<Rel> rel;  // none with is_auto false: a fraction
};

// The region a container's body gets from `base`: the set extents resolved against it,
// less the inset; an axis expands when it is set and finite.
[[nodiscard]] Region block_content_region(ContainerExtent width, ContainerExtent height, const Sides<Rel>& inset,
                                          const foundations::StyleChain& styles, Size base);

// Resolves a relative length against `whole` at the text size of `styles`; a ratio
// product that is not finite counts as 0.
[[nodiscard]] AbsLength resolve_rel(Rel rel, AbsLength whole, const foundations::StyleChain& styles);

// Missing sides count as 0.
[[nodiscard]] Sides<Rel> sides_or_zero(const RelSides& sides);
[[nodiscard]] bool sides_are_zero(const Sides<Rel>& sides);

// The frame takes the region's width and height along the axes the region expands.
void expand_to_region(Frame& frame, const Region& region);

// The frame grows so that the inset is relative to its final size; its content moves by
// the left and top inset. An axis whose two ratios sum to 100% or more does not grow.
void grow_by_inset(Frame& frame, const Sides<Rel>& inset, const foundations::StyleChain& styles);

// The decoration shared by boxes and blocks, read from the element's fields.
struct ContainerLook {
    std::optional<visualize::Paint> fill;
    StrokeSides stroke;
    foundations::CornerRadii radius;
    RelSides outset;
    bool clip = false;
};

// The outline a container's content is clipped to: its frame grown by the outset, the
// corners rounded by the radii (cut to half the smaller side).
[[nodiscard]] Curve box_clip_outline(Size size, const Corners<Rel>& radius, const Sides<Rel>& outset,
                                     const foundations::StyleChain& styles);

// Clip, then fill and strokes behind the content, then the label group. `paint` false
// skips the fill, strokes and label (a block's empty first frame).
void decorate_container(Frame& frame, const ContainerLook& look, const std::optional<foundations::Label>& label,
                        const foundations::StyleChain& styles, syntax::Span span, bool paint);

// One box into one frame for `region` (width and height; either may be unbounded).
[[nodiscard]] diag::SourceResult<Frame> layout_box(const foundations::Content& element,
                                                   foundations::EngineContext& engine,
                                                   introspection::LocationSplitter& locator,
                                                   const foundations::StyleChain& styles, Size region);

} // namespace tessary::layout::inline_
