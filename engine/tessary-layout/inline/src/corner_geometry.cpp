// corner_geometry.cpp - corner points and one-cubic arcs.
//
// Notes: with t the entering side's half width, a the leaving side's and r the radius, the
// inner radius is ri = max(r − 2·max(t, a), 0) and the centre-line radius rc =
// max(r − min(t, a), 0). The outer corner point is T = (−t, −a), the outer arc's centre
// S = (r − t, r − a) and the inner arc's centre C = (t + ri, a + ri). Lengths clear NaN on
// every sum and product; the quotients and roots below do it by hand.
#include "tessary/layout/inline/corner_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace tessary::layout::inline_ {

namespace {

double cleared(double value) noexcept
{
    return std::isnan(value) ? 0.0 : value;
}

// A point or vector in the corner's own frame.
struct Local {
    AbsLength u;
    AbsLength v;
};

Local operator+(Local a, Local b) noexcept { return {a.u + b.u, a.v + b.v}; }
Local operator-(Local a, Local b) noexcept { return {a.u - b.u, a.v - b.v}; }
Local operator*(double k, Local a) noexcept { return {k * a.u, k * a.v}; }

AbsLength hypot(Local a) noexcept
{
    return AbsLength::raw(cleared(std::hypot(a.u.to_raw(), a.v.to_raw())));
}

double quotient(AbsLength a, AbsLength b) noexcept
{
    return cleared(a.to_raw() / b.to_raw());
}

struct Derived {
    AbsLength t, a, r, ri, rc;
    Local outer_corner, outer_center, inner_center;
};

Derived derive(const CornerGeometry& g) noexcept
{
    Derived d;
    d.t = g.half_width;
    d.a = g.next_half_width;
    d.r = g.radius;
    d.ri = AbsLength::raw(std::max((d.r - 2.0 * AbsLength::raw(std::max(d.t.to_raw(), d.a.to_raw()))).to_raw(), 0.0));
    d.rc = AbsLength::raw(std::max((d.r - AbsLength::raw(std::min(d.t.to_raw(), d.a.to_raw()))).to_raw(), 0.0));
    d.outer_corner = {-d.t, -d.a};
    d.outer_center = {d.r - d.t, d.r - d.a};
    d.inner_center = {d.t + d.ri, d.a + d.ri};
    return d;
}

Point to_frame(const CornerGeometry& g, Local p) noexcept
{
    const AbsLength w = g.size.x;
    const AbsLength h = g.size.y;
    switch (g.corner & 3) {
    case 0: return {p.u, p.v};
    case 1: return {w - p.v, p.u};
    case 2: return {w - p.u, h - p.v};
    default: return {p.v, h - p.u};
    }
}

// `from` moved towards `to` by `distance`; a zero direction leaves `from`.
Local towards(Local from, Local to, AbsLength distance) noexcept
{
    const Local d = to - from;
    const AbsLength length = hypot(d);
    return from + Local{AbsLength::raw(distance.to_raw() * quotient(d.u, length)),
                        AbsLength::raw(distance.to_raw() * quotient(d.v, length))};
}

void push(Curve& curve, CurveItem::Kind kind, Point a, Point b = {}, Point c = {})
{
    CurveItem item;
    item.kind = kind;
    item.points[0] = a;
    item.points[1] = b;
    item.points[2] = c;
    curve.items.push_back(item);
}

} // namespace

Point corner_inner_start(const CornerGeometry& g) noexcept
{
    const Derived d = derive(g);
    return to_frame(g, {d.t, d.a + d.ri});
}

Point corner_inner_end(const CornerGeometry& g) noexcept
{
    const Derived d = derive(g);
    return to_frame(g, {d.t + d.ri, d.a});
}

Point corner_inner_center(const CornerGeometry& g) noexcept
{
    return to_frame(g, derive(g).inner_center);
}

Point corner_fill_center(const CornerGeometry& g) noexcept
{
    const Derived d = derive(g);
    return to_frame(g, {d.rc, d.rc});
}

