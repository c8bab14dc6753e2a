// calc_input.hpp - the number parameters of the calc functions.
//
// A calc parameter takes several number kinds and keeps the one it was given: an
// integer stays an integer, a float a float. The absolute value is computed while the
// argument is cast, so that `calc.abs` reports a length it cannot handle at the length.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/decimal.hpp"
#include "tessary/geometry/angle.hpp"

#include <cstdint>
#include <type_traits>
#include <variant>

namespace tessary::foundations {

// An integer or a float.
struct NumberInput {
    std::variant<std::int64_t, double> number;

    [[nodiscard]] bool is_int() const noexcept { return number.index() == 0; }
    [[nodiscard]] double to_double() const noexcept
    {
        return is_int() ? static_cast<double>(std::get<0>(number)) : std::get<1>(number);
    }
};

// An integer, a float or a decimal.
struct ExactNumberInput {
    std::variant<std::int64_t, double, Decimal> number;
};

// An integer, a float or an angle.
struct AngleInput {
    std::variant<std::int64_t, double, layout::Angle> number;

    // An angle in radians; a number is taken as radians.
    [[nodiscard]] double radians() const noexcept
    {
        switch (number.index()) {
        case 0: return static_cast<double>(std::get<0>(number));
        case 1: return std::get<1>(number);
        default: return std::get<2>(number).radians;
        }
    }
};

// The magnitude of an integer, float, length, angle, ratio, fraction or decimal, in the
// kind it was given.
struct AbsoluteValue {
    Value value;
};

// The value of a calc number parameter, for results that keep the kind.
[[nodiscard]] Value exact_number_value(const ExactNumberInput& input);

namespace detail {

template <typename T> inline constexpr ValueKind number_kind = ValueKind::Int;
template <> inline constexpr ValueKind number_kind<double> = ValueKind::Float;
template <> inline constexpr ValueKind number_kind<Decimal> = ValueKind::Decimal;
template <> inline constexpr ValueKind number_kind<layout::Angle> = ValueKind::Angle;

template <typename T>
[[nodiscard]] T number_payload(const Value& v) noexcept
{
    if constexpr (std::is_same_v<T, double>)
        return v.as_float();
    else if constexpr (std::is_same_v<T, Decimal>)
        return v.as_decimal();
    else if constexpr (std::is_same_v<T, layout::Angle>)
        return v.as_angle();
    else
        return v.as_int();
}

// Takes any of the variant's kinds as it is; describes them in the variant's order.
template <typename Input, typename Variant>
struct NumberCast;
template <typename Input, typename... Ts>
struct NumberCast<Input, std::variant<Ts...>> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return (v.is(number_kind<Ts>) || ...); }
    [[nodiscard]] static diag::HintedResult<Input> cast(Value v)
    {
        Input out;
        (void)((v.is(number_kind<Ts>) ? (out.number = number_payload<Ts>(v), true) : false) || ...);
        return out;
    }
    [[nodiscard]] static CastSpec describe() { return cast_info_union({CastSpec::of_kind(number_kind<Ts>)...}); }
};

} // namespace detail

template <>
struct Cast<NumberInput> : detail::NumberCast<NumberInput, decltype(NumberInput::number)> {};
template <>
struct Cast<ExactNumberInput> : detail::NumberCast<ExactNumberInput, decltype(ExactNumberInput::number)> {};
template <>
struct Cast<AngleInput> : detail::NumberCast<AngleInput, decltype(AngleInput::number)> {};

// Fails with "cannot take absolute value of this length" for a length with both an
// absolute and an em part, and with "the result is too large" for the smallest integer,
// whose magnitude has no integer.
template <>
struct Cast<AbsoluteValue> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<AbsoluteValue> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
