// array_type.hpp - the array type: its conversion, its constructor, its methods, and the
// operations behind them that other code calls directly.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/limits.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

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

// Exactly the given values (one to four), in order, in a buffer of exactly that size:
// the small tuples that native functions return (a pair, a point, a colour's components).
template <typename... V>
    requires(sizeof...(V) >= 1 && sizeof...(V) <= 4)
[[nodiscard]] Array array_collect(V&&... values)
{
    std::vector<Value> items;
    items.reserve(sizeof...(V));
    (items.emplace_back(std::forward<V>(values)), ...);
    return Array(utils::EcoVec<Value>(std::move(items)));
}

// Clones of the values in a buffer of exactly that size (destructuring).
[[nodiscard]] Array array_from_slice(std::span<const Value> values);

// The items of `a`, then those of `b` (moved when b's buffer is unique): the `+` of two
// arrays and the join of two arrays.
[[nodiscard]] Array array_concat(Array a, Array b);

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
