// rgb.hpp - the 8-bit sRGB colour of a paint, as structure attributes give colours
// (private to the tagging).
#pragma once

#include "tessary/geometry/color.hpp"
#include "tessary/visualize/stroke.hpp"

#include "platform/pdf/structure.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessary::pdf_export::tags {

// Each sRGB component times 255, rounded; none for a gradient or a tiling.
[[nodiscard]] inline std::optional<platform::pdf::RgbColor> paint_rgb(const visualize::Paint& paint)
{
    const auto color = paint.color();
    if (!color)
        return std::nullopt;
    const visualize::Color c = visualize::color_to_space(*color, visualize::ColorSpace::Srgb);
    auto channel = [](float v) {
        const float clamped = std::isfinite(v) ? std::clamp(v, 0.0F, 1.0F) : 0.0F;
        return static_cast<std::uint8_t>(std::lround(clamped * 255.0F));
    };
    return platform::pdf::RgbColor{channel(c.c[0]), channel(c.c[1]), channel(c.c[2])};
}

} // namespace tessary::pdf_export::tags
