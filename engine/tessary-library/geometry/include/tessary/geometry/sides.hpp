// sides.hpp - Sides: one value for each side of a box, and their fold.
#pragma once

#include "tessary/geometry/side.hpp"

#include <optional>

namespace tessary::layout {

template <typename T>
struct Sides {
    T left{};
    T top{};
    T right{};
    T bottom{};

    [[nodiscard]] static constexpr Sides splat(const T& v) { return Sides{v, v, v, v}; }
    [[nodiscard]] constexpr bool is_uniform() const { return left == top && top == right && right == bottom; }
    [[nodiscard]] constexpr T& get(Side side) noexcept
    {
        switch (side) {
        case Side::Left: return left;
        case Side::Top: return top;
        case Side::Right: return right;
        case Side::Bottom: return bottom;
        }
        return left;
    }

    friend constexpr bool operator==(const Sides&, const Sides&) = default;
};

// Each side from the inner value when it sets it, otherwise from the outer one.
template <typename T>
[[nodiscard]] Sides<std::optional<T>> sides_fold(Sides<std::optional<T>> inner, Sides<std::optional<T>> outer)
{
    auto pick = [](std::optional<T>& in, std::optional<T>& out) { return in ? std::move(in) : std::move(out); };
    return Sides<std::optional<T>>{pick(inner.left, outer.left), pick(inner.top, outer.top),
                                   pick(inner.right, outer.right), pick(inner.bottom, outer.bottom)};
}

} // namespace tessary::layout
