// path_vertex.hpp - VertexSpec: one vertex of a path, with the control points, if any, that
// bend the segments next to it.
//
// Written as an array: a point (x, y); a point and one control point, relative to the
// vertex, whose mirror image through the vertex shapes the outgoing curve; or a point, the
// incoming and the outgoing control point.
#pragma once

#include "tessary/foundations/values/axes.hpp"
#include "tessary/geometry/rel.hpp"

#include <cstdint>

namespace tessary::layout {

using RelPoint = foundations::Axes<Rel>; // x, then y

struct VertexSpec {
    enum class Kind : std::uint8_t { Vertex, MirroredControlPoint, AllControlPoints };

    Kind kind = Kind::Vertex;
    RelPoint vertex;
    RelPoint control_in;  // MirroredControlPoint (its one control point) and AllControlPoints
    RelPoint control_out; // AllControlPoints only

    friend bool operator==(const VertexSpec&, const VertexSpec&) = default;
};

inline constexpr const char* path_vertex_count_message = "path vertex must have 1, 2, or 3 points";

// The vertex as it reads back: a pair of relative lengths, or an array of two or three
// such pairs. Casting it again gives an equal vertex.
[[nodiscard]] foundations::Value vertex_spec_to_value(const VertexSpec& vertex);

} // namespace tessary::layout

namespace tessary::foundations {

template <>
struct Cast<layout::VertexSpec> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Array); }
    [[nodiscard]] static diag::HintedResult<layout::VertexSpec> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Array); }
};

} // namespace tessary::foundations
