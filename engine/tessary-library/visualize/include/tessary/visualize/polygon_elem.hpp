// polygon_elem.hpp - polygon: a closed polygon through its corner points, filled and
// stroked; `polygon.regular` makes one whose corners lie evenly on a circle.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/visualize/shape_fields.hpp"

#include <cstdint>
#include <vector>

namespace tessary::visualize {

struct PolygonElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<std::optional<Paint>> fill;
        foundations::Settable<FillRule> fill_rule;
        foundations::Settable<ShapeStroke> stroke;
        std::vector<layout::RelPoint> vertices;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::fill, "fill", [] { return std::optional<Paint>{}; }>(
                "How to fill the polygon.\n\nWhen setting a fill, the default stroke disappears. To create a "
                "rectangle with both fill and stroke, you have to configure both."),
            foundations::settable<&Fields::fill_rule, "fill-rule", [] { return FillRule::NonZero; }>(
                "The drawing rule used to fill the polygon.\n\nSee the [curve documentation]($curve.fill-rule) for "
                "an example."),
            foundations::settable<&Fields::stroke, "stroke", [] { return ShapeStroke{}; }>(
                "How to [stroke] the polygon.\n\nCan be set to `{none}` to disable the stroke or to `{auto}` for a "
                "stroke of `{1pt}` black if and only if no fill is given."),
            foundations::field<&Fields::vertices, "vertices">(
                "The vertices of the polygon. Each point is specified as an array of two\n[relative "
                "lengths]($relative).",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic |
                    foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "PolygonElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The most vertices `polygon.regular` makes: far more than a drawing can show, and a
// list that stays a few megabytes.
inline constexpr std::uint64_t regular_polygon_max_vertices = 100'000;

// The corners of a regular polygon with `n` vertices whose circumcircle has the diameter
// `size`, moved so that no coordinate is below zero where the coordinates compare; the
// first corner is repeated last, closing the outline.
[[nodiscard]] std::vector<layout::RelPoint> regular_polygon_vertices(layout::Length size, std::uint64_t n);

extern const foundations::FuncTable polygon_regular_function;

} // namespace tessary::visualize
