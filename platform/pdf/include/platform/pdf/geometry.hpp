// geometry.hpp - the writer's points, transforms and rectangles, in PDF points.
//
// Every coordinate the writer takes is a 32-bit float in points, measured like the
// layout: from the top-left corner of the page (or of the stream being drawn), y
// downwards. The writer flips the y axis itself when it writes a page.
#pragma once

#include <cmath>
#include <optional>

namespace platform::pdf {

struct Point {
    float x = 0;
    float y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A point (x, y) maps to (sx·x + kx·y + tx, ky·x + sy·y + ty).
struct Transform {
    float sx = 1, ky = 0, kx = 0, sy = 1, tx = 0, ty = 0;

    [[nodiscard]] static constexpr Transform identity() noexcept { return {}; }
    [[nodiscard]] static constexpr Transform translate(float x, float y) noexcept { return {1, 0, 0, 1, x, y}; }
    [[nodiscard]] static constexpr Transform scale(float x, float y) noexcept { return {x, 0, 0, y, 0, 0}; }
    [[nodiscard]] bool is_finite() const noexcept
    {
        return std::isfinite(sx) && std::isfinite(ky) && std::isfinite(kx) && std::isfinite(sy) &&
               std::isfinite(tx) && std::isfinite(ty);
    }
    friend constexpr bool operator==(const Transform&, const Transform&) = default;
};

// The transform that applies `inner` first, then `outer`.
[[nodiscard]] Transform concat(const Transform& outer, const Transform& inner) noexcept;
[[nodiscard]] Point apply(const Transform& t, Point p) noexcept;

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    // None unless all four are finite and x0 <= x1, y0 <= y1.
    [[nodiscard]] static std::optional<Rect> from_ltrb(float x0, float y0, float x1, float y1) noexcept;
    [[nodiscard]] float width() const noexcept { return x1 - x0; }
    [[nodiscard]] float height() const noexcept { return y1 - y0; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The bounding box of the rectangle's four corners under the transform.
[[nodiscard]] Rect transform_rect(const Transform& t, const Rect& r) noexcept;

} // namespace platform::pdf
