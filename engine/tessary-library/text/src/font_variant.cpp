// font_variant.cpp - the distance between a face's variant and a requested one.
#include "tessary/text/font_variant.hpp"

#include <cmath>
#include <cstdlib>

namespace tessary::text {

FontVariantDistance font_variant_distance(const FontVariant& face, const FontVariant& wanted) noexcept
{
    FontVariantDistance distance;
    if (face.style == wanted.style)
        distance.style = 0;
    else if (face.style != FontStyle::Normal && wanted.style != FontStyle::Normal)
        distance.style = 1;
    else
        distance.style = 2;

    const double stretch = std::abs(face.stretch / 1000.0 - wanted.stretch / 1000.0);
    // A NaN distance would make every comparison false and the choice depend on order.
    distance.stretch = std::isnan(stretch) ? 0.0 : stretch;
    distance.weight = std::abs(static_cast<int>(face.weight) - static_cast<int>(wanted.weight));
    return distance;
}

} // namespace tessary::text
