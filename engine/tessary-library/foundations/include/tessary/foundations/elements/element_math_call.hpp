// element_math_call.hpp - the function a called symbol runs.
//
// A symbol whose text is an accent mark, called on content, puts that accent over it;
// the floor and ceiling brackets wrap it in scaling delimiters. Those functions are the
// math library's, which sits above this one and provides them once, when the standard
// library is built; calling the symbol is the only way to reach them.
#pragma once

#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/symbol.hpp"

#include <string_view>

namespace tessary::foundations {

// The function of a callable symbol's function name; none for a name no function has.
using SymbolFunctions = const FuncTable* (*)(std::string_view name) noexcept;
void provide_symbol_functions(SymbolFunctions functions) noexcept;

// The function a symbol stands for when it is called; "symbol X is not callable"
// for a symbol without one.
[[nodiscard]] diag::StrResult<Func> symbol_to_func(const Symbol& symbol);

} // namespace tessary::foundations
