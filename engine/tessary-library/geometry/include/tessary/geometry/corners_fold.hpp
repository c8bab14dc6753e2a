// corners_fold.hpp - combining two sets of corners that each may leave corners unset.
#pragma once

#include "tessary/geometry/corners.hpp"

#include <optional>

namespace tessary::layout {

// Each corner from the inner value when it sets it, otherwise from the outer one.
template <typename T>
[[nodiscard]] Corners<std::optional<T>> corners_fold(Corners<std::optional<T>> inner, Corners<std::optional<T>> outer)
{
    auto pick = [](std::optional<T>& in, std::optional<T>& out) { return in ? std::move(in) : std::move(out); };
    return Corners<std::optional<T>>{pick(inner.top_left, outer.top_left), pick(inner.top_right, outer.top_right),
                                     pick(inner.bottom_right, outer.bottom_right),
                                     pick(inner.bottom_left, outer.bottom_left)};
}

} // namespace tessary::layout
