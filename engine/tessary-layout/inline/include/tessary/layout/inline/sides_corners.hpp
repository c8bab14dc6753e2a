// sides_corners.hpp - the per-side strokes and per-corner radii of a box made ready for
// drawing: resolved, completed, folded, clamped, and compared where two sides meet.
//
// Sides count left, top, right, bottom (the clockwise order of border drawing, back to left
// after bottom); corners top left, top right, bottom right, bottom left. Corner i lies
// between side i, which enters it clockwise, and side i + 1, which leaves it.
#pragma once

#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/geometry/corners.hpp"
#include "tessary/layout/inline/corner_geometry.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/sides.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/visualize/stroke_sides.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"

#include <cstdint>
#include <optional>

namespace tessary::layout::inline_ {

// The value of side i (0 left, 1 top, 2 right, 3 bottom; wrapping) and of corner i (0 top
// left ... 3 bottom left; wrapping).
template <typename T>
[[nodiscard]] const T& side_at(const Sides<T>& sides, unsigned i) noexcept
{
    switch (i & 3U) {
    case 0: return sides.left;
    case 1: return sides.top;
    case 2: return sides.right;
    default: return sides.bottom;
    }
}
template <typename T>
[[nodiscard]] const T& corner_at(const Corners<T>& corners, unsigned i) noexcept
{
    switch (i & 3U) {
    case 0: return corners.top_left;
    case 1: return corners.top_right;
    case 2: return corners.bottom_right;
    default: return corners.bottom_left;
    }
}

// Per side: two strokes fold part by part (the inner one's set parts winning); one stroke
// is kept; no stroke stays none.
template <typename L>
[[nodiscard]] Sides<std::optional<visualize::Stroke<L>>> sides_fold_strokes(Sides<std::optional<visualize::Stroke<L>>> inner,
                                                                            Sides<std::optional<visualize::Stroke<L>>> outer)
{
    auto side = [](std::optional<visualize::Stroke<L>>& in, std::optional<visualize::Stroke<L>>& out) {
        if (in && out)
            return std::optional<visualize::Stroke<L>>(visualize::stroke_fold(std::move(*in), std::move(*out)));
        return in ? std::move(in) : std::move(out);
    };
    return {side(inner.left, outer.left), side(inner.top, outer.top), side(inner.right, outer.right),
            side(inner.bottom, outer.bottom)};
}

// Whether two sides' strokes meet without a seam: both absent, or both present with the
// same paint and the same dash pattern (lengths and phase). Thickness, cap, join and miter
// limit are not compared.
[[nodiscard]] bool strokes_join(const std::optional<visualize::FixedStroke>& a,
                                const std::optional<visualize::FixedStroke>& b);

// What the outline of a box is drawn from: a value per side and per corner (half stroke
// thicknesses and radii), the box size and the sides' strokes.
struct BorderDescription {
    Sides<AbsLength> sides;
    Corners<AbsLength> corners;
    Size size;
    Sides<std::optional<visualize::FixedStroke>> strokes;
};

// Side i and its ends: its value, the values of the corners after it (i + 1) and before it
// (i), and whether its stroke joins the next side's clockwise.
struct SideBorderSegment {
    Size size;
    AbsLength side_value;
    AbsLength next_corner_value;  // corner i + 1, wrapping from 3 to 0
    AbsLength corner_value;       // corner i
    std::uint8_t side = 0;
    bool join = false;
};
[[nodiscard]] SideBorderSegment side_border_segment(const BorderDescription& border, unsigned side);

// The record of corner i: its radius (the corner value), the half widths of side i
// (entering) and side i + 1 (leaving) and whether their strokes join.
[[nodiscard]] CornerGeometry border_corner(const BorderDescription& border, unsigned corner);

// A side's stroke once resolved: unset, none (explicitly no stroke), or a stroke with
// absolute lengths whose parts may be unset.
using ResolvedStrokeSides = Sides<std::optional<std::optional<text::ResolvedStroke>>>;

// Each side's stroke resolved against the styles; unset and none stay as they are.
[[nodiscard]] ResolvedStrokeSides resolve_side_strokes(const StrokeSides& sides, const foundations::StyleChain& styles);

// Each stroke with its unset parts taken from the built-in defaults (black, 1pt, butt,
// miter, solid, miter limit 4); a side unset or none has no stroke.
[[nodiscard]] Sides<std::optional<visualize::FixedStroke>> complete_side_strokes(const ResolvedStrokeSides& sides);
[[nodiscard]] Sides<std::optional<visualize::FixedStroke>>
complete_side_strokes(const Sides<std::optional<text::ResolvedStroke>>& sides);

// Each corner's radius resolved against twice its limit and cut to the limit: a ratio or
// base that is not a number, or a product that is not finite, counts as 0. The length
// part's absolute part is read; a negative radius comes back unchanged.
[[nodiscard]] Corners<AbsLength> clamp_corner_radii(const Corners<Rel>& radii, const Corners<AbsLength>& limits);

} // namespace tessary::layout::inline_
