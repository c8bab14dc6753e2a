// angle.hpp - Angle: a plane angle, stored in radians.
#pragma once

namespace tessary::layout {

struct Angle {
    double radians = 0.0;

    [[nodiscard]] static constexpr Angle from_degrees(double deg) noexcept { return Angle{deg * 0.017453292519943295}; }
    [[nodiscard]] constexpr double to_degrees() const noexcept { return radians / 0.017453292519943295; }

    friend constexpr bool operator==(Angle, Angle) = default;
};

} // namespace tessary::layout
