// int.hpp - the integer type: its conversion, its constructor and its methods.
#pragma once

#include "tessary/foundations/values/byte_order.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/type_table.hpp"

#include <cstdint>
#include <string_view>

namespace tessary::foundations {

// The argument of the `int` constructor: a boolean, integer, float or string.
struct ToInt {
    std::int64_t value;
};
template <>
struct Cast<ToInt> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<ToInt> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// Base-10 text with an optional "-" or U+2212 sign; "invalid integer: ..." otherwise.
[[nodiscard]] diag::StrResult<std::int64_t> parse_int_text(std::string_view text);

[[nodiscard]] Bytes int_to_bytes(std::int64_t value, ByteOrder order, std::size_t size);
[[nodiscard]] diag::StrResult<std::int64_t> int_from_bytes(const Bytes& bytes, ByteOrder order, bool is_signed);

[[nodiscard]] const Scope& int_scope();
extern const FuncTable int_constructor;

} // namespace tessary::foundations
