// shape_elems.hpp - rect, square, ellipse and circle: closed shapes with an optional body,
// sized by their fields or by the body, filled, stroked and padded.
//
// A rectangle and a square share one record, RectFields, and an ellipse and a circle
// another, EllipseFields; each element declares the shared fields with its own noun in
// their docs. A square is given its size and a circle its radius as parameters that set
// the width and the height together; the records keep only the width and the height.
#pragma once

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout_types/sides_value.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/visualize/shape_fields.hpp"

namespace tessary::visualize {

namespace shape_members {

// The width, the height and the fill, in this order; `Width` and `Height` are the read
// hooks of a shape whose size parameter may give them (none: their own arguments).
template <typename F, foundations::FieldName Noun, auto Width, auto Height>
[[nodiscard]] consteval auto head()
{
    namespace fnd = tessary::foundations;
    return std::tuple{
        fnd::settable<&F::width, "width", [] { return fnd::Smart<layout::Rel>{}; }, Width>(
            fnd::joined_docs<"The ", Noun, "'s width.">.view()),
        fnd::settable<&F::height, "height", [] { return layout::Sizing{layout::SizingAuto{}}; }, Height>(
            fnd::joined_docs<"The ", Noun, "'s height.">.view()),
        fnd::settable<&F::fill, "fill", [] { return std::optional<Paint>{}; }>(
            fnd::joined_docs<"How to fill the ", Noun,
                             ".\n\nWhen setting a fill, the default stroke disappears. To create a ", Noun,
                             " with both fill and stroke, you have to configure both.">.view())};
}

// The inset, the outset and the body, in this order.
template <typename F, foundations::FieldName Noun>
[[nodiscard]] consteval auto tail()
{
    namespace fnd = tessary::foundations;
    return std::tuple{
        fnd::settable<&F::inset, "inset",
                      [] { return layout::RelSides::splat(layout::Rel{layout::Ratio{}, layout::Length::from_pt(5)}); }>(
            fnd::joined_docs<"How much to pad the ", Noun, "'s content.">.view()),
        fnd::settable<&F::outset, "outset", [] { return layout::RelSides{}; }>(
            fnd::joined_docs<"How much to expand the ", Noun, "'s size without affecting the layout.">.view()),
        fnd::settable<&F::body, "body", [] { return fnd::ContentOrNone{}; }>(
            fnd::joined_docs<"The content to place into the ", Noun, ".">.view(), fnd::FieldFlag::Positional)};
}

// What a stroke can be, after "How to stroke the <noun>".
inline constexpr foundations::FieldName stroke_choices =
    ". This can be:\n\n- `{none}` to disable stroking\n- `{auto}` for a stroke of `{1pt + black}` if and only if "
    "no fill is given.\n- Any kind of [stroke]";

// The fields of a rectangle or a square, in their record's order.
template <typename F, foundations::FieldName Noun, auto Width = nullptr, auto Height = nullptr>
[[nodiscard]] consteval auto rect()
{
    namespace fnd = tessary::foundations;
    return std::tuple_cat(
        head<F, Noun, Width, Height>(),
        std::tuple{
            fnd::settable<&F::stroke, "stroke", [] { return SidedStroke{}; }>(
                fnd::joined_docs<"How to stroke the ", Noun, stroke_choices,
                                 "\n- A dictionary describing the stroke for each side individually.">.view()),
            fnd::settable<&F::radius, "radius", [] { return fnd::CornerRadii{}; }>(
                fnd::joined_docs<"How much to round the ", Noun, "'s corners.">.view())},
        tail<F, Noun>());
}

// The fields of an ellipse or a circle, in their record's order.
template <typename F, foundations::FieldName Noun, auto Width = nullptr, auto Height = nullptr>
[[nodiscard]] consteval auto ellipse()
{
    namespace fnd = tessary::foundations;
    return std::tuple_cat(head<F, Noun, Width, Height>(),
                          std::tuple{fnd::settable<&F::stroke, "stroke", [] { return ShapeStroke{}; }>(
                              fnd::joined_docs<"How to stroke the ", Noun, stroke_choices>.view())},
                          tail<F, Noun>());
}

} // namespace shape_members

// The fields of the rectangle and the square, in this order.
struct RectFields {
    [[no_unique_address]] foundations::ByName by_name{};
    foundations::Settable<foundations::Smart<layout::Rel>> width;
    foundations::Settable<layout::Sizing> height;
    foundations::Settable<std::optional<Paint>> fill;
    foundations::Settable<SidedStroke> stroke;
    foundations::Settable<foundations::CornerRadii> radius;
    foundations::Settable<layout::RelSides> inset;
    foundations::Settable<layout::RelSides> outset;
    foundations::Settable<foundations::ContentOrNone> body;

    static constexpr auto members = shape_members::rect<RectFields, "rectangle">();
};

// The fields of the ellipse and the circle, in this order.
struct EllipseFields {
    [[no_unique_address]] foundations::ByName by_name{};
    foundations::Settable<foundations::Smart<layout::Rel>> width;
    foundations::Settable<layout::Sizing> height;
    foundations::Settable<std::optional<Paint>> fill;
    foundations::Settable<ShapeStroke> stroke;
    foundations::Settable<layout::RelSides> inset;
    foundations::Settable<layout::RelSides> outset;
    foundations::Settable<foundations::ContentOrNone> body;

    static constexpr auto members = shape_members::ellipse<EllipseFields, "ellipse">();
};

// The width and the height of a square or a circle: from its size parameter when given
// (a width or a height given beside it is then left over), else their own arguments.
[[nodiscard]] diag::SourceResult<std::optional<foundations::Smart<layout::Rel>>> square_width(foundations::Arguments& args);
[[nodiscard]] diag::SourceResult<std::optional<layout::Sizing>> square_height(foundations::Arguments& args);
[[nodiscard]] diag::SourceResult<std::optional<foundations::Smart<layout::Rel>>> circle_width(foundations::Arguments& args);
[[nodiscard]] diag::SourceResult<std::optional<layout::Sizing>> circle_height(foundations::Arguments& args);

struct RectElem {
    using Fields = RectFields;
    static constexpr std::string_view debug_name = "RectElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Entry 0 of its table is the parameter `size`, stored as the width and the height.
struct SquareElem {
    using Fields = RectFields;
    static constexpr auto members = std::tuple_cat(
        std::tuple{foundations::parameter<foundations::Smart<layout::Length>, "size",
                                          [] { return foundations::Value::auto_(); }>(
            "The square's side length. This is mutually exclusive with `width` and `height`.")},
        shape_members::rect<RectFields, "square", &square_width, &square_height>());
    static constexpr std::string_view debug_name = "SquareElem";
    static const foundations::FieldTableOf<SquareElem> fields;
    static const foundations::ElementTable table;
};

struct EllipseElem {
    using Fields = EllipseFields;
    static constexpr std::string_view debug_name = "EllipseElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// Entry 0 of its table is the parameter `radius`, stored as twice the width and height.
struct CircleElem {
    using Fields = EllipseFields;
    static constexpr auto members = std::tuple_cat(
        std::tuple{foundations::parameter<layout::Length, "radius", [] { return foundations::Value(layout::Length{}); }>(
            "The circle's radius. This is mutually exclusive with `width` and `height`.")},
        shape_members::ellipse<EllipseFields, "circle", &circle_width, &circle_height>());
    static constexpr std::string_view debug_name = "CircleElem";
    static const foundations::FieldTableOf<CircleElem> fields;
    static const foundations::ElementTable table;
};

} // namespace tessary::visualize
