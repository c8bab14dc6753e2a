// transform.hpp - Transform: a 2x3 affine map of the plane, and its operations.
#pragma once

#include "tessary/geometry/angle.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/geometry/ratio.hpp"

#include <optional>

namespace tessary::layout {

// A point (x, y) maps to (sx·x + kx·y + tx, ky·x + sy·y + ty). The members are in the
// order sx, ky, kx, sy, tx, ty; value-initialised it is the identity.
struct Transform {
    Ratio sx{1.0};
    Ratio ky{0.0};
    Ratio kx{0.0};
    Ratio sy{1.0};
    AbsLength tx;
    AbsLength ty;

    [[nodiscard]] static constexpr Transform identity() noexcept { return Transform{}; }
    [[nodiscard]] static Transform translate(AbsLength x, AbsLength y) noexcept;

    friend constexpr bool operator==(const Transform&, const Transform&) noexcept = default;
};

// The transform that applies `inner` first, then `outer`.
[[nodiscard]] Transform transform_compose(const Transform& outer, const Transform& inner) noexcept;
// True when all six numbers equal those of the identity.
[[nodiscard]] bool transform_is_identity(const Transform& t) noexcept;
// (1, tan ay, tan ax, 1, 0, 0); a tangent that is not a number is 0.
[[nodiscard]] Transform transform_skew(Angle ax, Angle ay) noexcept;
// Scaling by (sx, sy) that keeps `at` fixed.
[[nodiscard]] Transform transform_scale_at(Ratio sx, Ratio sy, Point at) noexcept;
// Rotation by `angle` that keeps `at` fixed.
[[nodiscard]] Transform transform_rotate_at(Angle angle, Point at) noexcept;
// The inverse; none when the linear part is singular (a determinant below 1e-12). A pure
// scale with a zero factor inverts only its translation.
[[nodiscard]] std::optional<Transform> transform_invert(const Transform& t) noexcept;
// The point mapped by the transform.
[[nodiscard]] Point transform_apply(const Transform& t, Point p) noexcept;

} // namespace tessary::layout
