// path_elem.hpp - path: the older form of a vector shape, a list of vertices joined by
// Bézier segments, each vertex optionally with its control points. Superseded by curve.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/layout_types/path_vertex.hpp"
#include "tessary/visualize/shape_fields.hpp"

#include <vector>

namespace tessary::visualize {

// Declares the record of a path, four settable drawing options plus a required list of vertices,
// and teaches the field system to handle that list. The `members` tuple describes the fields to
// markup, while the `FieldTraits` specialisations at the end convert, compare, hash and print the
// vertices. The list version does its work by calling the single-vertex version on the items in
// order.
struct PathElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<std::optional<Paint>> fill;
        foundations::Settable<FillRule> fill_rule;
        // Starts as auto, which depends on `fill`. In folding, an inner auto stays auto even over
        // an outer 2pt stroke, whereas an inner stroke that sets only a red paint takes the 2pt
        // thickness and becomes 2pt red.
        foundations::Settable<ShapeStroke> stroke;
        foundations::Settable<bool> closed;
        // Not a `Settable`, unlike the fields above: the vertices are required, so there is no
        // default to fall back on. They come from the positional arguments, and their order is the
        // order in which the path visits them.
        std::vector<layout::VertexSpec> vertices;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::fill, "fill", [] { return std::optional<Paint>{}; }>(
                "How to fill the path.\n\nWhen setting a fill, the default stroke disappears. To create a path with "
                "both fill and stroke, you have to configure both."),
            foundations::settable<&Fields::fill_rule, "fill-rule", [] { return FillRule::NonZero; }>(
                "The drawing rule used to fill the path."),
            foundations::settable<&Fields::stroke, "stroke", [] { return ShapeStroke{}; }>(
                "How to [stroke] the path.\n\nCan be set to `{none}` to disable the stroke or to `{auto}` for a "
                "stroke of `{1pt}` black if and only if no fill is given."),
            foundations::settable<&Fields::closed, "closed", []() -> bool { return false; }>(
                "Whether to close this path with one last Bézier curve. This curve will take into account the "
                "adjacent control points. If you want to close with a straight line, simply add one last point "
                "that's the same as the start point."),
            foundations::field<&Fields::vertices, "vertices">(
                "The vertices of the path.\n\nEach vertex can be defined in 3 ways:\n\n- A regular point, as given "
                "to the `line` or `polygon` function.\n- An array of two points, the first being the vertex and the "
                "second being the control point. The control point is expressed relative to the vertex and is "
                "mirrored to get the second control point. The given control point is the one that affects the "
                "curve coming _into_ this vertex (even for the first point). The mirrored control point affects the "
                "curve going out of this vertex.\n- An array of three points, the first being the vertex and the "
                "next being the control points (control point for curves coming in and out, respectively).",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic |
                    foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "PathElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct FieldTraits<layout::VertexSpec> {
    [[nodiscard]] static Value to_value(const layout::VertexSpec& v) { return layout::vertex_spec_to_value(v); }
    [[nodiscard]] static bool equal(const layout::VertexSpec& a, const layout::VertexSpec& b) { return a == b; }
    // Must agree with `equal`: two vertices that compare equal have to give the same hash. The
    // list hash writes the item count first, then calls this for each vertex.
    static void hash(platform::memo::SipHasher& h, const layout::VertexSpec& v);
    static void debug(std::string& out, const layout::VertexSpec& v);
    // Also serves as the description of the whole list, so the field is described by what one
    // vertex may be, not as an array.
    [[nodiscard]] static CastSpec describe() { return Cast<layout::VertexSpec>::describe(); }
};

// An empty list becomes an empty array and prints as `[]`; two lists of different lengths are
// unequal before any vertex is compared.
template <>
struct FieldTraits<std::vector<layout::VertexSpec>> : ListFieldTraits<layout::VertexSpec> {};

} // namespace tessary::foundations
