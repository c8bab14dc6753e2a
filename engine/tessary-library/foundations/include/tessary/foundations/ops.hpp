// ops.hpp - equality, ordering and the checked arithmetic of values.
//
// Integer arithmetic never wraps and never traps: every overflow, the negation of the
// smallest integer included, fails with "value is too large".
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/value.hpp"

#include <compare>
#include <cstdint>

namespace tessary::foundations {

// The language's equality: structural, an integer equal to a float of the same value.
[[nodiscard]] bool ops_equal(const Value& a, const Value& b);
// The natural order, or "cannot compare X and Y".
[[nodiscard]] diag::StrResult<std::partial_ordering> ops_compare(const Value& a, const Value& b);

[[nodiscard]] diag::StrResult<std::int64_t> int_add(std::int64_t a, std::int64_t b);
[[nodiscard]] diag::StrResult<std::int64_t> int_sub(std::int64_t a, std::int64_t b);
[[nodiscard]] diag::StrResult<std::int64_t> int_mul(std::int64_t a, std::int64_t b);
[[nodiscard]] diag::StrResult<std::int64_t> int_neg(std::int64_t a);

// The operators on numbers (integers and floats); other kinds fail with the operator's
// message naming the two types.
[[nodiscard]] diag::StrResult<Value> ops_neg(const Value& a);
// Adding two arrays concatenates them.
[[nodiscard]] diag::StrResult<Value> ops_add(const Value& a, const Value& b);
[[nodiscard]] diag::StrResult<Value> ops_sub(const Value& a, const Value& b);
[[nodiscard]] diag::StrResult<Value> ops_mul(const Value& a, const Value& b);
// Two values joined the way code blocks join them: none joins to the other operand,
// strings and arrays concatenate, dictionaries merge (the right side wins); other pairs
// fail with "cannot join X with Y".
[[nodiscard]] diag::StrResult<Value> ops_join(Value a, Value b);

} // namespace tessary::foundations
