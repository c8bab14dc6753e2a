// rel.hpp - Rel: a relative length, a ratio of the enclosing size plus a length.
#pragma once

#include "tessary/geometry/length.hpp"
#include "tessary/geometry/ratio.hpp"

namespace tessary::layout {

struct Rel {
    Ratio rel;
    Length abs;

    friend constexpr bool operator==(Rel, Rel) noexcept = default;
};

} // namespace tessary::layout
