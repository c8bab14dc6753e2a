// math_module.hpp - the module `math`: everything that can be written inside an equation.
//
// The equation and the math elements, the delimiter, style and size functions, the
// predefined text operators, five named spaces and every symbol of `sym`, bound in this
// fixed order; inside math markup names are looked up here, not in the global scope.
#pragma once

#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/calls/scope.hpp"

namespace tessary::math {

// Builds the module named "math". Also provides the math library's services to the
// layers below it (the script sizing of text, the functions of symbol calls); called
// once, when the standard library is built.
[[nodiscard]] foundations::Module math_module();

// Binds the 42 text operators in table order, then `dif` and `Dif`, with the scope's
// current category.
void define_math_operators(foundations::Scope& scope);

} // namespace tessary::math
