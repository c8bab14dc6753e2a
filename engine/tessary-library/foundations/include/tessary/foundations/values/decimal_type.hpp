// decimal_type.hpp - the decimal type: its constructor's conversion and its registration.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/decimal.hpp"

#include <string>

namespace tessary::foundations {

// The argument of the `decimal` constructor, sorted into one of its four forms.
struct ToDecimal {
    enum class Form : std::uint8_t { Decimal, Int, Float, Text };
    Form form = Form::Int;
    Decimal decimal;      // Decimal
    std::int64_t integer = 0;  // Int (a boolean gives 0 or 1)
    double number = 0.0;  // Float
    Str text;             // Text
};
template <>
struct Cast<ToDecimal> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<ToDecimal> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

// "invalid decimal: {text}" with the text as given (U+2212 is read as "-").
[[nodiscard]] diag::StrResult<Decimal> decimal_from_text(std::string_view text);
// "float is not a valid decimal: {float}".
[[nodiscard]] diag::StrResult<Decimal> decimal_from_float(double value);

extern const FuncTable decimal_constructor;

} // namespace tessary::foundations
