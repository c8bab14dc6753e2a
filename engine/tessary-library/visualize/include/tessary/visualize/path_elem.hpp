// path_elem.hpp - path: the older form of a vector shape, a list of vertices joined by
// Bézier segments, each vertex optionally with its control points. Superseded by curve.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/layout_types/path_vertex.hpp"
#include "tessary/visualize/shape_fields.hpp"

#include <vector>

namespace tessary::visualize {

struct PathElem {
    struct Fields {
        foundations::Settable<std::optional<Paint>> fill;
        foundations::Settable<FillRule> fill_rule;
        foundations::Settable<ShapeStroke> stroke;
        foundations::Settable<bool> closed;
        std::vector<layout::VertexSpec> vertices;
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"fill", &Fields::fill}, foundations::FieldMember{"fill_rule", &Fields::fill_rule},
            foundations::FieldMember{"stroke", &Fields::stroke}, foundations::FieldMember{"closed", &Fields::closed},
            foundations::FieldMember{"vertices", &Fields::vertices}};
    };
    static constexpr std::string_view debug_name = "PathElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct FieldTraits<layout::VertexSpec> {
    [[nodiscard]] static Value to_value(const layout::VertexSpec& v) { return layout::vertex_spec_to_value(v); }
    [[nodiscard]] static bool equal(const layout::VertexSpec& a, const layout::VertexSpec& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const layout::VertexSpec& v);
    static void debug(std::string& out, const layout::VertexSpec& v);
    [[nodiscard]] static CastSpec describe() { return Cast<layout::VertexSpec>::describe(); }
};

template <>
struct FieldTraits<std::vector<layout::VertexSpec>> : ListFieldTraits<layout::VertexSpec> {};

} // namespace tessary::foundations
