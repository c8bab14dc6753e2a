// region.hpp - Region: the space content is laid out into.
#pragma once

#include "tessary/foundations/values/axes.hpp"
#include "tessary/geometry/size.hpp"

namespace tessary::layout {

struct Region {
    Size size;                       // an axis may be infinite: unbounded
    foundations::Axes<bool> expand;  // whether the result fills the size along each axis
};

} // namespace tessary::layout
