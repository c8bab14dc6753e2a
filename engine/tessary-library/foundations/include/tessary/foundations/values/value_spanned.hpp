// value_spanned.hpp - giving a place to a value made without one.
#pragma once

#include "tessary/foundations/values/value.hpp"

namespace tessary::foundations {

// A function (and, with its payload, content) whose span is detached takes `span`; one
// that has a span keeps it. Every other value is returned unchanged.
[[nodiscard]] Value value_spanned(Value value, syntax::Span span);

} // namespace tessary::foundations
