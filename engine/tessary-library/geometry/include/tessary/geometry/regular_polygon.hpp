// regular_polygon.hpp - the vertices of a regular polygon inside its bounding box.
#pragma once

#include "tessary/geometry/length.hpp"
#include "tessary/geometry/rel.hpp"

#include <cstdint>
#include <utility>

namespace tessary::layout {

// Vertex i of a regular polygon with n vertices around a circle of radius r, moved left
// by h and up by v so that no coordinate is negative. The first vertex sits at the angle
// (1/2 - 1/n)·π; i = n repeats it one full turn later, which closes the outline. Each
// coordinate is a relative length with a zero ratio; every step is NaN-guarded.
[[nodiscard]] std::pair<Rel, Rel> regular_polygon_vertex(std::uint64_t i, std::uint64_t n, Length r, Length h,
                                                         Length v) noexcept;

} // namespace tessary::layout
