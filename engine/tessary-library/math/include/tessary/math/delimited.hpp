// delimited.hpp - the delimiter functions and the square root: floor, ceil, round, abs
// and norm wrap an expression in a fixed pair of delimiters that scale with it (an `lr`),
// sqrt builds a root without index.
#pragma once

#include "tessary/foundations/calls/func.hpp"

namespace tessary::math {

extern const foundations::FuncTable floor_function;
extern const foundations::FuncTable ceil_function;
extern const foundations::FuncTable round_function;
extern const foundations::FuncTable abs_function;
extern const foundations::FuncTable norm_function;
extern const foundations::FuncTable sqrt_function;

} // namespace tessary::math
