// fr_share.hpp - how much of the space left in a region one fraction (1fr, 2fr) gets, and
// the exact unit tests of scalars that layout asks everywhere.
#pragma once

#include "tessary/geometry/fr.hpp"
#include "tessary/geometry/length.hpp"

#include <cmath>

namespace tessary::layout {

// The part of `remaining` that `fraction` gets out of `total`. Nothing when the ratio or
// the remaining length is not finite (a total of 0, an unbounded region) and nothing for
// a share that is not positive: a fraction never takes space away.
[[nodiscard]] inline AbsLength fr_share(Fr fraction, Fr total, AbsLength remaining) noexcept
{
    double ratio = fraction.value / total.value;
    double space = remaining.to_raw();
    if (!std::isfinite(ratio) || !std::isfinite(space))
        return AbsLength();
    double share = ratio * space;
    return share > 0 ? AbsLength::raw(share) : AbsLength();
}

// Exact comparisons: scalars are never NaN, and -0 counts as zero.
[[nodiscard]] constexpr bool is_zero(double x) noexcept { return x == 0.0; }
[[nodiscard]] constexpr bool is_one(double x) noexcept { return x == 1.0; }

} // namespace tessary::layout
