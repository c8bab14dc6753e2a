// curve.cpp - equality, hash and debug text of curves.
#include "tessary/geometry/curve.hpp"

#include "tessary/geometry/size.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tessary::layout {

// Number of leading slots of points that a kind uses. Equality, hashing, debug text and
// translation all loop up to this count, so a new kind must be given its count here before any of
// them sees its points.
int curve_item_point_count(CurveItem::Kind kind) noexcept
{
    switch (kind) {
    case CurveItem::Kind::Move:
    case CurveItem::Kind::Line: return 1;
    case CurveItem::Kind::Cubic: return 3;
    case CurveItem::Kind::Close: return 0;
    }
    // Reached only when kind holds a value outside the four enumerators; such an item is treated
    // as having no points.
    return 0;
}

bool operator==(const CurveItem& a, const CurveItem& b) noexcept
{
    if (a.kind != b.kind)
        return false;
    // Only the used slots are compared, so whatever the spare slots of a Move, Line or Close hold
    // cannot make two items differ.
    for (int i = 0; i < curve_item_point_count(a.kind); ++i)
        if (!(a.points[i] == b.points[i]))
            return false;
    return true;
}

void curve_hash(platform::memo::SipHasher& hasher, const Curve& curve)
{
    auto write = [&](AbsLength v) {
        const double raw = v.to_raw();
        // -0.0 and 0.0 compare equal but have different bits, so both are written as positive
        // zero; otherwise curves that compare equal could hash differently.
        hasher.write_u64(std::bit_cast<std::uint64_t>(raw == 0.0 ? 0.0 : raw));
    };
    // The item count goes in first and each kind precedes its coordinates, so the hasher sees
    // where every item and the curve itself end.
    hasher.write_u64(curve.items.size());
    for (const CurveItem& item : curve.items) {
        hasher.write_u8(static_cast<std::uint8_t>(item.kind));
        for (int i = 0; i < curve_item_point_count(item.kind); ++i) {
            write(item.points[i].x);
            write(item.points[i].y);
        }
    }
}

std::string point_debug(Point point)
{
    return "Point(" + abs_length_debug(point.x) + ", " + abs_length_debug(point.y) + ")";
}

// A Move to the origin followed by a Close reads "Curve([Move(Point(0pt, 0pt)), Close])".
std::string curve_debug(const Curve& curve)
{
    // The kind's numeric value is the index, so the order here must match the enumerators' values.
    static constexpr const char* names[] = {"Move", "Line", "Cubic", "Close"};
    std::string out = "Curve([";
    for (std::size_t n = 0; n < curve.items.size(); ++n) {
        const CurveItem& item = curve.items[n];
        if (n > 0)
            out += ", ";
        out += names[static_cast<int>(item.kind)];
        const int count = curve_item_point_count(item.kind);
        if (count == 0)
            continue;
        out += "(";
        for (int i = 0; i < count; ++i)
            out += (i > 0 ? ", " : "") + point_debug(item.points[i]);
        out += ")";
    }
    return out + "])";
}

void curve_move(Curve& curve, Point to) { curve.items.push_back({CurveItem::Kind::Move, {to}}); }

void curve_line(Curve& curve, Point to) { curve.items.push_back({CurveItem::Kind::Line, {to}}); }

void curve_cubic(Curve& curve, Point control_start, Point control_end, Point to)
{
    // The end point goes last: the bounding box code reads slots 0 and 1 as controls and slot 2 as
    // the new cursor.
    curve.items.push_back({CurveItem::Kind::Cubic, {control_start, control_end, to}});
}

void curve_close(Curve& curve) { curve.items.push_back({CurveItem::Kind::Close, {}}); }

void curve_translate(Curve& curve, Point offset) noexcept
{
    if (offset.x.to_raw() == 0.0 && offset.y.to_raw() == 0.0)
        return;
    // Control points move along with end points; shifting all of them by one offset shifts the
    // whole cubic without changing its shape.
    for (CurveItem& item : curve.items)
        for (int i = 0; i < curve_item_point_count(item.kind); ++i)
            item.points[i] = Point{item.points[i].x + offset.x, item.points[i].y + offset.y};
}

