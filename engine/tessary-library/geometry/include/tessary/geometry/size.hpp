// size.hpp - Size: the width and height of a box, and the debug texts of lengths and sizes.
#pragma once

#include "tessary/geometry/length.hpp"

#include <cmath>
#include <string>

namespace tessary::layout {

struct Size {
    AbsLength x;  // width
    AbsLength y;  // height

    friend constexpr bool operator==(Size, Size) noexcept = default;
};

// Both components are neither infinite nor NaN (lengths never hold NaN).
[[nodiscard]] inline bool size_is_finite(Size size) noexcept
{
    return std::isfinite(size.x.to_raw()) && std::isfinite(size.y.to_raw());
}

// The length in points, shortest round-trip form, then "pt": 63.5 raw units print "0.5pt".
[[nodiscard]] std::string abs_length_debug(AbsLength length);
// "Size(" width ", " height ")".
[[nodiscard]] std::string size_debug(Size size);

} // namespace tessary::layout
