// func_type.hpp - the scopes of the function and arguments types.
#pragma once

namespace tessary::foundations {

class Scope;
struct FuncTable;

// `with` and `where`.
[[nodiscard]] const Scope& function_scope();
// `at`, `pos` and `named`.
[[nodiscard]] const Scope& arguments_scope();
extern const FuncTable arguments_constructor;

} // namespace tessary::foundations
