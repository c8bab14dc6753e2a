// stroke_sides.hpp - the border strokes of boxes and blocks: one per side, each side
// unspecified, explicitly no stroke, or a stroke whose own parts may be unset.
//
// They are cast like every per-side value (one value for all sides, or a dictionary of
// side keys), where `none` and a stroke dictionary count as one value for all sides. Over
// nesting they fold side by side, and two strokes of one side part by part.
#pragma once

#include "tessary/layout_types/sides_value.hpp"
#include "tessary/visualize/stroke_field.hpp"

#include <optional>

namespace tessary::layout {

// The stroke of one side once specified: none (no stroke drawn) or a stroke.
using SideStroke = std::optional<visualize::StrokeValue>;
// Four sides, each unset (unspecified) or a SideStroke.
using StrokeSides = Sides<std::optional<SideStroke>>;

// Side by side: an unspecified side takes the other value's; an inner none stays none,
// an inner stroke over an outer none stays as it is; two strokes combine part by part,
// the inner stroke's parts winning.
[[nodiscard]] inline StrokeSides stroke_sides_fold(StrokeSides inner, StrokeSides outer)
{
    auto side = [](std::optional<SideStroke>& in, std::optional<SideStroke>& out) -> std::optional<SideStroke> {
        if (!in)
            return std::move(out);
        if (!out)
            return std::move(in);
        return visualize::stroke_fold_optional(std::move(*in), std::move(*out));
    };
    return StrokeSides{side(inner.left, outer.left), side(inner.top, outer.top), side(inner.right, outer.right),
                       side(inner.bottom, outer.bottom)};
}

} // namespace tessary::layout

namespace tessary::foundations {

// Read back as one value (none or the stroke) when all four sides are specified and
// equal; else a dictionary of the specified sides; the default reads as `(:)`.
template <>
struct FieldTraits<layout::StrokeSides> {
    using Side = std::optional<layout::SideStroke>;
    [[nodiscard]] static Value to_value(const layout::StrokeSides& s)
    {
        return layout::sides_into_value(
            s, [](const layout::SideStroke& stroke) { return FieldTraits<layout::SideStroke>::to_value(stroke); });
    }
    [[nodiscard]] static bool equal(const layout::StrokeSides& a, const layout::StrokeSides& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::StrokeSides& s)
    {
        for (const Side* side : {&s.left, &s.top, &s.right, &s.bottom})
            FieldTraits<Side>::hash(h, *side);
    }
    static void debug(std::string& out, const layout::StrokeSides& s)
    {
        layout::sides_debug(out, s, [](std::string& o, const Side& side) { FieldTraits<Side>::debug(o, side); });
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<layout::SideStroke>::describe(), CastSpec::of_kind(ValueKind::Dictionary));
    }
};

template <>
struct Cast<layout::StrokeSides> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<layout::SideStroke>::is(v) || v.is(ValueKind::Dictionary);
    }
    [[nodiscard]] static diag::HintedResult<layout::StrokeSides> cast(Value v)
    {
        return layout::cast_sides<layout::SideStroke>(std::move(v));
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<layout::StrokeSides>::describe(); }
};

template <>
struct FieldFold<layout::StrokeSides> {
    [[nodiscard]] static layout::StrokeSides fold(layout::StrokeSides inner, layout::StrokeSides outer)
    {
        return layout::stroke_sides_fold(std::move(inner), std::move(outer));
    }
};

} // namespace tessary::foundations
