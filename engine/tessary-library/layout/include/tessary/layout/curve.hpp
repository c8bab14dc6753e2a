// curve.hpp - Curve: a path as a list of curve items (move, line, cubic Bézier, close).
#pragma once

#include "tessary/layout/point.hpp"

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

// The points an item uses: 1 for move and line, 3 for cubic, none for close.
[[nodiscard]] int curve_item_point_count(CurveItem::Kind kind) noexcept;

void curve_hash(platform::memo::SipHasher& hasher, const Curve& curve);
// "Curve([Move(Point(0pt, 0pt)), Line(...), Cubic(..., ..., ...), Close])".
[[nodiscard]] std::string curve_debug(const Curve& curve);
// "Point(" x ", " y ")".
[[nodiscard]] std::string point_debug(Point point);

} // namespace tessary::layout
