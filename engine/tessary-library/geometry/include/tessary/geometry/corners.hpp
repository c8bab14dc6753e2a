// corners.hpp - Corners: one value for each corner of a box.
#pragma once

namespace tessary::layout {

template <typename T>
struct Corners {
    T top_left{};
    T top_right{};
    T bottom_right{};
    T bottom_left{};

    friend constexpr bool operator==(const Corners&, const Corners&) = default;
};

} // namespace tessary::layout
