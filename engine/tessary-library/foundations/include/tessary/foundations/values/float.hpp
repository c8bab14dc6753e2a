// float.hpp - the float type: its conversion, its constructor and its methods.
#pragma once

#include "tessary/foundations/values/byte_order.hpp"
#include "tessary/foundations/casts/cast.hpp"

#include <string_view>

namespace tessary::foundations {

// The argument of the `float` constructor: float, boolean, integer, ratio or string.
struct ToFloat {
    double value;
};
template <>
struct Cast<ToFloat> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<ToFloat> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// A float greater than zero; an integer is taken as the nearest double.
struct PositiveFloat {
    double value;
};
template <>
struct Cast<PositiveFloat> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<double>::is(v); }
    [[nodiscard]] static diag::HintedResult<PositiveFloat> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return Cast<double>::describe(); }
};

// The decimal floating-point grammar (U+2212 counts as "-"); "invalid float: ..." otherwise.
[[nodiscard]] diag::StrResult<double> parse_float_text(std::string_view text);

[[nodiscard]] diag::StrResult<double> float_from_bytes(const Bytes& bytes, ByteOrder order);
[[nodiscard]] diag::StrResult<Bytes> float_to_bytes(double value, ByteOrder order, std::uint32_t size);

[[nodiscard]] const Scope& float_scope();
extern const FuncTable float_constructor;

} // namespace tessary::foundations
