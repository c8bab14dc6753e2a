// shape_layout.hpp - rectangles, squares, circles and ellipses: their body inside the
// inset, their fill and outline beneath it.
//
// Each entry reads the element's fields against the style chain and hands them to
// layout_boxed_shape. The region already carries the shape's width and height (the
// block around the shape resolved them); a square or circle whose region fixes no side
// measures its body first and takes the larger of the body's extents as its side.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/geometry/curve.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/inline/sides_corners.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/visualize/stroke.hpp"

#include <cstdint>
#include <optional>

namespace tessary::layout::shapes {

// Circles and ellipses are curved; squares and circles are quadratic.
enum class ShapeForm : std::uint8_t { Square = 0, Rect = 1, Circle = 2, Ellipse = 3 };

[[nodiscard]] constexpr bool shape_form_is_curved(ShapeForm form) noexcept
{
    return static_cast<std::uint8_t>(form) >= 2;
}
[[nodiscard]] constexpr bool shape_form_is_quadratic(ShapeForm form) noexcept
{
    return static_cast<std::uint8_t>(form) % 2 == 0;
}

// Auto (the default stroke unless the shape is filled), or per side: unset, none or a
// stroke with absolute lengths whose parts may be unset.
using ShapeSideStrokes = foundations::Smart<inline_::ResolvedStrokeSides>;

// What layout_boxed_shape needs besides the engine: the lengths of inset, outset and radii
// already absolute (their ratios kept), unset sides and corners counting as 0.
struct BoxedShape {
    ShapeForm form = ShapeForm::Rect;
    const foundations::Content* body = nullptr;  // none: no body
    std::optional<visualize::Paint> fill;
    ShapeSideStrokes stroke;
    RelSides inset;
    RelSides outset;
    foundations::CornerRadii radius;
    syntax::Span span = syntax::Span::detached();
};

[[nodiscard]] diag::SourceResult<Frame> layout_boxed_shape(foundations::EngineContext& engine,
                                                           introspection::LocationSplitter& locator,
                                                           const foundations::StyleChain& styles, const Region& region,
                                                           const BoxedShape& shape);

[[nodiscard]] diag::SourceResult<Frame> layout_rect(const foundations::Content& element,
                                                    foundations::EngineContext& engine,
                                                    introspection::LocationSplitter& locator,
                                                    const foundations::StyleChain& styles, const Region& region);
[[nodiscard]] diag::SourceResult<Frame> layout_square(const foundations::Content& element,
                                                      foundations::EngineContext& engine,
                                                      introspection::LocationSplitter& locator,
                                                      const foundations::StyleChain& styles, const Region& region);
[[nodiscard]] diag::SourceResult<Frame> layout_circle(const foundations::Content& element,
                                                      foundations::EngineContext& engine,
                                                      introspection::LocationSplitter& locator,
                                                      const foundations::StyleChain& styles, const Region& region);
[[nodiscard]] diag::SourceResult<Frame> layout_ellipse(const foundations::Content& element,
                                                       foundations::EngineContext& engine,
                                                       introspection::LocationSplitter& locator,
                                                       const foundations::StyleChain& styles, const Region& region);

// The ellipse inscribed in the box of `size` from the origin: a move to the left end, then
// four cubic quarter arcs clockwise back to it (control distance 0.551784 of the radius).
[[nodiscard]] Curve curve_from_ellipse(Size size);
// The rectangle from the origin to `size`, closed.
[[nodiscard]] Curve curve_from_rect(Size size);

} // namespace tessary::layout::shapes
