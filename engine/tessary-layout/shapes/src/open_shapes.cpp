// open_shapes.cpp - line, path, polygon and curve layout.
#include "tessary/layout/shapes/open_shapes.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/curve.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/layout/shapes/shape_styles.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"
#include "tessary/visualize/curve_elem.hpp"
#include "tessary/visualize/line_elem.hpp"
#include "tessary/visualize/path_elem.hpp"
#include "tessary/visualize/polygon_elem.hpp"
#include "tessary/visualize/shape.hpp"

#include "tessary/foundations/elements/style_field.hpp"

#include <cmath>
#include <vector>

namespace tessary::layout::shapes {

namespace fnd = foundations;
namespace vis = visualize;

namespace {

// An infinite coordinate passes through std::fmax into the running size, which is what lets the
// finite checks of the layouters see it. When one operand is NaN, std::fmax returns the other.
AbsLength open_shapes_max_of(AbsLength a, AbsLength b) noexcept { return AbsLength::raw(std::fmax(a.to_raw(), b.to_raw())); }
Point add(Point a, Point b) noexcept { return Point{a.x + b.x, a.y + b.y}; }
Point sub(Point a, Point b) noexcept { return Point{a.x - b.x, a.y - b.y}; }
Point scaled(double k, Point p) noexcept { return Point{k * p.x, k * p.y}; }

// Ratios resolve against the region and font-relative lengths against the text size of the style
// chain, so the result is in absolute lengths. In a region of infinite extent a ratio can give an
// infinite coordinate; callers check the size they build from it.
Point resolve_point(const RelPoint& point, const Region& region, const fnd::StyleChain& styles)
{
    return rel_axes_resolve(point, region.size, [&] { return text::scaled_text_size(styles); });
}

// Ratio and length change sign together: 10% + 5pt becomes -10% - 5pt, so the resolved offset
// points exactly the other way.
RelPoint negated(const RelPoint& p) { return RelPoint{Rel{Ratio{-p.x.rel.value}, -p.x.abs}, Rel{Ratio{-p.y.rel.value}, -p.y.abs}}; }

// Both components finite.
bool finite(Size size) noexcept { return size_is_finite(size); }

// Raises `size` to the largest x and y of the segment's tight box.
void grow_by_cubic(Size& size, Point from, Point c1, Point c2, Point to)
{
    // The box comes from the curve itself, not from its control points. From (0, 0) to (30, 0)
    // with controls (0, 40) and (30, 40) the curve peaks at y = 30, so a zero size grows to 30 by
    // 30 and not to 30 by 40. Only the maxima count; what lies left of or above the origin adds
    // nothing.
    Curve segment;
    curve_move(segment, from);
    curve_cubic(segment, c1, c2, to);
    const CurveBounds bounds = curve_bounding_box(segment);
    size = Size{open_shapes_max_of(size.x, bounds.max.x), open_shapes_max_of(size.y, bounds.max.y)};
}

// A negative coordinate leaves a size that began at zero as it is, so such a point ends up outside
// the frame instead of shifting the others.
void grow_by_point(Size& size, Point p) { size = Size{open_shapes_max_of(size.x, p.x), open_shapes_max_of(size.y, p.y)}; }

// Auto draws the default stroke unless the shape is filled; none draws none.
std::optional<vis::FixedStroke> outline_stroke(const vis::ShapeStroke& stroke, bool filled,
                                               const fnd::StyleChain& styles)
{
    if (stroke.is_auto())
        return filled ? std::nullopt : std::optional(text::stroke_unwrap_or_default(text::ResolvedStroke{}));
    if (!stroke.custom())
        return std::nullopt;
    // A stroke given explicitly is drawn whether or not there is a fill. Its lengths are resolved
    // first, then the parts still unset take their defaults.
    return text::stroke_unwrap_or_default(text::resolve_stroke(*stroke.custom(), styles));
}

Frame frame_with_shape(Size size, bool hard, Curve curve, std::optional<vis::Paint> fill, vis::FillRule rule,
                       std::optional<vis::FixedStroke> stroke, syntax::Span span)
{
    // The curve is pushed at the frame's origin, because its coordinates are already relative to
    // the frame. In this code polygons ask for a hard frame, paths and curves do not.
    Frame frame = hard ? frame_new_hard(size) : frame_new(size);
    frame_push(frame, Point{}, frame_item_of(vis::Shape{std::move(curve), std::move(fill), rule, std::move(stroke), span}));
    return frame;
}

// --- curve pen ---

class CurvePen {
public:
    // Region and styles are kept by reference, so both must outlive the pen.
    CurvePen(const Region& region, const fnd::StyleChain& styles) : m_region(region), m_styles(styles) {}

