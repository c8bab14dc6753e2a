// shape_styles.hpp - the fill, stroke, radius, inset and outset of a shape as its layouter
// reads them: the element's own value, the set rules of the style chain and the default.
//
// Fills are plain: the innermost set rule wins; the layouter asks only when the element
// has no fill of its own (an explicit none included). The other fields fold: every set
// value along the chain combines with the next outer one and finally with the default,
// then the element's own value folds over the result. A fold builds a new value; the
// values that set rules hold are never changed. A stored value of another type than the
// field's is an engine fault (utils::InternalFault).
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/visualize/shape_fields.hpp"
#include "tessary/visualize/stroke.hpp"

#include <optional>

namespace tessary::layout::shapes {

// --- fills: none unless a set rule gives one ---
[[nodiscard]] std::optional<visualize::Paint> rect_fill(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<visualize::Paint> square_fill(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<visualize::Paint> circle_fill(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<visualize::Paint> ellipse_fill(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<visualize::Paint> polygon_fill(const foundations::StyleChain& styles);

// --- strokes ---
// Auto, or per side; auto by default.
[[nodiscard]] visualize::SidedStroke rect_stroke(const foundations::Content& rect, const foundations::StyleChain& styles);
[[nodiscard]] visualize::SidedStroke square_stroke(const foundations::Content& square,
                                                   const foundations::StyleChain& styles);
// Auto, none or one stroke; auto by default.
[[nodiscard]] visualize::ShapeStroke circle_stroke(const foundations::Content& circle,
                                                   const foundations::StyleChain& styles);
[[nodiscard]] visualize::ShapeStroke ellipse_stroke(const foundations::Content& ellipse,
                                                    const foundations::StyleChain& styles);
[[nodiscard]] visualize::ShapeStroke polygon_stroke(const foundations::Content& polygon,
                                                    const foundations::StyleChain& styles);
[[nodiscard]] visualize::ShapeStroke path_stroke(const foundations::Content& path, const foundations::StyleChain& styles);
[[nodiscard]] visualize::ShapeStroke curve_stroke(const foundations::Content& curve,
                                                  const foundations::StyleChain& styles);
// A stroke whose parts may be unset; all unset by default.
[[nodiscard]] visualize::StrokeValue line_stroke(const foundations::Content& line, const foundations::StyleChain& styles);

// --- corner radii: every corner unset by default ---
[[nodiscard]] foundations::CornerRadii rect_radius(const foundations::Content& rect, const foundations::StyleChain& styles);
[[nodiscard]] foundations::CornerRadii square_radius(const foundations::Content& square,
                                                     const foundations::StyleChain& styles);

// --- insets (5pt on every side by default) and outsets (every side unset by default) ---
[[nodiscard]] RelSides rect_inset(const foundations::Content& rect, const foundations::StyleChain& styles);
[[nodiscard]] RelSides square_inset(const foundations::Content& square, const foundations::StyleChain& styles);
[[nodiscard]] RelSides circle_inset(const foundations::Content& circle, const foundations::StyleChain& styles);
[[nodiscard]] RelSides ellipse_inset(const foundations::Content& ellipse, const foundations::StyleChain& styles);
[[nodiscard]] RelSides rect_outset(const foundations::Content& rect, const foundations::StyleChain& styles);
[[nodiscard]] RelSides square_outset(const foundations::Content& square, const foundations::StyleChain& styles);
[[nodiscard]] RelSides circle_outset(const foundations::Content& circle, const foundations::StyleChain& styles);
[[nodiscard]] RelSides ellipse_outset(const foundations::Content& ellipse, const foundations::StyleChain& styles);

} // namespace tessary::layout::shapes
