// nested_release.hpp - releasing deeply nested arrays and dictionaries without recursion.
//
// A container that nobody else holds gives its nested containers up to a work list before
// it is freed, and the list is worked off in a loop: a chain a million levels deep is
// released at a constant depth of stack frames.
#pragma once

#include "tessary/foundations/values/value.hpp"

#include <vector>

namespace tessary::foundations::detail {

// Moves the nested arrays and dictionaries of `value` onto `pending` when `value` is the
// only holder of its container.
void take_nested(Value& value, std::vector<Value>& pending);

// Releases `pending` (and what its items hold) iteratively. Never throws: when the work
// list cannot grow, the rest is released the plain way.
void release_pending(std::vector<Value>& pending) noexcept;

// For an array about to be freed: its nested containers are released first, in a loop.
void release_nested_items(Array& array) noexcept;

} // namespace tessary::foundations::detail
