// ratio.hpp - Ratio: a proportion, where 1.0 is 100%.
#pragma once

namespace tessary::layout {

struct Ratio {
    double value = 0.0;

    friend constexpr bool operator==(Ratio, Ratio) = default;
};

} // namespace tessary::layout