    [[nodiscard]] Point resolve(const RelPoint& point, bool relative) const
    {
        // Ratios refer to the region even for a relative point; only the result is shifted by the
        // pen. With the pen at (20pt, 10pt) in a region 100pt wide, a relative (50%, 5pt) gives
        // (70pt, 15pt).
        const Point p = resolve_point(point, m_region, m_styles);
        return relative ? add(p, m_pen) : p;
    }

    void move(Point p)
    {
        // A move counts towards the size even if nothing is drawn from it afterwards.
        grow_by_point(m_size, p);
        // Both mirrors fall on the new point too, so an automatic control right after a move
        // coincides with the start and carries no direction over from the previous component.
        m_start = m_start_mirror = m_pen = m_last_mirror = p;
        m_started = true;
        // The move is not written to the curve yet; the first segment does that through
        // start_component. Several moves in a row therefore leave one move item, and a trailing
        // move leaves none.
        m_empty = true;
    }

    void line(Point p)
    {
        if (m_empty) {
            start_component();
            // A line has no control point to mirror, so a smooth close of this component ends with
            // its last control on the start point itself.
            m_start_mirror = m_start;
        }
        curve_line(m_curve, p);
        grow_by_point(m_size, p);
        // With the mirror on the pen, an automatic control after a line gets no tangent from it.
        m_pen = m_last_mirror = p;
    }

    void cubic(Point c1, Point c2, Point end)
    {
        if (m_empty) {
            start_component();
            // The first control is mirrored about the start, so that a smooth close arrives in the
            // direction in which the first segment leaves. Start (10, 10) with c1 (20, 10) gives
            // (0, 10).
            m_start_mirror = sub(scaled(2.0, m_start), c1);
        }
        curve_cubic(m_curve, c1, c2, end);
        // This must come before the pen moves, since the segment's box begins at the old pen
        // position.
        grow_by_cubic(m_size, m_pen, c1, c2, end);
        m_pen = end;
        m_last_mirror = sub(scaled(2.0, end), c2);
    }

    void close(vis::CloseMode mode)
    {
        // Closing a component in which nothing was drawn adds no item and leaves the pen where it
        // is; a second close in a row has no effect.
        if (m_started && !m_empty) {
            // The smooth close draws one more cubic back to the start, leaving along the last
            // tangent and arriving along the first. The component is not empty here, so this cubic
            // does not overwrite the start mirror. Otherwise curve_close alone joins the ends, and
            // the size needs no growth because both ends are already counted.
            if (mode == vis::CloseMode::Smooth)
                cubic(m_last_mirror, m_start_mirror, m_start);
            curve_close(m_curve);
            // The pen returns to the start, so relative points after a close count from there. A
            // segment drawn without a new move begins another component at that same point.
            m_pen = m_last_mirror = m_start;
        }
        m_started = false;
        m_empty = true;
    }

    [[nodiscard]] Point pen() const noexcept { return m_pen; }
    [[nodiscard]] Point last_mirror() const noexcept { return m_last_mirror; }
    [[nodiscard]] Size size() const noexcept { return m_size; }
    // Callable only on an expiring pen, because it moves the curve out.
    [[nodiscard]] Curve take() && { return std::move(m_curve); }

private:
    void start_component()
    {
        // This writes the move that was held back. m_start may come from a move, from the
        // component closed before, or be its initial value when a curve draws without any move
        // first.
        curve_move(m_curve, m_start);
        m_empty = false;
        m_started = true;
    }

