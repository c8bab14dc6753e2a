// regular_polygon.cpp - one vertex of a regular polygon.
#include "tessary/geometry/regular_polygon.hpp"

#include "tessary/utils/scalar.hpp"

#include <cmath>
#include <numbers>

namespace tessary::layout {

std::pair<Rel, Rel> regular_polygon_vertex(std::uint64_t i, std::uint64_t n, Length r, Length h, Length v) noexcept
{
    const double fi = static_cast<double>(i);
    const double fn = static_cast<double>(n);
    constexpr double pi = std::numbers::pi;
    // Evaluated term by term in this order so that the vertex for i = n lands on the
    // first one up to the rounding of one turn; n = 0 gives NaN, which the guards zero.
    const double angle = (fi * (2.0 * pi)) / fn + (-1.0 / fn + 0.5) * pi;
    const double c = utils::Scalar(std::cos(angle)).get();
    const double s = utils::Scalar(std::sin(angle)).get();
    // Length arithmetic guards every intermediate result.
    const Length x = -h + (c * r + r);
    const Length y = (s * r + r) + -v;
    return {Rel{Ratio{}, x}, Rel{Ratio{}, y}};
}

} // namespace tessary::layout
