// alignment_fold.hpp - alignments combined over nesting, and resolved against the text
// direction into start, center or end along each axis.
#pragma once

#include "tessary/geometry/alignment.hpp"
#include "tessary/geometry/direction.hpp"

namespace tessary::layout {

// The own value's components win; a component it lacks comes from the outer value.
[[nodiscard]] constexpr Alignment alignment_fold(Alignment own, Alignment outer) noexcept
{
    const auto x = own.x() ? own.x() : outer.x();
    const auto y = own.y() ? own.y() : outer.y();
    if (x && y)
        return Alignment::both(*x, *y);
    return x ? Alignment::horizontal(*x) : Alignment::vertical(*y);
}

// A position along one axis once the text direction is known.
// Where content goes along one axis (a frame resized, an alignment resolved).
enum class FixedAlignment : std::uint8_t { Start, Center, End };

// Start and end follow the direction; left and right keep their sides. Vertical
// directions count as left to right (top to bottom) or right to left (bottom to top).
[[nodiscard]] constexpr FixedAlignment resolve_horizontal(HAlignment h, Direction dir) noexcept
{
    const bool rtl = dir == Direction::Rtl || dir == Direction::Btt;
    switch (h) {
    case HAlignment::Start: return rtl ? FixedAlignment::End : FixedAlignment::Start;
    case HAlignment::Left: return FixedAlignment::Start;
    case HAlignment::Center: return FixedAlignment::Center;
    case HAlignment::Right: return FixedAlignment::End;
    case HAlignment::End: return rtl ? FixedAlignment::Start : FixedAlignment::End;
    }
    return FixedAlignment::Start;
}

[[nodiscard]] constexpr FixedAlignment resolve_vertical(VAlignment v) noexcept
{
    switch (v) {
    case VAlignment::Top: return FixedAlignment::Start;
    case VAlignment::Horizon: return FixedAlignment::Center;
    case VAlignment::Bottom: return FixedAlignment::End;
    }
    return FixedAlignment::Start;
}

struct ResolvedAlignment {
    FixedAlignment x;
    FixedAlignment y;

    friend constexpr bool operator==(ResolvedAlignment, ResolvedAlignment) noexcept = default;
};

// Both axes: a missing horizontal part counts as `start`, a missing vertical one as `top`.
[[nodiscard]] constexpr ResolvedAlignment resolve_alignment(Alignment a, Direction dir) noexcept
{
    return ResolvedAlignment{resolve_horizontal(a.x().value_or(HAlignment::Start), dir),
                          resolve_vertical(a.y().value_or(VAlignment::Top))};
}

} // namespace tessary::layout