    // Holds only components in which something was drawn, so an empty item list means there is
    // nothing to paint.
    Curve m_curve;
    Size m_size;              // the bounding size so far, from the origin
    const Region& m_region;   // ratios resolve against its size
    const fnd::StyleChain& m_styles;
    Point m_start;            // of the current component
    Point m_start_mirror;     // the control point a smooth close ends with
    Point m_pen;              // the last point
    Point m_last_mirror;      // the last control point mirrored about the pen
    bool m_started = false;   // a component was begun
    bool m_empty = true;      // nothing drawn in the current component yet
};

} // namespace

diag::SourceResult<Frame> layout_line(const fnd::Content& element, fnd::EngineContext&, introspection::LocationSplitter&,
                                      const fnd::StyleChain& styles, const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_line", element.span().raw());
    const auto& fields = fnd::content_fields<vis::LineElem>(element);
    const auto& table = vis::LineElem::table;
    const Point start = resolve_point(foundations::own_or_style_field(fields.start, styles, table, "start"), region, styles);
    // An end point takes precedence: length and angle are read only when it is absent.
    const std::optional<RelPoint> end = foundations::own_or_style_field(fields.end, styles, table, "end");
    Point delta;
    if (end) {
        delta = sub(resolve_point(*end, region, styles), start);
    } else {
        const Rel length = foundations::own_or_style_field(fields.length, styles, table, "length");
        // The length's font-relative part is made absolute first, so that the angle below scales
        // one ratio and one absolute length.
        const Rel resolved{length.rel, Length{length_resolve(length.abs, [&] { return text::scaled_text_size(styles); }), Em()}};
        const double angle = foundations::own_or_style_field(fields.angle, styles, table, "angle").radians;
        // The scaled ratio resolves against the width for x and the height for y. A length of 100%
        // at 45 degrees in a region of 200pt by 100pt thus gives a delta of about (141.4pt,
        // 70.7pt).
        const auto along = [&](double k) { return Rel{Ratio{k * resolved.rel.value}, resolved.abs * k}; };
        delta = resolve_point(RelPoint{along(std::cos(angle)), along(std::sin(angle))}, region, styles);
    }
    const vis::FixedStroke stroke = text::stroke_unwrap_or_default(text::resolve_stroke(line_stroke(element, styles), styles));
    const Point to = add(start, delta);
    // The size reaches from the origin to the farther end on each axis and is not less than zero.
    // A line from (10, 10) by (-30, 20) ends at (-20, 30) and gives 10 by 30.
    const Size size{open_shapes_max_of(open_shapes_max_of(start.x, to.x), AbsLength()), open_shapes_max_of(open_shapes_max_of(start.y, to.y), AbsLength())};
    if (!finite(size))
        return std::unexpected(diag::error_at(element.span(), "cannot create line with infinite length"));
    Frame frame = frame_new(size);
    // The geometry holds only the delta; the start enters as the position of the item.
    frame_push(frame, start,
               frame_item_of(vis::Shape{vis::LineGeometry{delta}, std::nullopt, vis::FillRule::NonZero, stroke,
                                        element.span()}));
    return frame;
}

diag::SourceResult<Frame> layout_path(const fnd::Content& element, fnd::EngineContext&, introspection::LocationSplitter&,
                                      const fnd::StyleChain& styles, const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_path", element.span().raw());
    const auto& fields = fnd::content_fields<vis::PathElem>(element);
    const auto& table = vis::PathElem::table;
    // Returning here keeps the calls of front and back below valid.
    if (fields.vertices.empty())
        return frame_new(Size{});

    struct Resolved {
        Point at;
        Point in;   // the incoming control offset
        Point out;  // the outgoing control offset
    };
    std::vector<Resolved> vertices;
    vertices.reserve(fields.vertices.size());
    for (const VertexSpec& v : fields.vertices) {
        // A plain vertex keeps zero offsets, so its controls coincide with it; a segment between
        // two plain vertices is a straight line stored as a cubic.
        Resolved r{resolve_point(v.vertex, region, styles), Point{}, Point{}};
        if (v.kind == VertexSpec::Kind::MirroredControlPoint) {
            // Control points are offsets from their vertex. For a mirrored one the outgoing offset
            // is the negated incoming one, which makes the path pass the vertex without a kink.
            r.in = resolve_point(v.control_in, region, styles);
            r.out = resolve_point(negated(v.control_in), region, styles);
        } else if (v.kind == VertexSpec::Kind::AllControlPoints) {
            r.in = resolve_point(v.control_in, region, styles);
            r.out = resolve_point(v.control_out, region, styles);
        }
        vertices.push_back(r);
    }

    Curve curve;
    Size size;
    curve_move(curve, vertices.front().at);
    const auto segment = [&](const Resolved& u, const Resolved& v) {
        // A segment uses the outgoing offset of its first vertex and the incoming offset of its
        // second. In an open path the first incoming and the last outgoing offset therefore have
        // no effect.
        const Point c1 = add(u.at, u.out);
        const Point c2 = add(v.at, v.in);
        curve_cubic(curve, c1, c2, v.at);
        grow_by_cubic(size, u.at, c1, c2, v.at);
    };
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        segment(vertices[i], vertices[i + 1]);
    if (foundations::own_or_style_field(fields.closed, styles, table, "closed")) {
        // The closing side is drawn as a cubic of its own, so that it respects the control points
        // at both ends; curve_close alone would join them with a straight line.
        segment(vertices.back(), vertices.front());
        curve_close(curve);
    }
    if (!finite(size))
        return std::unexpected(diag::error_at(element.span(), "cannot create path with infinite length"));

    std::optional<vis::Paint> fill = foundations::own_or_style_field(fields.fill, styles, table, "fill");
    const vis::FillRule rule = foundations::own_or_style_field(fields.fill_rule, styles, table, "fill-rule");
    // The fill must be known first, since an automatic stroke depends on it, and it must be asked
    // before the fill is moved away below.
    std::optional<vis::FixedStroke> stroke = outline_stroke(path_stroke(element, styles), fill.has_value(), styles);
    return frame_with_shape(size, false, std::move(curve), std::move(fill), rule, std::move(stroke), element.span());
}

diag::SourceResult<Frame> layout_polygon(const fnd::Content& element, fnd::EngineContext&,
                                         introspection::LocationSplitter&, const fnd::StyleChain& styles,
                                         const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_polygon", element.span().raw());
    const auto& fields = fnd::content_fields<vis::PolygonElem>(element);
    std::vector<Point> points;
    points.reserve(fields.vertices.size());
    Size size;
    for (const RelPoint& v : fields.vertices) {
        points.push_back(resolve_point(v, region, styles));
        grow_by_point(size, points.back());
    }
    if (!finite(size))
        return std::unexpected(diag::error_at(element.span(), "cannot create polygon with infinite size"));
    // A polygon without vertices passes the finite check with its initial size and must leave
    // here, before front is called.
    if (points.empty())
        return frame_new_hard(size);

    Curve curve;
    curve_move(curve, points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        curve_line(curve, points[i]);
    curve_close(curve);
    // The outer optional tells whether the element sets a fill at all, so an explicit none wins
    // over the set rules.
    std::optional<vis::Paint> fill = fields.fill ? *fields.fill : polygon_fill(styles);
    const vis::FillRule rule = foundations::own_or_style_field(fields.fill_rule, styles, vis::PolygonElem::table, "fill-rule");
    std::optional<vis::FixedStroke> stroke = outline_stroke(polygon_stroke(element, styles), fill.has_value(), styles);
    return frame_with_shape(size, true, std::move(curve), std::move(fill), rule, std::move(stroke), element.span());
}

diag::SourceResult<Frame> layout_curve(const fnd::Content& element, fnd::EngineContext&, introspection::LocationSplitter&,
                                       const fnd::StyleChain& styles, const Region& region)
{
    auto scope = utils::timing_scope_if_enabled("layout_curve", element.span().raw());
    const auto& fields = fnd::content_fields<vis::CurveElem>(element);
    // One pen runs through all components in order: relative points, automatic controls and closes
    // depend on what the earlier ones left in it.
    CurvePen pen(region, styles);
    for (const vis::CurveComponent& component : fields.components) {
        const fnd::Content& c = component.content;
        switch (component.kind) {
        case vis::CurveComponent::Kind::Move: {
            const auto& f = fnd::content_fields<vis::CurveMove>(c);
            pen.move(pen.resolve(f.start, foundations::own_or_style_field(f.relative, styles, vis::CurveMove::table, "relative")));
            break;
        }
        case vis::CurveComponent::Kind::Line: {
            const auto& f = fnd::content_fields<vis::CurveLine>(c);
            pen.line(pen.resolve(f.end, foundations::own_or_style_field(f.relative, styles, vis::CurveLine::table, "relative")));
            break;
        }
        case vis::CurveComponent::Kind::Quad: {
            const auto& f = fnd::content_fields<vis::CurveQuad>(c);
            const bool relative = foundations::own_or_style_field(f.relative, styles, vis::CurveQuad::table, "relative");
            const Point end = pen.resolve(f.end, relative);
            // Without a control the quadratic degenerates to a straight line, as its control lies
            // on the end point.
            Point control = end;
            if (f.control.is_auto())
                control = sub(scaled(1.5, pen.last_mirror()), scaled(0.5, pen.pen()));
            else if (f.control.custom())
                control = pen.resolve(*f.control.custom(), relative);
            // The quadratic is raised to an equal cubic, each control lying two thirds of the way
            // from an end to the quadratic control. Pen 0, control 30 and end 60 give 20 and 40.
            const Point c1 = scaled(1.0 / 3.0, add(pen.pen(), scaled(2.0, control)));
            const Point c2 = scaled(1.0 / 3.0, add(end, scaled(2.0, control)));
            pen.cubic(c1, c2, end);
            break;
        }
        case vis::CurveComponent::Kind::Cubic: {
            const auto& f = fnd::content_fields<vis::CurveCubic>(c);
            const bool relative = foundations::own_or_style_field(f.relative, styles, vis::CurveCubic::table, "relative");
            // End and controls are all resolved before the pen draws, so relative ones share the
            // segment's start as their base.
            const Point end = pen.resolve(f.end, relative);
            // A missing first control stays on the pen, whereas auto continues the tangent of the
            // previous segment.
            Point c1 = pen.pen();
            if (f.control_start)
                c1 = f.control_start->is_auto() ? pen.last_mirror() : pen.resolve(f.control_start->custom(), relative);
            const Point c2 = f.control_end ? pen.resolve(*f.control_end, relative) : end;
            pen.cubic(c1, c2, end);
            break;
        }
        case vis::CurveComponent::Kind::Close: {
            const auto& f = fnd::content_fields<vis::CurveClose>(c);
            pen.close(foundations::own_or_style_field(f.mode, styles, vis::CurveClose::table, "mode"));
            break;
        }
        }
    }
    const Size size = pen.size();
    if (!finite(size))
        return std::unexpected(diag::error_at(element.span(), "cannot create curve with infinite size"));
    Curve curve = std::move(pen).take();
    // A curve made only of moves, or of nothing, paints nothing, but its frame still covers the
    // points moved to.
    if (curve.items.empty())
        return frame_new(size);
    std::optional<vis::Paint> fill = foundations::own_or_style_field(fields.fill, styles, vis::CurveElem::table, "fill");
    const vis::FillRule rule = foundations::own_or_style_field(fields.fill_rule, styles, vis::CurveElem::table, "fill-rule");
    std::optional<vis::FixedStroke> stroke = outline_stroke(curve_stroke(element, styles), fill.has_value(), styles);
    return frame_with_shape(size, false, std::move(curve), std::move(fill), rule, std::move(stroke), element.span());
}

} // namespace tessary::layout::shapes