namespace {

// The running box of the points seen so far.
class BoundsWalk {
public:
    void include(Point p) noexcept
    {
        // The first point sets both corners. Merging it into the default box instead could stretch
        // the result to a place the curve never reaches.
        if (!m_any) {
            m_bounds = {p, p};
            m_any = true;
            return;
        }
        // Coordinates are never NaN, so the comparisons are a total order.
        auto low = [](AbsLength a, AbsLength b) { return b.to_raw() < a.to_raw() ? b : a; };
        auto high = [](AbsLength a, AbsLength b) { return b.to_raw() > a.to_raw() ? b : a; };
        m_bounds.min = {low(m_bounds.min.x, p.x), low(m_bounds.min.y, p.y)};
        m_bounds.max = {high(m_bounds.max.x, p.x), high(m_bounds.max.y, p.y)};
    }
    [[nodiscard]] CurveBounds bounds() const noexcept { return m_bounds; }

private:
    CurveBounds m_bounds;
    bool m_any = false;
};

// One coordinate of the cubic with these control values at the parameter t.
double cubic_at(double p0, double p1, double p2, double p3, double t) noexcept
{
    const double u = 1.0 - t;
    // The Bernstein form of the cubic: t = 0 gives p0 and t = 1 gives p3, while p1 and p2 only
    // pull on the values between.
    return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
}

// The parameters in (0, 1) where one coordinate's derivative is zero: the roots of
// a·t² + b·t + c, the derivative divided by 3. A quadratic that degenerates to a line, or
// to a constant, is solved as such instead of dividing by its vanishing leading term.
int cubic_extremes(double p0, double p1, double p2, double p3, double (&roots)[2]) noexcept
{
    // For values 0, 1, 1, 0 this gives a = 0, b = -2 and c = 1, so the linear branch keeps t =
    // 0.5, where cubic_at yields 0.75.
    const double a = p3 - 3.0 * p2 + 3.0 * p1 - p0;
    const double b = 2.0 * (p2 - 2.0 * p1 + p0);
    const double c = p1 - p0;
    // Relative to the size of the coordinates, so that large curves are not misjudged.
    const double scale = std::max({std::abs(p0), std::abs(p1), std::abs(p2), std::abs(p3), 1.0});
    const double epsilon = 1e-12 * scale;
    int count = 0;
    auto keep = [&](double t) {
        // The ends are left out because include_cubic adds both end points itself.
        if (t > 0.0 && t < 1.0 && std::isfinite(t))
            roots[count++] = t;
    };
    if (std::abs(a) <= epsilon) {
        // With b vanishing as well, the derivative is constant and there is no single turning
        // point to report.
        if (std::abs(b) > epsilon)
            keep(-c / b);
        return count;
    }
    const double discriminant = b * b - 4.0 * a * c;
    // No real root means the coordinate runs in one direction, so its end points already bound it.
    if (discriminant < 0.0)
        return 0;
    const double root = std::sqrt(discriminant);
    // A zero discriminant keeps the same root twice, as for 0, 1, 0, 1 where both are 0.5; the
    // walk then includes one point twice, which leaves the box unchanged.
    keep((-b + root) / (2.0 * a));
    keep((-b - root) / (2.0 * a));
    return count;
}

// Adds the end points and the turning points but never the control points, which may lie well
// outside the curve, so the box stays tight.
void include_cubic(BoundsWalk& walk, Point from, const CurveItem& item) noexcept
{
    const Point c1 = item.points[0];
    const Point c2 = item.points[1];
    const Point to = item.points[2];
    walk.include(from);
    walk.include(to);
    // An extreme of either coordinate is a point of the curve: both its coordinates count.
    auto axis = [&](double p0, double p1, double p2, double p3) {
        double roots[2];
        const int n = cubic_extremes(p0, p1, p2, p3, roots);
        for (int i = 0; i < n; ++i) {
            const double t = roots[i];
            const Point on{AbsLength::raw(cubic_at(from.x.to_raw(), c1.x.to_raw(), c2.x.to_raw(), to.x.to_raw(), t)),
                           AbsLength::raw(cubic_at(from.y.to_raw(), c1.y.to_raw(), c2.y.to_raw(), to.y.to_raw(), t))};
            walk.include(on);
        }
    };
    axis(from.x.to_raw(), c1.x.to_raw(), c2.x.to_raw(), to.x.to_raw());
    axis(from.y.to_raw(), c1.y.to_raw(), c2.y.to_raw(), to.y.to_raw());
}

} // namespace

// Replays the items with a cursor, since a cubic stores no start point of its own. A curve without
// items returns the default box.
CurveBounds curve_bounding_box(const Curve& curve) noexcept
{
    BoundsWalk walk;
    Point cursor;
    Point start;
    for (const CurveItem& item : curve.items) {
        switch (item.kind) {
        case CurveItem::Kind::Move:
            start = cursor = item.points[0];
            walk.include(cursor);
            break;
        case CurveItem::Kind::Line:
            cursor = item.points[0];
            walk.include(cursor);
            break;
        case CurveItem::Kind::Cubic:
            // Must run before the cursor moves on, because the cursor is still the start of this
            // cubic.
            include_cubic(walk, cursor, item);
            cursor = item.points[2];
            break;
        // The closing segment joins two points of the subpath, so it cannot widen the box; only
        // the cursor returns, for a cubic that may follow.
        case CurveItem::Kind::Close: cursor = start; break;
        }
    }
    return walk.bounds();
}

} // namespace tessary::layout
