// geometry.hpp - the comparison and rounding rules of lengths, and small helpers on sizes,
// points and transforms that layout and export call in their inner loops.
//
// Lengths that fit or agree within 0.0001 raw units count as fitting or equal, and a
// non-finite intermediate result collapses to 0 instead of spreading. Nothing here
// allocates.
#pragma once

#include "tessary/geometry/length.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/geometry/transform.hpp"

namespace tessary::layout {

// The tolerance of fitting and approximate equality, in raw units.
inline constexpr double length_epsilon = 1e-4;

// The larger of the two; equal values give b.
[[nodiscard]] AbsLength abs_max(AbsLength a, AbsLength b);
// The smaller of the two; equal values give a.
[[nodiscard]] AbsLength abs_min(AbsLength a, AbsLength b);
// Replaces `stored` with the larger of it and b.
void abs_set_max(AbsLength& stored, AbsLength b);
// True when `length` is at most `space` plus the tolerance.
[[nodiscard]] bool abs_fits(AbsLength space, AbsLength length) noexcept;
// True when a and b are equal (equal infinities included) or closer than the tolerance.
[[nodiscard]] bool abs_approx_eq(AbsLength a, AbsLength b) noexcept;

[[nodiscard]] Size size_max(Size a, Size b);
[[nodiscard]] Size size_min(Size a, Size b);

// sqrt(a² + b²) without intermediate overflow.
[[nodiscard]] AbsLength do_hypot(AbsLength a, AbsLength b) noexcept;
// (f·x, f·y); a NaN factor counts as 0.
[[nodiscard]] Point axes_scale(double factor, AbsLength x, AbsLength y) noexcept;
// The point mapped by the transform, where NaN entries count as 0 and every product that
// is not finite counts as 0, so an infinite scale at x = 0 leaves the translation.
[[nodiscard]] Point transform_point(Point point, const Transform& t) noexcept;

// Component-wise equality of two pairs of never-NaN floats (points, sizes).
[[nodiscard]] bool axes_eq(Point a, Point b);
[[nodiscard]] bool axes_eq(Size a, Size b);

} // namespace tessary::layout
