// curve.hpp - Curve: a path as a list of curve items (move, line, cubic Bézier, close).
#pragma once

#include "tessary/geometry/point.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tessary::layout {

struct CurveItem {
    enum class Kind : std::uint8_t { Move, Line, Cubic, Close };

    Kind kind = Kind::Move;
    // Move and Line: points[0]. Cubic: the two control points, then the end point.
    Point points[3] = {};

    friend bool operator==(const CurveItem& a, const CurveItem& b) noexcept;
};

struct Curve {
    std::vector<CurveItem> items;

    friend bool operator==(const Curve&, const Curve&) = default;
};

// The smallest axis-aligned rectangle that holds a curve, by its corners.
struct CurveBounds {
    Point min;
    Point max;

    [[nodiscard]] constexpr AbsLength width() const noexcept { return max.x - min.x; }
    [[nodiscard]] constexpr AbsLength height() const noexcept { return max.y - min.y; }
    friend constexpr bool operator==(CurveBounds, CurveBounds) noexcept = default;
};

// --- building ---
void curve_move(Curve& curve, Point to);
void curve_line(Curve& curve, Point to);
void curve_cubic(Curve& curve, Point control_start, Point control_end, Point to);
void curve_close(Curve& curve);

// Every point moved by `offset`; a zero offset leaves the curve as it is.
void curve_translate(Curve& curve, Point offset) noexcept;

// The tight box around the curve: the points of moves and lines, and of each cubic segment
// its start (where the item before it ended), its end and its extremes, not its control
// points. An empty curve has zero bounds at the origin.
[[nodiscard]] CurveBounds curve_bounding_box(const Curve& curve) noexcept;

// The points an item uses: 1 for move and line, 3 for cubic, none for close.
[[nodiscard]] int curve_item_point_count(CurveItem::Kind kind) noexcept;

void curve_hash(platform::memo::SipHasher& hasher, const Curve& curve);
// "Curve([Move(Point(0pt, 0pt)), Line(...), Cubic(..., ..., ...), Close])".
[[nodiscard]] std::string curve_debug(const Curve& curve);
// "Point(" x ", " y ")".
[[nodiscard]] std::string point_debug(Point point);

} // namespace tessary::layout
