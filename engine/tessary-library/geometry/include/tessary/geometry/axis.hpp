// axis.hpp - Axis: the horizontal or the vertical axis.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessary::layout {

enum class Axis : std::uint8_t { X, Y };

// "horizontal" or "vertical", as scripts see an axis.
[[nodiscard]] constexpr std::string_view axis_name(Axis axis) noexcept
{
    return axis == Axis::X ? "horizontal" : "vertical";
}

} // namespace tessary::layout
