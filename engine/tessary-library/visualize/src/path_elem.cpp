// path_elem.cpp - the path's table, constructor and set entry, and its vertices as field
// values.
#include "tessary/visualize/path_elem.hpp"

#include "tessary/foundations/args_access.hpp"

#include "shape_defaults.hpp"

namespace tessary::foundations {

namespace {

// The points a vertex of this kind holds, in their order.
std::size_t vertex_point_count(layout::VertexSpec::Kind kind) noexcept
{
    switch (kind) {
    case layout::VertexSpec::Kind::Vertex: return 1;
    case layout::VertexSpec::Kind::MirroredControlPoint: return 2;
    case layout::VertexSpec::Kind::AllControlPoints: return 3;
    }
    return 1;
}

} // namespace

void FieldTraits<layout::VertexSpec>::hash(platform::memo::SipHasher& h, const layout::VertexSpec& v)
{
    h.write_u8(static_cast<std::uint8_t>(v.kind));
    const layout::RelPoint* points[] = {&v.vertex, &v.control_in, &v.control_out};
    for (std::size_t i = 0; i < vertex_point_count(v.kind); ++i)
        FieldTraits<layout::RelPoint>::hash(h, *points[i]);
}

void FieldTraits<layout::VertexSpec>::debug(std::string& out, const layout::VertexSpec& v)
{
    static constexpr const char* names[] = {"Vertex", "MirroredControlPoint", "AllControlPoints"};
    out += names[static_cast<int>(v.kind)];
    out += '(';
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
using shape_defaults::push_given;

constexpr fnd::FieldTableEntry PathElem::fields[] = {
    fnd::settable_field<PathElem, &Fields::fill, "fill", &shape_defaults::no_fill>(
        "How to fill the path.\n\nWhen setting a fill, the default stroke disappears. To create a path with both "
        "fill and stroke, you have to configure both."),
    fnd::settable_field<PathElem, &Fields::fill_rule, "fill-rule", &shape_defaults::non_zero>(
        "The drawing rule used to fill the path."),
    fnd::settable_field<PathElem, &Fields::stroke, "stroke", &shape_defaults::auto_stroke>(
        "How to [stroke] the path.\n\nCan be set to `{none}` to disable the stroke or to `{auto}` for a stroke of "
        "`{1pt}` black if and only if no fill is given."),
    fnd::settable_field<PathElem, &Fields::closed, "closed", &shape_defaults::no>(
        "Whether to close this path with one last Bézier curve. This curve will take into account the adjacent "
        "control points. If you want to close with a straight line, simply add one last point that's the same as "
        "the start point."),
    fnd::stored_field<PathElem, &Fields::vertices>(
        "vertices",
        "The vertices of the path.\n\nEach vertex can be defined in 3 ways:\n\n- A regular point, as given to the "
        "`line` or `polygon` function.\n- An array of two points, the first being the vertex and the second being "
        "the control point. The control point is expressed relative to the vertex and is mirrored to get the second "
        "control point. The given control point is the one that affects the curve coming _into_ this vertex (even "
        "for the first point). The mirrored control point affects the curve going out of this vertex.\n- An array "
        "of three points, the first being the vertex and the next being the control points (control point for "
        "curves coming in and out, respectively).",
        fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required),
};

namespace {

struct PathArgs {
    shape_defaults::Outline outline;
    fnd::Settable<bool> closed;
};

diag::SourceResult<PathArgs> read_path(fnd::Arguments& args)
{
    PathArgs a;
    a.outline = TESSARY_TRY(shape_defaults::read_outline(args));
    a.closed = TESSARY_TRY(args.named<bool>("closed"));
    return a;
}

diag::SourceResult<fnd::Content> path_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    PathArgs a = TESSARY_TRY(read_path(args));
    auto vertices = TESSARY_TRY(args.all<layout::VertexSpec>());
    return fnd::content_new<PathElem>({std::move(a.outline.fill), a.outline.fill_rule, std::move(a.outline.stroke),
                                       a.closed, std::move(vertices)});
}

diag::SourceResult<fnd::Styles> path_set(fnd::EngineContext&, fnd::Arguments& args)
{
    PathArgs a = TESSARY_TRY(read_path(args));
    fnd::Styles styles;
    shape_defaults::push_outline<PathElem>(styles, std::move(a.outline));
    push_given<PathElem, "closed">(styles, a.closed);
    return styles;
}

constexpr fnd::ElementTable path_make_table()
{
    fnd::ElementTable t = fnd::element_table<PathElem>(
        "path", "Path", "A path through a list of points, connected by Bézier curves.", PathElem::fields);
    t.element_construct = &path_construct;
    t.element_set = &path_set;
    return t;
}

} // namespace

constinit const fnd::ElementTable PathElem::table = path_make_table();

} // namespace tessary::visualize
