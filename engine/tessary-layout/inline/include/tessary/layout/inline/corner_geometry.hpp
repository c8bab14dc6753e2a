// corner_geometry.hpp - the key points of one rounded, stroked corner of a box, and circular
// arcs appended to a curve as one cubic each.
//
// Coordinates are those of the box's frame (origin top left, y down). A corner is described
// in its own frame: u from the edge of the side entering it clockwise, v from the edge of the
// side leaving it, both positive inwards. Every step replaces a NaN by 0, as lengths do.
#pragma once

#include "tessary/geometry/curve.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/size.hpp"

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

// The radii of the inner edge's arc, max(r − 2·max(t, a), 0), and of the centre line's,
// max(r − min(t, a), 0).
[[nodiscard]] AbsLength corner_inner_radius(const CornerGeometry& corner) noexcept;
[[nodiscard]] AbsLength corner_center_radius(const CornerGeometry& corner) noexcept;
// Where the outer edges of the two strokes meet without rounding, (−t, −a); the centre of
// the outer arc, (r − t, r − a); where the outer arc leaves the entering side's outer edge,
// (−t, r − a), and meets the leaving side's, (r − t, −a).
[[nodiscard]] Point corner_outer_point(const CornerGeometry& corner) noexcept;
[[nodiscard]] Point corner_outer_center(const CornerGeometry& corner) noexcept;
[[nodiscard]] Point corner_outer_start(const CornerGeometry& corner) noexcept;
[[nodiscard]] Point corner_outer_end(const CornerGeometry& corner) noexcept;
// Where the centre-line arc leaves the entering side's edge, (0, rc), and meets the leaving
// side's, (rc, 0); with rc 0 both are the corner of the box itself.
[[nodiscard]] Point corner_fill_start(const CornerGeometry& corner) noexcept;
[[nodiscard]] Point corner_fill_end(const CornerGeometry& corner) noexcept;
// Any point given in the corner's own frame (u from the entering side's edge, v from the
// leaving side's, both inwards), in the box's frame.
[[nodiscard]] Point corner_local_point(const CornerGeometry& corner, AbsLength u, AbsLength v) noexcept;

// An arc of at most a quarter turn from `start` around `center` to `end` as one cubic; the
// curve's current point is taken to be `start`.
void curve_arc(Curve& curve, Point start, Point center, Point end);
// A line to `start`, then the arc.
void curve_line_arc(Curve& curve, Point start, Point center, Point end);
// A move to `start`, then the arc.
void curve_move_arc(Curve& curve, Point start, Point center, Point end);

} // namespace tessary::layout::inline_
