// array_type.hpp - the array type: its conversion, its constructor, its methods, and the
// operations behind them that other code calls directly.
#pragma once

#include "tessary/foundations/cast.hpp"
#include "tessary/foundations/limits.hpp"

#include <cstdint>
#include <optional>

namespace tessary::foundations {

// The argument of the `array` constructor: an array, bytes or a version.
struct ToArray {
    Array value;
};
template <>
struct Cast<ToArray> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<ToArray> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// The integers from start towards end (exclusive) by step (not zero); "number too large"
// when the result would exceed max_array_len.
[[nodiscard]] diag::StrResult<Array> array_range(std::int64_t start, std::int64_t end, std::int64_t step);

// The items with every nested array replaced by its items, at any depth (no recursion);
// "number too large" when the result would exceed `limit` items.
[[nodiscard]] diag::StrResult<Array> array_flatten(Array array, std::uint64_t limit = max_array_len);

// The items [start, end) with script bounds (negative counts from the end); `end` wins
// over `count`. The out-of-bounds message quotes the bound as given.
[[nodiscard]] diag::StrResult<Array> array_slice(const Array& array, std::int64_t start,
                                                 std::optional<std::int64_t> end, std::optional<std::int64_t> count);

// Pairs of a string and a value to a dictionary; a repeated key keeps its first place.
[[nodiscard]] diag::StrResult<Dictionary> array_to_dict(Array array);

[[nodiscard]] const Scope& array_scope();
extern const FuncTable array_constructor;
// `range` is bound twice: in the array type's scope and in the global scope.
extern const FuncTable array_range_fn;

} // namespace tessary::foundations
