// rel.hpp - Rel: a relative length, a ratio of the enclosing size plus a length.
#pragma once

#include "tessary/layout/length.hpp"
#include "tessary/layout/ratio.hpp"

namespace tessary::layout {

struct Rel {
    Ratio rel;
    Length abs;

    friend constexpr bool operator==(Rel, Rel) noexcept = default;
};

} // namespace tessary::layout
