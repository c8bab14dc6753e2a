// ops.hpp - the operators of the scripting language over values.
//
// Each operator is one function over the pair of operand kinds; a pair it does not
// define fails with the operator's own message naming both kinds ("cannot add string and
// integer"). The binary operators take their operands by value: a string, array or
// content held by nobody else is extended in place, so `+=` and the joining of a loop's
// values append to one buffer instead of copying it at every step.
//
// Integer arithmetic never wraps and never traps: every overflow, the negation of the
// smallest integer included, fails with "value is too large". The number inside a
// length, angle, ratio, relative length or fraction is never NaN: a computed part that
// comes out NaN is stored as 0. Plain floats keep NaN and the infinities.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/values/value.hpp"

#include <compare>
#include <cstdint>
#include <optional>

namespace tessary::foundations {

// --- equality and order ---

// The language's equality: structural, an integer equal to a float of the same value, a
// length equal to the relative length with no ratio part; never fails.
[[nodiscard]] bool ops_equal(const Value& a, const Value& b);
// The natural order, or "cannot compare X and Y" for kinds without one, or "cannot
// compare A with B" (the two representations) for values that are not ordered.
[[nodiscard]] diag::StrResult<std::partial_ordering> ops_compare(const Value& a, const Value& b);

// The order of the partly ordered kinds, failing with "cannot compare A with B": floats
// when either is NaN; lengths unless both are in points only or both in em only;
// relative lengths unless both have no ratio part (then as lengths) or both no length.
[[nodiscard]] diag::StrResult<std::partial_ordering> ops_compare_checked(double a, double b);
[[nodiscard]] diag::StrResult<std::partial_ordering> ops_compare_checked(layout::Length a, layout::Length b);
[[nodiscard]] diag::StrResult<std::partial_ordering> ops_compare_checked(layout::Rel a, layout::Rel b);

// Whether the container holds the needle: a substring of a string, a key of a
// dictionary, a binding of a module, a match of a regex in a string, an item of an array
// (by ops_equal). None for any other pair.
[[nodiscard]] std::optional<bool> ops_contains(const Value& needle, const Value& container);

// The sum of a length and a paint (a colour, gradient or tiling), in either order, is a
// stroke: a type of the library above this one, which installs the routine that makes
// it when the standard library is built. Until then the sum is refused like any other.
void ops_set_stroke_sum(Value (*make)(layout::Length thickness, const Value& paint)) noexcept;

// --- checked integers ---

[[nodiscard]] diag::StrResult<std::int64_t> int_add(std::int64_t a, std::int64_t b);
[[nodiscard]] diag::StrResult<std::int64_t> int_sub(std::int64_t a, std::int64_t b);
[[nodiscard]] diag::StrResult<std::int64_t> int_mul(std::int64_t a, std::int64_t b);
[[nodiscard]] diag::StrResult<std::int64_t> int_neg(std::int64_t a);

// --- unary operators ---

[[nodiscard]] diag::StrResult<Value> ops_pos(Value a);
[[nodiscard]] diag::StrResult<Value> ops_neg(Value a);
[[nodiscard]] diag::StrResult<Value> ops_not(Value a);

// --- binary operators: one signature, so the evaluator maps each operator to one entry ---

using BinaryOp = diag::StrResult<Value> (*)(Value, Value);

// none on either side gives the other operand.
[[nodiscard]] diag::StrResult<Value> ops_add(Value a, Value b);
// "cannot subtract X from Y" names the right operand first.
[[nodiscard]] diag::StrResult<Value> ops_sub(Value a, Value b);
// Also repetition: a string, array or content times a count, on either side.
[[nodiscard]] diag::StrResult<Value> ops_mul(Value a, Value b);
// A zero divisor fails with "cannot divide by zero" before anything else is asked.
[[nodiscard]] diag::StrResult<Value> ops_div(Value a, Value b);

[[nodiscard]] diag::StrResult<Value> ops_and(Value a, Value b);
[[nodiscard]] diag::StrResult<Value> ops_or(Value a, Value b);
// Equality as a boolean value; never fails.
[[nodiscard]] diag::StrResult<Value> ops_eq(Value a, Value b);
[[nodiscard]] diag::StrResult<Value> ops_neq(Value a, Value b);
// The order as a boolean value; a failure of ops_compare is passed on.
[[nodiscard]] diag::StrResult<Value> ops_lt(Value a, Value b);
[[nodiscard]] diag::StrResult<Value> ops_leq(Value a, Value b);
[[nodiscard]] diag::StrResult<Value> ops_gt(Value a, Value b);
[[nodiscard]] diag::StrResult<Value> ops_geq(Value a, Value b);
// The left operand is the needle, the right one the container.
[[nodiscard]] diag::StrResult<Value> ops_in(Value a, Value b);
[[nodiscard]] diag::StrResult<Value> ops_not_in(Value a, Value b);

// Two values joined the way code blocks and loops join them: none joins to the other
// operand; strings, symbols, content, bytes, arrays and dictionaries combine as `+`
// combines them; every other pair fails with "cannot join X with Y".
[[nodiscard]] diag::StrResult<Value> ops_join(Value a, Value b);

} // namespace tessary::foundations
