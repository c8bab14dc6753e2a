// sides_corners.cpp - per-side strokes and per-corner radii.
#include "tessary/layout/inline/sides_corners.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::layout::inline_ {

bool strokes_join(const std::optional<visualize::FixedStroke>& a, const std::optional<visualize::FixedStroke>& b)
{
    if (!a || !b)
        return !a && !b;
    return a->paint == b->paint && a->dash == b->dash;
}

SideBorderSegment side_border_segment(const BorderDescription& border, unsigned side)
{
    const unsigned i = side & 3U;
    return {border.size,
            side_at(border.sides, i),
            corner_at(border.corners, i + 1),
            corner_at(border.corners, i),
            static_cast<std::uint8_t>(i),
            strokes_join(side_at(border.strokes, i), side_at(border.strokes, i + 1))};
}

CornerGeometry border_corner(const BorderDescription& border, unsigned corner)
{
    const SideBorderSegment entering = side_border_segment(border, corner);
    return {entering.size,          entering.corner_value, side_at(border.sides, corner + 1),
            entering.side_value,    entering.side,         entering.join};
}

ResolvedStrokeSides resolve_side_strokes(const StrokeSides& sides, const foundations::StyleChain& styles)
{
    auto side = [&](const std::optional<SideStroke>& setting) -> std::optional<std::optional<text::ResolvedStroke>> {
        if (!setting)
            return std::nullopt;
        if (!*setting)
            return std::optional<text::ResolvedStroke>();
        return std::optional<text::ResolvedStroke>(text::resolve_stroke(**setting, styles));
    };
    return {side(sides.left), side(sides.top), side(sides.right), side(sides.bottom)};
}

Sides<std::optional<visualize::FixedStroke>> complete_side_strokes(const ResolvedStrokeSides& sides)
{
    auto flat = [](const std::optional<std::optional<text::ResolvedStroke>>& s) {
        return s ? *s : std::optional<text::ResolvedStroke>();
    };
    return complete_side_strokes(
        Sides<std::optional<text::ResolvedStroke>>{flat(sides.left), flat(sides.top), flat(sides.right), flat(sides.bottom)});
}

Sides<std::optional<visualize::FixedStroke>> complete_side_strokes(const Sides<std::optional<text::ResolvedStroke>>& sides)
{
    auto side = [](const std::optional<text::ResolvedStroke>& s) -> std::optional<visualize::FixedStroke> {
        if (!s)
            return std::nullopt;
        return text::stroke_unwrap_or_default(*s);
    };
    return {side(sides.left), side(sides.top), side(sides.right), side(sides.bottom)};
}

Corners<AbsLength> clamp_corner_radii(const Corners<Rel>& radii, const Corners<AbsLength>& limits)
{
    auto corner = [](const Rel& radius, AbsLength limit) {
        auto number = [](double v) { return std::isnan(v) ? 0.0 : v; };
        const double base = number((limit + limit).to_raw());
        const double product = number(radius.rel.value) * base;
        const double p = std::isfinite(product) ? product : 0.0;
        const double sum = number(p + radius.abs.abs.to_raw());
        return AbsLength::raw(std::min(sum, limit.to_raw()));
    };
    return {corner(radii.top_left, limits.top_left), corner(radii.top_right, limits.top_right),
            corner(radii.bottom_right, limits.bottom_right), corner(radii.bottom_left, limits.bottom_left)};
}

} // namespace tessary::layout::inline_
