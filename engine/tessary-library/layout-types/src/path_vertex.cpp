// path_vertex.cpp - the cast of a path vertex from its array and back.
#include "tessary/layout_types/path_vertex.hpp"

#include <array>
#include <utility>

namespace tessary::layout {

namespace {

using foundations::Array;
using foundations::Value;

Value point_value(const RelPoint& p)
{
    Array pair;
    pair.push(Value(p.x));
    pair.push(Value(p.y));
    return Value(std::move(pair));
}

} // namespace

Value vertex_spec_to_value(const VertexSpec& vertex)
{
    if (vertex.kind == VertexSpec::Kind::Vertex)
        return point_value(vertex.vertex);
    Array points;
    points.push(point_value(vertex.vertex));
    points.push(point_value(vertex.control_in));
    if (vertex.kind == VertexSpec::Kind::AllControlPoints)
        points.push(point_value(vertex.control_out));
    return Value(std::move(points));
}

} // namespace tessary::layout

namespace tessary::foundations {

diag::HintedResult<layout::VertexSpec> Cast<layout::VertexSpec>::cast(Value v)
{
    using layout::RelPoint;
    using layout::VertexSpec;
    Array& array = v.as_array_mut();
    if (array.empty() || array.size() > 3)
        return std::unexpected(diag::HintedString(layout::path_vertex_count_message));
    // Items of an array held only here are moved out; a shared one is copied from.
    const bool owned = array.vec().is_unique();
    auto take = [&](std::size_t i) -> Value {
        return owned ? std::move(array.vec_mut().make_mut()[i]) : Value(array.items()[i]);
    };
    auto point = [&](std::size_t i) { return cast_value<RelPoint>(take(i)); };
    const auto items = array.items();

    VertexSpec out;
    switch (items.size()) {
    case 1:
        out.vertex = TESSARY_TRY(point(0));
        return out;
    case 2:
        // Two points make a vertex with its control point; two coordinates make a vertex.
        if (items[0].is(ValueKind::Array)) {
            out.kind = VertexSpec::Kind::MirroredControlPoint;
            out.vertex = TESSARY_TRY(point(0));
            out.control_in = TESSARY_TRY(point(1));
            return out;
        }
        out.vertex.x = TESSARY_TRY(cast_value<layout::Rel>(take(0)));
        out.vertex.y = TESSARY_TRY(cast_value<layout::Rel>(take(1)));
        return out;
    default:
        out.kind = VertexSpec::Kind::AllControlPoints;
        out.vertex = TESSARY_TRY(point(0));
        out.control_in = TESSARY_TRY(point(1));
        out.control_out = TESSARY_TRY(point(2));
        return out;
    }
}

} // namespace tessary::foundations
