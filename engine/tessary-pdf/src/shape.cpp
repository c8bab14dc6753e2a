// shape.cpp - lines, rectangles and curves drawn with their fill and stroke.
#include "tessary/pdf_export/convert.hpp"
#include "tessary/pdf_export/paint.hpp"
#include "tessary/pdf_export/util.hpp"

#include "tessary/utils/timing_scopes.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;

namespace {

// The extremes of one coordinate of a cubic Bézier curve: its ends and where its
// derivative vanishes within the curve.
void cubic_extent(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
    // Widens the lo and hi passed in instead of resetting them, so one pair can gather the extent
    // of many segments.
    lo = std::min({lo, p0, p3});
    hi = std::max({hi, p0, p3});
    // A third of the derivative is a*t*t + b*t + c. For 0, 3, 3, 0 this gives a = 0, b = -6, c =
    // 3, so t = 0.5 and the value there is 2.25, well short of the control points' 3.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    auto at = [&](double t) {
        // The ends are already counted. The negated test also turns away a NaN.
        if (!(t > 0 && t < 1))
            return;
        const double u = 1 - t;
        const double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    };
    // Without a square term the quadratic formula would divide by almost zero, so the linear root
    // is used. If b vanishes too, the slope is constant and the ends suffice.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            at(-c / b);
        return;
    }
    // A negative discriminant means the coordinate never turns, so its extremes are the ends.
    const double d = b * b - 4 * a * c;
    if (d < 0)
        return;
    at((-b + std::sqrt(d)) / (2 * a));
    at((-b - std::sqrt(d)) / (2 * a));
}

// The size of the geometry's bounding box: a line's end point, a rectangle's size, a
// curve's extent.
layout::Size geometry_bbox_size(const visualize::Geometry& geometry)
{
    if (const auto* line = std::get_if<visualize::LineGeometry>(&geometry))
        return layout::Size{line->to.x, line->to.y};
    if (const auto* rect = std::get_if<visualize::RectGeometry>(&geometry))
        return rect->size;
    const auto& curve = std::get<layout::Curve>(geometry);
    // Inverted infinities let the first point set both bounds.
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    layout::Point cursor;
    for (const layout::CurveItem& item : curve.items) {
        switch (item.kind) {
        case layout::CurveItem::Kind::Move:
        case layout::CurveItem::Kind::Line:
            cursor = item.points[0];
            x0 = std::min(x0, cursor.x.to_raw()), x1 = std::max(x1, cursor.x.to_raw());
            y0 = std::min(y0, cursor.y.to_raw()), y1 = std::max(y1, cursor.y.to_raw());
            break;
        case layout::CurveItem::Kind::Cubic:
            // Control points may lie outside the curve, so they are not counted as points. Both
            // calls need the cursor still at the segment's start.
            cubic_extent(cursor.x.to_raw(), item.points[0].x.to_raw(), item.points[1].x.to_raw(),
                         item.points[2].x.to_raw(), x0, x1);
            cubic_extent(cursor.y.to_raw(), item.points[0].y.to_raw(), item.points[1].y.to_raw(),
                         item.points[2].y.to_raw(), y0, y1);
            cursor = item.points[2];
            break;
        // The closing line is straight between points already counted and cannot widen the box.
        case layout::CurveItem::Kind::Close:
            break;
        }
    }
    // True when no point was counted. A vertical line has x1 == x0 and passes with width 0.
    if (!(x1 >= x0) || !(y1 >= y0))
        return layout::Size{};
    return layout::Size{layout::AbsLength::raw(x1 - x0), layout::AbsLength::raw(y1 - y0)};
}

} // namespace

diag::SourceResult<void> handle_shape(PageWalkContext& walk, const visualize::Shape& shape, pdf::Surface& surface,
                                      ConversionContext& context, syntax::Span span)
{
    const auto scope = utils::timing_scope_if_enabled("handle shape");
    const GraphicsState& state = walk.state();
    // Not finite as floats: the shape is left out.
    const auto transform = to_pdf_transform(state.transform);
    if (!transform)
        return {};
    surface.set_location(span.raw());
    surface.push_transform(*transform);
    // From here every return, errors included, undoes the location and transform set above. The
    // earlier return comes before either is set.
    auto guard = scope_guard(surface, pop_surface_state_and_location);

    pdf::PathBuilder builder;
    if (const auto* line = std::get_if<visualize::LineGeometry>(&shape.geometry)) {
        builder.move_to({0, 0});
        builder.line_to({to_points(line->to.x), to_points(line->to.y)});
    } else if (const auto* rect = std::get_if<visualize::RectGeometry>(&shape.geometry)) {
        // A width of -30 points becomes a rectangle starting at x = -30 with width 30.
        const float w = to_points(rect->size.x), h = to_points(rect->size.y);
        // A negative side spans from the origin back to it.
        builder.push_rect(std::min(0.0F, w), std::min(0.0F, h), std::abs(w), std::abs(h));
    } else {
        convert_curve(std::get<layout::Curve>(shape.geometry), builder);
    }
    const auto path = std::move(builder).finish();
    if (!path)
        return {};

    // Taken from the geometry alone, without the stroke's thickness, and shared by both paints.
    const layout::Size box = geometry_bbox_size(shape.geometry);
    std::optional<pdf::Fill> fill;
    if (shape.fill) {
        auto paint = convert_paint(context, *shape.fill, false, guard.get(), state, box);
        if (!paint)
            return std::unexpected(std::move(paint).error());
        // Dividing by 255 maps 255 to 1 and 51 to 0.2.
        fill = pdf::Fill{std::move(paint->first), paint->second / 255.0F,
                         shape.fill_rule == visualize::FillRule::EvenOdd ? pdf::FillRule::EvenOdd
                                                                         : pdf::FillRule::NonZero};
    }
    std::optional<pdf::Stroke> stroke;
    const float thickness = shape.stroke ? to_points(shape.stroke->thickness) : 0.0F;
    // PDF draws a zero-width line as the thinnest the device can show, so a zero thickness must
    // drop the stroke.
    if (shape.stroke && std::isfinite(thickness) && thickness > 0) {
        auto made = make_pdf_stroke(context, *shape.stroke, false, guard.get(), state, box);
        if (!made)
            return std::unexpected(std::move(made).error());
        stroke = std::move(*made);
    }
    if (!fill && !stroke)
        return {};
    // An absent fill or stroke is passed on as empty, not skipped, so the path does not depend on
    // what was set before.
    guard.get().set_fill(std::move(fill));
    guard.get().set_stroke(std::move(stroke));
    guard.get().draw_path(*path);
    return {};
}

} // namespace tessary::pdf_export
