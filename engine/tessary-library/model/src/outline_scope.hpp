// outline_scope.hpp - the scope of `outline.entry`: its five methods.
#pragma once

#include "tessary/foundations/calls/scope.hpp"

namespace tessary::model {

// indented, prefix, inner, body and page, in that order.
[[nodiscard]] foundations::Scope outline_entry_scope();

} // namespace tessary::model
