// func_from_value.hpp - a value used where a function is expected.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/func.hpp"

namespace tessary::foundations {

class Value;

// Whether the value can stand for a function: a function, a type or a symbol.
[[nodiscard]] bool is_func_like(const Value& value) noexcept;

// A function passes; a type gives its constructor ("type X does not have a
// constructor"); a symbol gives the function it stands for when called ("symbol X is
// not callable"); anything else fails with the cast message for a function.
[[nodiscard]] diag::HintedResult<Func> func_from_value(Value value);

} // namespace tessary::foundations
