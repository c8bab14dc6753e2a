// calc.hpp - the calc module: numeric functions of integers, floats and decimals.
//
// Where two or three operands meet, an integer with an integer stays an integer, an
// integer meeting a float becomes a float and one meeting a decimal a decimal; a float
// meeting a decimal is refused. Integer results never wrap: what does not fit fails with
// "the result is too large". Float results that overflow are infinite, not errors.
#pragma once

#include "tessary/foundations/calls/module.hpp"

namespace tessary::foundations {

// The module "calc": 37 functions, then the constants inf, pi, tau and e. Built once,
// on first use; safe to ask for from any thread.
[[nodiscard]] const Module& calc_module();

} // namespace tessary::foundations
