// fr.hpp - Fr: a fraction of the remaining space.
#pragma once

namespace tessary::layout {

struct Fr {
    double value = 0.0;

    friend constexpr bool operator==(Fr, Fr) = default;
};

} // namespace tessary::layout
