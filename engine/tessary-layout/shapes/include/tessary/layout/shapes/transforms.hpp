// transforms.hpp - move, rotate, scale and skew: a body laid out as one frame whose
// contents are then displaced or transformed about an origin.
//
// By default the frame keeps the untransformed body's footprint, so the layout around it
// acts as if nothing happened. With `reflow`, rotate, scale and skew measure the body in
// the space the transform leaves it and give the frame the bounds of the transformed body.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/geometry/alignment_fold.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/geometry/transform.hpp"

namespace tessary::layout::shapes {

[[nodiscard]] diag::SourceResult<Frame> layout_move(const foundations::Content& element,
                                                    foundations::EngineContext& engine,
                                                    introspection::LocationSplitter& locator,
                                                    const foundations::StyleChain& styles, const Region& region);
[[nodiscard]] diag::SourceResult<Frame> layout_rotate(const foundations::Content& element,
                                                      foundations::EngineContext& engine,
                                                      introspection::LocationSplitter& locator,
                                                      const foundations::StyleChain& styles, const Region& region);
// Fails with "x and y cannot both be auto" when neither axis gives a factor. A factor that
// is not finite (a length over a body of no extent on that axis) counts as 1.
[[nodiscard]] diag::SourceResult<Frame> layout_scale(const foundations::Content& element,
                                                     foundations::EngineContext& engine,
                                                     introspection::LocationSplitter& locator,
                                                     const foundations::StyleChain& styles, const Region& region);
[[nodiscard]] diag::SourceResult<Frame> layout_skew(const foundations::Content& element,
                                                    foundations::EngineContext& engine,
                                                    introspection::LocationSplitter& locator,
                                                    const foundations::StyleChain& styles, const Region& region);

// The body transformed by `transform` about the point that `origin` picks in its frame;
// with `reflow` the body is first measured in `measure` and the frame takes the bounds of
// the transformed body.
[[nodiscard]] diag::SourceResult<Frame> layout_transformed(foundations::EngineContext& engine,
                                                           introspection::LocationSplitter& locator,
                                                           const Region& region, Size measure,
                                                           const foundations::StyleChain& styles,
                                                           const foundations::Content& body, const Transform& transform,
                                                           ResolvedAlignment origin, bool reflow);

struct TransformedBounds {
    Point offset;  // moves the transformed box's top-left corner to the origin
    Size size;     // never negative
};

// The box of `size` from the origin, mapped by `transform`: where its bounds begin, negated,
// and how large they are. A product of 0 and an infinite extent counts 0.
[[nodiscard]] TransformedBounds transform_bounds(Size size, const Transform& transform) noexcept;

} // namespace tessary::layout::shapes
