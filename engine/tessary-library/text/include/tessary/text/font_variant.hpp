// font_variant.hpp - FontVariant: the style, weight and stretch of a face or of a request,
// and the distance between two of them by which the best face is chosen.
#pragma once

#include "tessary/text/font_style.hpp"

#include <compare>
#include <cstdint>

namespace tessary::text {

struct FontVariant {
    FontStyle style = FontStyle::Normal;
    std::uint16_t weight = 400;   // 100 (thin) to 900 (black); 400 is regular
    std::uint16_t stretch = 1000; // thousandths of the normal width, 500 to 2000

    friend constexpr bool operator==(const FontVariant&, const FontVariant&) = default;
};

// How far a face's variant lies from a requested one, compared lexicographically: a
// face of the wrong kind of style loses to every face of the right kind, whatever their
// widths, and width outranks weight.
struct FontVariantDistance {
    int style = 0;        // 0 equal, 1 italic against oblique, 2 upright against slanted
    double stretch = 0.0; // |a - b| of the stretches as ratios (thousandths / 1000)
    int weight = 0;       // |a - b| of the weights

    friend constexpr std::partial_ordering operator<=>(const FontVariantDistance&,
                                                       const FontVariantDistance&) = default;
    friend constexpr bool operator==(const FontVariantDistance&, const FontVariantDistance&) = default;
};

[[nodiscard]] FontVariantDistance font_variant_distance(const FontVariant& face, const FontVariant& wanted) noexcept;

} // namespace tessary::text
