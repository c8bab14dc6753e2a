// func_from_value.hpp - a value used where a function is expected.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/calls/func.hpp"

#include <variant>

namespace tessary::foundations {

class Value;

// Whether the value can stand for a function: a function, a type or a symbol.
[[nodiscard]] bool is_func_like(const Value& value) noexcept;

// A function passes; a type gives its constructor ("type X does not have a
// constructor"); a symbol gives the function it stands for when called ("symbol X is
// not callable"); anything else fails with the cast message for a function.
[[nodiscard]] diag::HintedResult<Func> func_from_value(Value value);

// Where a value may be either: none, a symbol, a string or content becomes content (as
// the cast to content makes it); a function or a type becomes a function (as
// func_from_value makes it, failures included); anything else fails with "expected
// content or function, found X".
[[nodiscard]] diag::HintedResult<std::variant<Content, Func>> cast_content_or_function(Value value);

} // namespace tessary::foundations
