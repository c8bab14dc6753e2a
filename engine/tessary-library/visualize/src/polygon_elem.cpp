// polygon_elem.cpp - the polygon's table and regular polygons.
#include "tessary/visualize/polygon_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/geometry/regular_polygon.hpp"

#include <compare>

namespace tessary::visualize {

namespace fnd = tessary::foundations;

// Describes the polygon element to the element system and adds a scoped function, regular, that
// builds regular polygons. A call to it reads its named arguments, checks the vertex count,
// computes the corner points and wraps them in polygon content. The corner computation runs twice
// over the same indices, first to find the smallest coordinates and then to produce the points
// from them. Em and absolute lengths can't be ordered against each other here, so the minimum
// search works on partially ordered lengths.
constexpr fnd::FieldTableOf<PolygonElem::Fields> PolygonElem::fields = fnd::field_table<PolygonElem>();

namespace {

// Handed to the table as a function pointer, because a scope is built at run time while the table
// itself is a constant.
fnd::Scope polygon_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    scope.define_func(polygon_regular_function);
    return scope;
}

// Must stay constexpr: PolygonElem::table is constinit and is initialised from this result.
constexpr fnd::ElementTable polygon_make_table()
{
    fnd::ElementTable t = fnd::declared_element_table<PolygonElem>(
        "polygon", "Polygon", "A closed polygon.\n\nThe polygon is defined by its corner points and is closed "
                              "automatically.");
    t.element_scope = &polygon_scope;
    return t;
}

// Two lengths compare when neither has an em part, or neither an absolute part; any other
// pair is unordered.
std::partial_ordering compare_lengths(layout::Length a, layout::Length b) noexcept
{
    // Compares 2pt with 3pt by their absolute parts; two zero lengths also end here, as equal.
    if (a.em.get() == 0.0 && b.em.get() == 0.0)
        return a.abs.to_raw() <=> b.abs.to_raw();
    // Compares 1em with 2em; a pair such as 1pt and 1em falls through to unordered.
    if (a.abs.to_raw() == 0.0 && b.abs.to_raw() == 0.0)
        return a.em.get() <=> b.em.get();
    return std::partial_ordering::unordered;
}

// The running minimum stays only while it is strictly below the coordinate; an equal or
// unordered coordinate replaces it.
void keep_minimum(layout::Length& minimum, layout::Length coordinate) noexcept
{
    if (compare_lengths(minimum, coordinate) != std::partial_ordering::less)
        minimum = coordinate;
}

} // namespace

constinit const fnd::ElementTable PolygonElem::table = polygon_make_table();

// Returns n + 1 points, as both loops include index n: a triangle gives 4 entries. Because of that
// bound, n must be below the largest 64-bit value; regular_impl caps it before calling.
std::vector<layout::RelPoint> regular_polygon_vertices(layout::Length size, std::uint64_t n)
{
    const layout::Length r = size * 0.5;
    // For a positive size no coordinate on a circle around zero exceeds its radius, so the radius
    // is a fitting start for a minimum. A size of 2em starts at 1em.
    layout::Length min_x = r;
    layout::Length min_y = r;
    for (std::uint64_t i = 0; i <= n; ++i) {
        auto [x, y] = layout::regular_polygon_vertex(i, n, r, layout::Length{}, layout::Length{});
        keep_minimum(min_x, x.abs);
        keep_minimum(min_y, y.abs);
    }
    std::vector<layout::RelPoint> vertices;
    vertices.reserve(n + 1);
    for (std::uint64_t i = 0; i <= n; ++i) {
        // Same indices and radius as the first pass, now with the minima in place of the zero
        // lengths.
        auto [x, y] = layout::regular_polygon_vertex(i, n, r, min_x, min_y);
        vertices.push_back({x, y});
    }
    return vertices;
}

namespace {

fnd::CastSpec paint_spec() { return fnd::Cast<std::optional<Paint>>::describe(); }
fnd::CastSpec polygon_stroke_spec() { return fnd::Cast<ShapeStroke>::describe(); }
fnd::CastSpec length_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Length); }
fnd::CastSpec polygon_int_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Int); }
fnd::CastSpec polygon_content_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
fnd::Value one_em() { return fnd::Value(layout::Length{layout::AbsLength{}, layout::Em(1.0)}); }
fnd::Value three() { return fnd::Value(std::int64_t{3}); }

// Arguments are read in a fixed order and the first one that fails to convert ends the call, so
// this order decides which error is reported.
diag::SourceResult<fnd::Value> regular_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    const syntax::Span span = args.span();
    auto fill = TESSARY_TRY(args.named<std::optional<Paint>>("fill"));
    auto stroke = TESSARY_TRY(args.named<ShapeStroke>("stroke"));
    auto size = TESSARY_TRY(args.named<layout::Length>("size"));
    auto count = TESSARY_TRY(args.named<fnd::Spanned<std::uint64_t>>("vertices"));
    const std::uint64_t n = count ? count->value : 3;
    // The error uses the span of the given count, which exists only if the argument was passed.
    // That holds as long as the limit is not below the default of 3.
    if (n > regular_polygon_max_vertices)
        return std::unexpected(diag::error_at(count->span, "number too large"));
    // The fallbacks of 1em and 3 repeat one_em and three in the parameter table, so change both
    // places together.
    auto vertices = regular_polygon_vertices(size.value_or(layout::Length{layout::AbsLength{}, layout::Em(1.0)}), n);
    fnd::Content polygon = fnd::content_new<PolygonElem>({.fill = std::move(fill),
                                                          .stroke = std::move(stroke),
                                                          .vertices = std::move(vertices)});
    // The polygon carries the span of the whole call.
    return fnd::Value(std::move(polygon).spanned(span));
}

constexpr fnd::ParamSpec regular_params[] = {
    {"fill", "How to fill the polygon. See the general\n[polygon's documentation]($polygon.fill) for more details.",
     &paint_spec, nullptr, false, true, false, false, false},
    {"stroke",
     "How to stroke the polygon. See the general\n[polygon's documentation]($polygon.stroke) for more details.",
     &polygon_stroke_spec, nullptr, false, true, false, false, false},
    {"size",
     "The diameter of the [circumcircle](https://en.wikipedia.org/wiki/Circumcircle) of the regular polygon.",
     &length_spec, &one_em, false, true, false, false, false},
    {"vertices", "The number of vertices in the polygon.", &polygon_int_spec, &three, false, true, false, false, false},
};

} // namespace

const fnd::FuncTable polygon_regular_function{
    "regular", "Regular Polygon",
    "A regular polygon, defined by its size and number of vertices.\n\n```example\n#polygon.regular(\n  fill: "
    "blue.lighten(80%),\n  stroke: blue,\n  size: 30pt,\n  vertices: 3,\n)\n```",
    {}, regular_params, &polygon_content_spec, &regular_impl};

} // namespace tessary::visualize
