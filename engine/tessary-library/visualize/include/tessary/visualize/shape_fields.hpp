// shape_fields.hpp - the field values that the shape elements share: the fill rule, the
// outline stroke (auto, none or a stroke), the per-side stroke of rectangles and squares
// (auto or four sides), points, and lists of them.
//
// An auto stroke stands for "the default stroke unless the shape is filled", so it is kept
// as it is when it meets a stroke of an outer set rule: it never merges with one.
#pragma once

#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/layout_types/path_vertex.hpp"
#include "tessary/visualize/stroke_sides.hpp"
#include "tessary/visualize/paint_field.hpp"
#include "tessary/visualize/shape.hpp"
#include "tessary/visualize/stroke_field.hpp"

#include <optional>
#include <vector>

namespace tessary::visualize {

// The outline of an ellipse, circle, polygon, curve or path: auto, none or a stroke.
using ShapeStroke = foundations::Smart<std::optional<StrokeValue>>;
// The sides of a rectangle or square: auto, or four sides each unset, none or a stroke.
using SidedStroke = foundations::Smart<layout::StrokeSides>;

// Either value auto: the inner one. Else two strokes merge part by part; an inner none,
// and an inner stroke over an outer none, are kept.
[[nodiscard]] inline ShapeStroke shape_stroke_fold(ShapeStroke inner, ShapeStroke outer)
{
    if (inner.is_auto() || outer.is_auto())
        return inner;
    return ShapeStroke(stroke_fold_optional(inner.custom(), outer.custom()));
}

// Either value auto: the inner one. Else the sides fold side by side.
[[nodiscard]] inline SidedStroke sided_stroke_fold(SidedStroke inner, SidedStroke outer)
{
    if (inner.is_auto() || outer.is_auto())
        return inner;
    return SidedStroke(layout::stroke_sides_fold(inner.custom(), outer.custom()));
}

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct ChoiceTable<visualize::FillRule> {
    static constexpr std::array<Choice<visualize::FillRule>, 2> choices{{
        {"non-zero", "Specifies that \"inside\" is computed by a non-zero sum of signed edge crossings.",
         visualize::FillRule::NonZero},
        {"even-odd", "Specifies that \"inside\" is computed by an odd number of edge crossings.",
         visualize::FillRule::EvenOdd},
    }};
};

template <>
struct FieldTraits<visualize::FillRule> {
    [[nodiscard]] static Value to_value(visualize::FillRule r) { return Value(Str(choice_name(r))); }
    [[nodiscard]] static bool equal(visualize::FillRule a, visualize::FillRule b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, visualize::FillRule r) { h.write_u8(static_cast<std::uint8_t>(r)); }
    static void debug(std::string& out, visualize::FillRule r)
    {
        out += r == visualize::FillRule::NonZero ? "NonZero" : "EvenOdd";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::FillRule>::describe(); }
};

template <>
struct FieldFold<visualize::ShapeStroke> {
    [[nodiscard]] static visualize::ShapeStroke fold(visualize::ShapeStroke inner, visualize::ShapeStroke outer)
    {
        return visualize::shape_stroke_fold(std::move(inner), std::move(outer));
    }
};

template <>
struct FieldFold<visualize::SidedStroke> {
    [[nodiscard]] static visualize::SidedStroke fold(visualize::SidedStroke inner, visualize::SidedStroke outer)
    {
        return visualize::sided_stroke_fold(std::move(inner), std::move(outer));
    }
};

// A list field (vertices, components): an array of the items in order; equal item by item.
template <typename T>
struct ListFieldTraits {
    [[nodiscard]] static Value to_value(const std::vector<T>& items)
    {
        Array out;
        for (const T& item : items)
            out.push(FieldTraits<T>::to_value(item));
        return Value(std::move(out));
    }
    [[nodiscard]] static bool equal(const std::vector<T>& a, const std::vector<T>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!FieldTraits<T>::equal(a[i], b[i]))
                return false;
        return true;
    }
    static void hash(platform::memo::SipHasher& h, const std::vector<T>& items)
    {
        h.write_u64(items.size());
        for (const T& item : items)
            FieldTraits<T>::hash(h, item);
    }
    static void debug(std::string& out, const std::vector<T>& items)
    {
        out += '[';
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += i == 0 ? "" : ", ";
            FieldTraits<T>::debug(out, items[i]);
        }
        out += ']';
    }
    [[nodiscard]] static CastSpec describe() { return FieldTraits<T>::describe(); }
};

template <>
struct FieldTraits<std::vector<layout::RelPoint>> : ListFieldTraits<layout::RelPoint> {};

} // namespace tessary::foundations
