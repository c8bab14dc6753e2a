// calc_input.hpp - the number parameters of the calc functions.
//
// A calc parameter takes several number kinds and keeps the one it was given: an
// integer stays an integer, a float a float. The absolute value is computed while the
// argument is cast, so that `calc.abs` reports a length it cannot handle at the length.
#pragma once

#include "tessary/foundations/cast.hpp"
#include "tessary/foundations/decimal.hpp"
#include "tessary/layout/angle.hpp"

#include <cstdint>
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

template <>
struct Cast<NumberInput> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int) || v.is(ValueKind::Float); }
    [[nodiscard]] static diag::HintedResult<NumberInput> cast(Value v)
    {
        if (v.is(ValueKind::Int))
            return NumberInput{v.as_int()};
        return NumberInput{v.as_float()};
    }
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<ExactNumberInput> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Int) || v.is(ValueKind::Float) || v.is(ValueKind::Decimal);
    }
    [[nodiscard]] static diag::HintedResult<ExactNumberInput> cast(Value v)
    {
        if (v.is(ValueKind::Int))
            return ExactNumberInput{v.as_int()};
        if (v.is(ValueKind::Float))
            return ExactNumberInput{v.as_float()};
        return ExactNumberInput{v.as_decimal()};
    }
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<AngleInput> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Int) || v.is(ValueKind::Float) || v.is(ValueKind::Angle);
    }
    [[nodiscard]] static diag::HintedResult<AngleInput> cast(Value v)
    {
        if (v.is(ValueKind::Int))
            return AngleInput{v.as_int()};
        if (v.is(ValueKind::Float))
            return AngleInput{v.as_float()};
        return AngleInput{v.as_angle()};
    }
    [[nodiscard]] static CastSpec describe();
};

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
