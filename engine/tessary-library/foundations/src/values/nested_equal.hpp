// nested_equal.hpp - equality of arrays and dictionaries without recursion.
#pragma once

#include "tessary/foundations/values/value.hpp"

namespace tessary::foundations::detail {

// The language's equality for two values of which at least one is an array or a
// dictionary. Nested containers are compared from a work list, so any depth of nesting
// fits the stack; other items go to ops_equal.
[[nodiscard]] bool nested_equal(const Value& a, const Value& b);

} // namespace tessary::foundations::detail