Point corner_center_split(const CornerGeometry& g) noexcept
{
    const Derived d = derive(g);
    return to_frame(g, towards(d.outer_center, d.outer_corner, d.rc));
}

Point corner_inner_split(const CornerGeometry& g) noexcept
{
    const Derived d = derive(g);
    return to_frame(g, towards(d.inner_center, d.outer_corner, d.ri));
}

Point corner_outer_split(const CornerGeometry& g) noexcept
{
    // The point X = C + s·D on the ray from C through T with |X − S| = r: the larger root of
    // |D|²·s² + 2(D·E)·s + |E|² − r² = 0, with D = T − C and E = C − S.
    const Derived d = derive(g);
    const Local dir = d.outer_corner - d.inner_center;
    const Local e = d.inner_center - d.outer_center;
    const double du = dir.u.to_raw(), dv = dir.v.to_raw(), eu = e.u.to_raw(), ev = e.v.to_raw();
    const double qa = cleared(du * du + dv * dv);
    const double qb = cleared(2.0 * cleared(du * eu + dv * ev));
    const double qk = cleared(cleared(eu * eu + ev * ev) - d.r.to_raw() * d.r.to_raw());
    const double discriminant = std::max(cleared(qb * qb - 4.0 * qa * qk), 0.0);
    const double s = cleared((std::sqrt(discriminant) - qb) / (2.0 * qa));
    return to_frame(g, d.inner_center + s * dir);
}

AbsLength corner_inner_radius(const CornerGeometry& g) noexcept
{
    return derive(g).ri;
}

AbsLength corner_center_radius(const CornerGeometry& g) noexcept
{
    return derive(g).rc;
}

Point corner_outer_point(const CornerGeometry& g) noexcept
{
    return to_frame(g, derive(g).outer_corner);
}

Point corner_outer_center(const CornerGeometry& g) noexcept
{
    return to_frame(g, derive(g).outer_center);
}

Point corner_outer_start(const CornerGeometry& g) noexcept
{
    const Derived d = derive(g);
    return to_frame(g, {-d.t, d.r - d.a});
}

Point corner_outer_end(const CornerGeometry& g) noexcept
{
    const Derived d = derive(g);
    return to_frame(g, {d.r - d.t, -d.a});
}

Point corner_fill_start(const CornerGeometry& g) noexcept
{
    return to_frame(g, {AbsLength(), derive(g).rc});
}

Point corner_fill_end(const CornerGeometry& g) noexcept
{
    return to_frame(g, {derive(g).rc, AbsLength()});
}

Point corner_local_point(const CornerGeometry& g, AbsLength u, AbsLength v) noexcept
{
    return to_frame(g, {u, v});
}

void curve_arc(Curve& curve, Point start, Point center, Point end)
{
    const double ax = (start.x - center.x).to_raw(), ay = (start.y - center.y).to_raw();
    const double bx = (end.x - center.x).to_raw(), by = (end.y - center.y).to_raw();
    const double q1 = ax * ax + ay * ay;
    const double q2 = q1 + ax * bx + ay * by;
    // Exactly 4/3: the quarter circle's control distance 0.5522847…·R comes out of it.
    const double k = cleared((4.0 / 3.0) * (std::sqrt(2.0 * q1 * q2) - q2) / (ax * by - ay * bx));
    const Point control1{center.x + AbsLength::raw(ax - k * ay), center.y + AbsLength::raw(ay + k * ax)};
    const Point control2{center.x + AbsLength::raw(bx + k * by), center.y + AbsLength::raw(by - k * bx)};
    push(curve, CurveItem::Kind::Cubic, control1, control2, end);
}

void curve_line_arc(Curve& curve, Point start, Point center, Point end)
{
    push(curve, CurveItem::Kind::Line, start);
    curve_arc(curve, start, center, end);
}

void curve_move_arc(Curve& curve, Point start, Point center, Point end)
{
    push(curve, CurveItem::Kind::Move, start);
    curve_arc(curve, start, center, end);
}

} // namespace tessary::layout::inline_
