// corner_geometry.hpp - the key points of one rounded, stroked corner of a box, and circular
// arcs appended to a curve as one cubic each.
//
// Coordinates are those of the box's frame (origin top left, y down). A corner is described
// in its own frame: u from the edge of the side entering it clockwise, v from the edge of the
// side leaving it, both positive inwards. Every step replaces a NaN by 0, as lengths do.
#pragma once

#include "tessary/layout/curve.hpp"
#include "tessary/layout/point.hpp"
#include "tessary/layout/size.hpp"

#include <cstdint>

namespace tessary::layout::inline_ {

struct CornerGeometry {
    Size size;                  // of the box
    AbsLength radius;           // outer radius, already resolved and limited
    AbsLength next_half_width;  // half the stroke of the side leaving the corner clockwise
    AbsLength half_width;       // half the stroke of the side entering it
    std::uint8_t corner = 0;    // 0 top left, 1 top right, 2 bottom right, 3 bottom left
    bool same_stroke = false;   // both sides unstroked, or stroked with equal paint and dashes
};

// Where the inner edge of the entering side ends and the inner arc begins.
[[nodiscard]] Point corner_inner_start(const CornerGeometry& corner) noexcept;
// Where the inner arc ends on the inner edge of the leaving side.
[[nodiscard]] Point corner_inner_end(const CornerGeometry& corner) noexcept;
// The centre of the inner arc; the inner corner point when the inner radius is 0.
[[nodiscard]] Point corner_inner_center(const CornerGeometry& corner) noexcept;
// The centre of the fill outline's arc.
[[nodiscard]] Point corner_fill_center(const CornerGeometry& corner) noexcept;
// Where two differently stroked sides meet, on the centre-line, inner and outer arcs.
[[nodiscard]] Point corner_center_split(const CornerGeometry& corner) noexcept;
[[nodiscard]] Point corner_inner_split(const CornerGeometry& corner) noexcept;
[[nodiscard]] Point corner_outer_split(const CornerGeometry& corner) noexcept;

// An arc of at most a quarter turn from `start` around `center` to `end` as one cubic; the
// curve's current point is taken to be `start`.
void curve_arc(Curve& curve, Point start, Point center, Point end);
// A line to `start`, then the arc.
void curve_line_arc(Curve& curve, Point start, Point center, Point end);
// A move to `start`, then the arc.
void curve_move_arc(Curve& curve, Point start, Point center, Point end);

} // namespace tessary::layout::inline_
