// direction.hpp - Direction: the four directions into which content can be laid out.
#pragma once

#include "tessary/geometry/alignment.hpp"
#include "tessary/geometry/axis.hpp"
#include "tessary/geometry/side.hpp"

#include <cstdint>
#include <string_view>

namespace tessary::layout {

// Numbered in this order; LTR and RTL lie on the horizontal axis, TTB and BTT on the
// vertical one.
enum class Direction : std::uint8_t { Ltr, Rtl, Ttb, Btt };

// The code names "ltr", "rtl", "ttb", "btt".
[[nodiscard]] constexpr std::string_view direction_name(Direction d) noexcept
{
    switch (d) {
    case Direction::Ltr: return "ltr";
    case Direction::Rtl: return "rtl";
    case Direction::Ttb: return "ttb";
    case Direction::Btt: return "btt";
    }
    return "ltr";
}

// The debug texts "LTR", "RTL", "TTB", "BTT".
[[nodiscard]] constexpr std::string_view direction_debug_name(Direction d) noexcept
{
    switch (d) {
    case Direction::Ltr: return "LTR";
    case Direction::Rtl: return "RTL";
    case Direction::Ttb: return "TTB";
    case Direction::Btt: return "BTT";
    }
    return "LTR";
}

[[nodiscard]] constexpr Axis direction_axis(Direction d) noexcept
{
    return d == Direction::Ltr || d == Direction::Rtl ? Axis::X : Axis::Y;
}

// Left to right and top to bottom count upwards.
[[nodiscard]] constexpr bool direction_is_positive(Direction d) noexcept
{
    return d == Direction::Ltr || d == Direction::Ttb;
}

[[nodiscard]] constexpr Direction direction_inv(Direction d) noexcept
{
    switch (d) {
    case Direction::Ltr: return Direction::Rtl;
    case Direction::Rtl: return Direction::Ltr;
    case Direction::Ttb: return Direction::Btt;
    case Direction::Btt: return Direction::Ttb;
    }
    return d;
}

// The side content starts from, and the direction that starts from a side.
[[nodiscard]] constexpr Side direction_start_side(Direction d) noexcept
{
    switch (d) {
    case Direction::Ltr: return Side::Left;
    case Direction::Rtl: return Side::Right;
    case Direction::Ttb: return Side::Top;
    case Direction::Btt: return Side::Bottom;
    }
    return Side::Left;
}

[[nodiscard]] constexpr Direction direction_from(Side side) noexcept
{
    switch (side) {
    case Side::Left: return Direction::Ltr;
    case Side::Top: return Direction::Ttb;
    case Side::Right: return Direction::Rtl;
    case Side::Bottom: return Direction::Btt;
    }
    return Direction::Ltr;
}

// The direction that ends at a side.
[[nodiscard]] constexpr Direction direction_to(Side side) noexcept { return direction_inv(direction_from(side)); }

[[nodiscard]] constexpr Alignment direction_start(Direction d) noexcept { return side_alignment(direction_start_side(d)); }
[[nodiscard]] constexpr Alignment direction_end(Direction d) noexcept
{
    return side_alignment(direction_start_side(direction_inv(d)));
}

} // namespace tessary::layout
