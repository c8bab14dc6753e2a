// outline_indent.hpp - how far an outline entry is indented: a fixed relative length for
// every level, or a function of the level that gives the indent.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/geometry/rel.hpp"

#include <variant>

namespace tessary::foundations {
class Value;
}

namespace tessary::model {

using OutlineIndent = std::variant<layout::Rel, foundations::Func>;

// A length, ratio or relative length as a relative length; a function, symbol or type as
// a function (their failures passed on); anything else fails naming relative length and
// function. `auto` is handled before this cast, by the parameter's optional form.
[[nodiscard]] diag::HintedResult<OutlineIndent> outline_indent_from_value(foundations::Value value);

} // namespace tessary::model
