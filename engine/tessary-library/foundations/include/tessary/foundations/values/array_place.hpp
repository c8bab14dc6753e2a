// array_place.hpp - in-place changes of an array stored in a place (a variable, or an
// item or field of one), for mutating method calls and assignments to an item.
//
// Every change first makes the buffer unique, so other copies of the array keep their
// contents. A failed operation leaves the array unchanged.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/value.hpp"

#include <cstdint>
#include <optional>

namespace tessary::foundations {

void array_push(Array& place, Value value);
// The removed last item, or "array is empty".
[[nodiscard]] diag::StrResult<Value> array_pop(Array& place);
// Inserts before the item at `index` (the length appends); out of bounds otherwise.
[[nodiscard]] diag::StrResult<void> array_insert(Array& place, std::int64_t index, Value value);
// The removed item, else the default, else the out-of-bounds message with the no-default suffix.
[[nodiscard]] diag::StrResult<Value> array_remove(Array& place, std::int64_t index, std::optional<Value> fallback);
// A clone of the item, else the default, else the out-of-bounds message with the suffix.
[[nodiscard]] diag::StrResult<Value> array_at(const Array& array, std::int64_t index, std::optional<Value> fallback);

// Writable items; the pointer stays valid until the array changes again.
[[nodiscard]] diag::StrResult<Value*> array_at_mut(Array& place, std::int64_t index);
[[nodiscard]] diag::StrResult<Value*> array_first_mut(Array& place);
[[nodiscard]] diag::StrResult<Value*> array_last_mut(Array& place);

} // namespace tessary::foundations
