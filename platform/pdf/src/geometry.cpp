// geometry.cpp - transforms, rectangles and paths of the PDF writer.
#include "platform/pdf/geometry.hpp"
#include "platform/pdf/path.hpp"

#include <algorithm>
#include <cmath>

namespace platform::pdf {

// Applies affine transforms to points and rectangles, and collects path segments together with
// their bounding box. PathBuilder drops drawing calls with non-finite points, so the segments and
// bounds it hands to a Path through finish() hold finite numbers only. Path::transformed runs the
// stored segments through a fresh builder, which recomputes the bounds from the mapped points. In
// concat the second transform acts first: applying concat(a, b) equals applying b, then a.
Transform concat(const Transform& a, const Transform& b) noexcept
{
    // The values go by position: sx, ky, kx, sy, tx, ty. With a scaling by 2 and b shifting x by
    // 3, tx is 2 * 3 + 0 = 6, as the shift is scaled too.
    return {a.sx * b.sx + a.kx * b.ky,        a.ky * b.sx + a.sy * b.ky,        a.sx * b.kx + a.kx * b.sy,
            a.ky * b.kx + a.sy * b.sy,        a.sx * b.tx + a.kx * b.ty + a.tx, a.ky * b.tx + a.sy * b.ty + a.ty};
}

Point apply(const Transform& t, Point p) noexcept
{
    return {t.sx * p.x + t.kx * p.y + t.tx, t.ky * p.x + t.sy * p.y + t.ty};
}

std::optional<Rect> Rect::from_ltrb(float x0, float y0, float x1, float y1) noexcept
{
    // NaN compares false with everything, so the order tests alone would let it through. Equal
    // edges pass, giving a rectangle of no area.
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)) || x0 > x1 || y0 > y1)
        return std::nullopt;
    return Rect{x0, y0, x1, y1};
}

Rect transform_rect(const Transform& t, const Rect& r) noexcept
{
    // All four corners are mapped, since under rotation or skew any of them may become an extreme.
    const Point corners[] = {apply(t, {r.x0, r.y0}), apply(t, {r.x1, r.y0}), apply(t, {r.x0, r.y1}),
                             apply(t, {r.x1, r.y1})};
    Rect out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
        out.x0 = std::min(out.x0, p.x);
        out.y0 = std::min(out.y0, p.y);
        out.x1 = std::max(out.x1, p.x);
        out.y1 = std::max(out.y1, p.y);
    }
    return out;
}

namespace {
bool finite(Point p) noexcept { return std::isfinite(p.x) && std::isfinite(p.y); }
} // namespace

void PathBuilder::extend(Point p)
{
    if (!m_bounds) {
        // The first point seeds the box; growing it from a zero rectangle would pull the origin
        // in.
        m_bounds = Rect{p.x, p.y, p.x, p.y};
        return;
    }
    m_bounds->x0 = std::min(m_bounds->x0, p.x);
    m_bounds->y0 = std::min(m_bounds->y0, p.y);
    m_bounds->x1 = std::max(m_bounds->x1, p.x);
    m_bounds->y1 = std::max(m_bounds->y1, p.y);
}

void PathBuilder::move_to(Point p)
{
    if (!finite(p))
        return;
    m_segments.push_back({PathSegment::Kind::Move, {p}});
    m_open = true;
    extend(p);
}

void PathBuilder::line_to(Point p)
{
    if (!finite(p))
        return;
    // A line with no current point starts at the origin, which then counts in the bounds as well.
    if (!m_open)
        move_to({0, 0});
    m_segments.push_back({PathSegment::Kind::Line, {p}});
    extend(p);
}

void PathBuilder::cubic_to(Point c1, Point c2, Point end)
{
    if (!finite(c1) || !finite(c2) || !finite(end))
        return;
    if (!m_open)
        move_to({0, 0});
    m_segments.push_back({PathSegment::Kind::Cubic, {c1, c2, end}});
    // The curve lies within the hull of its four points, so the box encloses it but may be larger
    // than the curve.
    extend(c1);
    extend(c2);
    extend(end);
}

void PathBuilder::close()
{
    if (!m_open)
        return;
    m_segments.push_back({PathSegment::Kind::Close, {}});
}

bool PathBuilder::push_rect(float x, float y, float width, float height)
{
    // Two finite floats can add up to infinity. Unchecked, line_to would drop that corner silently
    // and leave a broken outline.
    if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height)) || width < 0 ||
        height < 0 || !std::isfinite(x + width) || !std::isfinite(y + height))
        return false;
    move_to({x, y});
    line_to({x + width, y});
    line_to({x + width, y + height});
    line_to({x, y + height});
    close();
    return true;
}

std::optional<Path> PathBuilder::finish() &&
{
    if (m_segments.empty() || !m_bounds)
        return std::nullopt;
    Path path;
    path.m_segments = std::move(m_segments);
    path.m_bounds = *m_bounds;
    return path;
}

std::optional<Path> Path::transformed(const Transform& t) const
{
    PathBuilder builder;
    std::size_t kept = 0;
    for (const PathSegment& s : m_segments) {
        const Point a = apply(t, s.points[0]), b = apply(t, s.points[1]), c = apply(t, s.points[2]);
        switch (s.kind) {
        case PathSegment::Kind::Move:
            // Tested here because the builder would skip the point without a word; one overflowing
            // point refuses the whole path instead.
            if (!finite(a))
                return std::nullopt;
            builder.move_to(a);
            break;
        case PathSegment::Kind::Line:
            if (!finite(a))
                return std::nullopt;
            builder.line_to(a);
            break;
        case PathSegment::Kind::Cubic:
            if (!finite(a) || !finite(b) || !finite(c))
                return std::nullopt;
            builder.cubic_to(a, b, c);
            break;
        case PathSegment::Kind::Close:
            builder.close();
            break;
        }
        ++kept;
    }
    return kept == 0 ? std::nullopt : std::move(builder).finish();
}

} // namespace platform::pdf
