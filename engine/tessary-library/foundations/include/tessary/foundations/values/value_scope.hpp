// value_scope.hpp - the names a value carries: what imports and field access read from a
// module, a type or a function.
#pragma once

#include "tessary/foundations/values/value.hpp"

namespace tessary::foundations {

// A type's scope (its methods and constants), a native function's scope under any layers
// of applied arguments, or a module's scope; none for closures, plugins and every other
// value. A type or native function without names of its own gives the empty scope. The
// scope lives as long as the value.
[[nodiscard]] const Scope* value_scope(const Value& value);

} // namespace tessary::foundations
