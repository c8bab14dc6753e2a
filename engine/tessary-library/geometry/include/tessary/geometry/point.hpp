// point.hpp - Point: a position given by two absolute coordinates.
#pragma once

#include "tessary/geometry/length.hpp"

namespace tessary::layout {

struct Point {
    AbsLength x;
    AbsLength y;

    friend constexpr bool operator==(Point, Point) noexcept = default;
};

// Moves the point back by (dx, dy) in place. The negated offset is guarded before it is
// added, so an offset that was NaN leaves the coordinate as it was, and a sum that is
// NaN (an infinite coordinate minus an infinite offset of the same sign) makes it 0.
constexpr void point_sub_assign(Point& point, AbsLength dx, AbsLength dy) noexcept
{
    point.x = point.x + (-dx);
    point.y = point.y + (-dy);
}

} // namespace tessary::layout
