// path_elem.cpp - the path's table, and its vertices as field values.
#include "tessary/visualize/path_elem.hpp"

#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::foundations {

namespace {

// The points a vertex of this kind holds, in their order.
std::size_t vertex_point_count(layout::VertexSpec::Kind kind) noexcept
{
    // The counts are cumulative over vertex, control_in and control_out: a mirrored vertex uses
    // the first two, and only AllControlPoints uses all three.
    switch (kind) {
    case layout::VertexSpec::Kind::Vertex: return 1;
    case layout::VertexSpec::Kind::MirroredControlPoint: return 2;
    case layout::VertexSpec::Kind::AllControlPoints: return 3;
    }
    // Reached only by a value outside the three enumerators, which is then treated as a plain
    // vertex.
    return 1;
}

} // namespace

// The kind goes in first, then only the points that kind holds, so a leftover control_out in a
// mirrored vertex does not change the hash.
void FieldTraits<layout::VertexSpec>::hash(platform::memo::SipHasher& h, const layout::VertexSpec& v)
{
    h.write_u8(static_cast<std::uint8_t>(v.kind));
    const layout::RelPoint* points[] = {&v.vertex, &v.control_in, &v.control_out};
    for (std::size_t i = 0; i < vertex_point_count(v.kind); ++i)
        FieldTraits<layout::RelPoint>::hash(h, *points[i]);
}

void FieldTraits<layout::VertexSpec>::debug(std::string& out, const layout::VertexSpec& v)
{
    // Indexed by the numeric value of the kind, so the order here must follow the enumerators.
    static constexpr const char* names[] = {"Vertex", "MirroredControlPoint", "AllControlPoints"};
    out += names[static_cast<int>(v.kind)];
    out += '(';
    // Same order as in hash, since vertex_point_count picks a prefix of it.
    const layout::RelPoint* points[] = {&v.vertex, &v.control_in, &v.control_out};
    for (std::size_t i = 0; i < vertex_point_count(v.kind); ++i) {
        out += i == 0 ? "" : ", ";
        FieldTraits<layout::RelPoint>::debug(out, *points[i]);
    }
    out += ')';
}

} // namespace tessary::foundations

namespace tessary::visualize {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<PathElem::Fields> PathElem::fields = fnd::field_table<PathElem>();

constinit const fnd::ElementTable PathElem::table = fnd::declared_element_table<PathElem>(
    "path", "Path", "A path through a list of points, connected by Bézier curves.");

} // namespace tessary::visualize
