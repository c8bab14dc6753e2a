// calc_round.cpp - the calc functions that round, clamp and divide.
#include "values/calc_common.hpp"

#include "tessary/utils/round.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary::foundations::calc_detail {

namespace {

// Implements the calc functions that round, clamp and divide, as callbacks that read their
// arguments by name and return either a value or an error placed at a source span. A number
// arrives as a variant whose index picks the path: 0 for an integer, 1 for a float, otherwise a
// decimal. Functions of several numbers first ask meet for the common kind and refuse a float
// mixed with a decimal. The division functions share division_call, which rejects a zero divisor
// before it hands over to the body of a Division table. The FuncTable constants at the end bind
// each callback to its name, parameters and result description.
constexpr std::int64_t calc_round_int_min = std::numeric_limits<std::int64_t>::min();

template <typename T>
T clamp_to(std::int64_t v) noexcept
{
    // Saturates instead of wrapping, because the digit count comes from the caller's arguments.
    // For a 16-bit T, 100000 becomes 32767; a plain cast would give -31072 and turn decimal places
    // into places before the point.
    return static_cast<T>(std::clamp<std::int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Turns the empty result of a narrowing or rounding step into an error that spans the whole call,
// so the callers need no check of their own.
diag::SourceResult<Value> int_or_too_large(std::optional<std::int64_t> v, syntax::Span call)
{
    if (!v)
        return std::unexpected(fail_at(call, too_large));
    return Value(*v);
}

// floor, ceil and trunc: the float and decimal rounding of each, to an integer.
template <double (*Float)(double), Decimal (*Exact)(const Decimal&) noexcept>
diag::SourceResult<Value> to_int_call(EngineContext&, Arguments& args)
{
    ExactNumberInput value = TESSARY_TRY(args.expect<ExactNumberInput>("value"));
    switch (value.number.index()) {
    // An integer is already its own floor, ceiling and truncation, so it is returned without
    // passing through a double, which could not hold every 64-bit value exactly.
    case 0: return Value(std::get<0>(value.number));
    // Rounding comes before the narrowing: under floor, -2.5 becomes -3.0 and then the integer -3.
    // An infinity fails here as too large, while NaN yields 0.
    case 1: return int_or_too_large(float_to_int(Float(std::get<1>(value.number))), args.span());
    default: return int_or_too_large(Exact(std::get<2>(value.number)).trunc_int(), args.span());
    }
}

diag::SourceResult<Value> fract_call(EngineContext&, Arguments& args)
{
    ExactNumberInput value = TESSARY_TRY(args.expect<ExactNumberInput>("value"));
    switch (value.number.index()) {
    case 0: return Value(0);
    case 1: {
        double x = std::get<1>(value.number);
        // Subtracting the truncated value keeps the sign of the input: -2.75 gives -0.75, not
        // 0.25. An infinity gives NaN, since it is subtracted from itself.
        return Value(x - std::trunc(x));
    }
    default: return Value(decimal_fract(std::get<2>(value.number)));
    }
}

// Named in round_params as the default of digits. round_call falls back to 0 by itself through
// value_or, so the two must be changed together.
Value zero() { return Value(0); }

// Rounds within the kind of the input, so a float stays a float and a decimal stays a decimal even
// when no digits are asked for.
diag::SourceResult<Value> round_call(EngineContext&, Arguments& args)
{
    ExactNumberInput value = TESSARY_TRY(args.expect<ExactNumberInput>("value"));
    std::int64_t digits = TESSARY_TRY(args.named<std::int64_t>("digits")).value_or(0);
    switch (value.number.index()) {
    case 0:
        // Rounding an integer to places before the point can leave the 64-bit range:
        // 9223372036854775807 to the nearest ten would be 9223372036854775810, hence the checked
        // result.
        return int_or_too_large(
            utils::round_int_with_precision(std::get<0>(value.number), clamp_to<std::int16_t>(digits)), args.span());
    case 1: return Value(utils::round_with_precision(std::get<1>(value.number), clamp_to<std::int16_t>(digits)));
    default: {
        // Decimals take a 32-bit digit count, unlike the 16-bit one of the other kinds, and their
        // rounding can fail too.
        auto rounded = decimal_round(std::get<2>(value.number), clamp_to<std::int32_t>(digits));
        if (!rounded)
            return std::unexpected(fail_at(args.span(), too_large));
        return Value(*rounded);
    }
    }
}

// The index test must come first: std::get<1> throws for another alternative, which in a noexcept
// function would end the program.
bool calc_round_is_nan(const ExactNumberInput& n) noexcept { return n.number.index() == 1 && std::isnan(std::get<1>(n.number)); }

template <typename T>
Value clamped(T value, T min, T max)
{
    // A NaN value fails both comparisons and so comes back unchanged. The bounds must already be
    // in order, otherwise the test against min would win over max.
    return Value(value < min ? min : value > max ? max : value);
}

diag::SourceResult<Value> clamp_call(EngineContext&, Arguments& args)
{
    ExactNumberInput value = TESSARY_TRY(args.expect<ExactNumberInput>("value"));
    // The bounds are read with their spans so that an error can point at the offending bound and
    // not at the whole call.
    auto [min, min_span] = TESSARY_TRY(args.expect_spanned<ExactNumberInput>("min"));
    auto [max, max_span] = TESSARY_TRY(args.expect_spanned<ExactNumberInput>("max"));
    // A NaN bound leaves no range to clamp into.
    if (calc_round_is_nan(min) || calc_round_is_nan(max))
        return std::unexpected(fail_at(calc_round_is_nan(min) ? min_span : max_span, "min and max must not be NaN"));
    bool inverted = false;
    // The bounds are compared in their own common kind, before the value is considered. Two
    // integer bounds are thus compared exactly even when the value is a float, where large
    // neighbouring integers could become equal as doubles.
    switch (meet({&min, &max})) {
    case Meet::Int: inverted = std::get<0>(max.number) < std::get<0>(min.number); break;
    case Meet::Float: inverted = as_double(max) < as_double(min); break;
    case Meet::Decimal: inverted = as_decimal(max) < as_decimal(min); break;
    case Meet::Mixed: break;  // refused below
    }
    if (inverted)
        return std::unexpected(fail_at(max_span, "max must be greater than or equal to min"));
    // The kind is worked out again with the value included, since it can differ from that of the
    // bounds. With value 7.5, min 1 and max 5 the bounds meet as integers but all three as floats,
    // and the result is the float 5.0.
    switch (meet({&value, &min, &max})) {
    case Meet::Int: return clamped(std::get<0>(value.number), std::get<0>(min.number), std::get<0>(max.number));
    case Meet::Float: return clamped(as_double(value), as_double(min), as_double(max));
    case Meet::Decimal: return clamped(as_decimal(value), as_decimal(min), as_decimal(max));
    case Meet::Mixed: break;
    }
    return std::unexpected(mixed_decimal_float(args.span()));
}

// The division family: one body per kind in which dividend and divisor meet.
struct Division {
    // The bodies are plain function pointers, filled by lambdas without captures. They may rely on
    // a nonzero divisor, which division_call has checked; the span is that of the call, for errors
    // found in the arithmetic.
    diag::SourceResult<Value> (*ints)(std::int64_t, std::int64_t, syntax::Span);
    diag::SourceResult<Value> (*floats)(double, double, syntax::Span);
    diag::SourceResult<Value> (*decimals)(const Decimal&, const Decimal&, syntax::Span);
};

// Taking the table as a template argument gives each division function its own plain callback,
// with no state to pass at run time.
template <const Division& D>
diag::SourceResult<Value> division_call(EngineContext&, Arguments& args)
{
    ExactNumberInput dividend = TESSARY_TRY(args.expect<ExactNumberInput>("dividend"));
    auto [divisor, divisor_span] = TESSARY_TRY(args.expect_spanned<ExactNumberInput>("divisor"));
    // The test is made on the divisor in its own kind, before the kinds are compared, so a zero
    // divisor is reported as such even when the operands would be refused as mixed. A float -0.0
    // also counts as zero; NaN does not.
    bool zero = std::visit(
        [](const auto& n) {
            if constexpr (std::is_same_v<std::decay_t<decltype(n)>, Decimal>)
                return n.is_zero();
            else
                return n == 0;
        },
        divisor.number);
    if (zero)
        return std::unexpected(fail_at(divisor_span, "divisor must not be zero"));
    syntax::Span call = args.span();
    switch (meet({&dividend, &divisor})) {
    case Meet::Int: return D.ints(std::get<0>(dividend.number), std::get<0>(divisor.number), call);
    case Meet::Float: return D.floats(as_double(dividend), as_double(divisor), call);
    case Meet::Decimal: return D.decimals(as_decimal(dividend), as_decimal(divisor), call);
    case Meet::Mixed: break;
    }
    return std::unexpected(mixed_decimal_float(call));
}

// Does for optional decimals what int_or_too_large does for integers, with the message chosen by
// the caller.
diag::SourceResult<Value> decimal_or(std::optional<Decimal> d, syntax::Span call, std::string_view message)
{
    if (!d)
        return std::unexpected(fail_at(call, message));
    return Value(*d);
}

constexpr std::string_view too_small = "dividend too small compared to divisor";

// The lowest integer modulo -1 is undefined behaviour in C++, because the matching quotient does
// not fit. The true remainder is 0, so that pair is answered without dividing.
std::int64_t int_rem(std::int64_t a, std::int64_t b) noexcept { return (a == calc_round_int_min && b == -1) ? 0 : a % b; }

// The Euclidean quotient step: the truncated quotient moved one toward the divisor's
// opposite sign when the remainder is negative.
template <typename T>
T euclid_step(T q, bool remainder_negative, bool divisor_positive)
{
    // For -7 and 2 the truncated quotient is -3 with remainder -1, so the step gives -4, and -7 =
    // 2 * -4 + 1. For -7 and -2 it moves 3 up to 4, and -7 = -2 * 4 + 1.
    if (!remainder_negative)
        return q;
    return divisor_positive ? q - T(1) : q + T(1);
}

// In each kind the remainder follows the dividend's sign, as % and fmod do: -7 and 3 give -1. Only
// the decimal body can fail.
const Division rem_division{
    [](std::int64_t a, std::int64_t b, syntax::Span) -> diag::SourceResult<Value> { return Value(int_rem(a, b)); },
    [](double a, double b, syntax::Span) -> diag::SourceResult<Value> { return Value(std::fmod(a, b)); },
    [](const Decimal& a, const Decimal& b, syntax::Span call) { return decimal_or(decimal_rem(a, b), call, too_small); },
};

const Division div_euclid_division{
    [](std::int64_t a, std::int64_t b, syntax::Span call) -> diag::SourceResult<Value> {
        // This is the one pair of 64-bit integers with a nonzero divisor whose quotient overflows,
        // and it must be caught before both / and % below.
        if (a == calc_round_int_min && b == -1)
            return std::unexpected(fail_at(call, too_large));
        return Value(euclid_step(a / b, a % b < 0, b > 0));
    },
    [](double a, double b, syntax::Span) -> diag::SourceResult<Value> {
        return Value(euclid_step(std::trunc(a / b), std::fmod(a, b) < 0, b > 0));
    },
    [](const Decimal& a, const Decimal& b, syntax::Span call) -> diag::SourceResult<Value> {
        auto q = decimal_div(a, b);
        auto r = decimal_rem(a, b);
        if (!q || !r)
            return std::unexpected(fail_at(call, too_large));
        // The decimal quotient still has a fraction, so it is truncated before the step. The step
        // is written out here instead of using euclid_step because decimal addition and
        // subtraction can fail and must be checked.
        Decimal t = decimal_trunc(*q);
        if (!r->is_negative())
            return Value(t);
        auto step = b.is_negative() ? decimal_add(t, Decimal::from_int(1)) : decimal_sub(t, Decimal::from_int(1));
        if (!step)
            return std::unexpected(fail_at(call, too_large));
        return Value(*step);
    },
};

const Division rem_euclid_division{
    [](std::int64_t a, std::int64_t b, syntax::Span) -> diag::SourceResult<Value> {
        std::int64_t r = int_rem(a, b);
        // A negative remainder is raised by the size of the divisor: -7 and -3 leave -1, then -1 +
        // 3 = 2. Subtracting a negative b avoids negating it, which would overflow for the lowest
        // integer.
        return Value(r < 0 ? (b > 0 ? r + b : r - b) : r);
    },
    [](double a, double b, syntax::Span) -> diag::SourceResult<Value> {
        double r = std::fmod(a, b);
        // The same correction for floats: -7.5 and 2.0 leave -1.5, which becomes 0.5.
        return Value(r < 0 ? r + std::fabs(b) : r);
    },
    [](const Decimal& a, const Decimal& b, syntax::Span call) -> diag::SourceResult<Value> {
        auto r = decimal_rem(a, b);
        if (!r)
            return std::unexpected(fail_at(call, too_small));
        if (!r->is_negative())
            return Value(*r);
        // Rebuilds the divisor from its coefficient and scale without its sign, which gives the
        // absolute value to add.
        auto sum = decimal_add(*r, *Decimal::from_parts(b.coefficient(), b.scale(), false));
        if (!sum)
            return std::unexpected(fail_at(call, too_small));
        return Value(*sum);
    },
};

const Division quo_division{
    [](std::int64_t a, std::int64_t b, syntax::Span call) -> diag::SourceResult<Value> {
        if (a == calc_round_int_min && b == -1)
            return std::unexpected(fail_at(call, too_large));
        return Value(a / b);
    },
    [](double a, double b, syntax::Span call) { return int_or_too_large(float_to_int(std::floor(a / b)), call); },
    [](const Decimal& a, const Decimal& b, syntax::Span call) -> diag::SourceResult<Value> {
        auto q = decimal_div(a, b);
        if (!q)
            return std::unexpected(fail_at(call, too_large));
        // The floored quotient may still be outside the 64-bit range, so it passes through the
        // same checked narrowing as the rounding functions.
        return int_or_too_large(decimal_floor(*q).trunc_int(), call);
    },
};

constexpr ParamSpec calc_round_pos(std::string_view name, std::string_view docs)
{
    // Arguments described here are read with expect, which matches the null in the default's
    // place; digits has &zero there instead.
    return {name, docs, &exact_spec, nullptr, true, false, false, true, false};
}

constexpr ParamSpec value_params[] = {calc_round_pos("value", "The number to round.")};
constexpr ParamSpec fract_params[] = {calc_round_pos("value", "The number to truncate.")};
constexpr ParamSpec round_params[] = {
    calc_round_pos("value", "The number to round."),
    {"digits", "If positive, the number of decimal places; if negative, the number of places before the point to "
               "round away.",
     &int_spec, &zero, false, true, false, false, false}};
constexpr ParamSpec clamp_params[] = {calc_round_pos("value", "The number to clamp."), calc_round_pos("min", "The inclusive minimum value."),
                                      calc_round_pos("max", "The inclusive maximum value.")};
// Shared by all four division functions. The names must stay equal to the strings that
// division_call passes to expect and expect_spanned.
constexpr ParamSpec division_params[] = {calc_round_pos("dividend", "The dividend of the division."),
                                         calc_round_pos("divisor", "The divisor of the division.")};
constexpr std::string_view rem_euclid_keywords[] = {"modulo", "modulus"};

} // namespace

// The first template argument has the type double (*)(double), which is what selects the right
// overload of std::floor.
const FuncTable floor_fn{"floor", "Floor", "Rounds a number down to the nearest integer.", {}, value_params,
                         &int_spec, &to_int_call<std::floor, decimal_floor>};
const FuncTable ceil_fn{"ceil", "Ceil", "Rounds a number up to the nearest integer.", {}, value_params, &int_spec,
                        &to_int_call<std::ceil, decimal_ceil>};
const FuncTable trunc_fn{"trunc", "Truncate", "Returns the integer part of a number.", {}, value_params, &int_spec,
                         &to_int_call<std::trunc, decimal_trunc>};
// Described with exact_spec and not int_spec, because the fraction of a float or decimal keeps its
// kind.
const FuncTable fract_fn{"fract", "Fractional", "Returns the fractional part of a number.", {}, fract_params,
                         &exact_spec, &fract_call};
const FuncTable round_fn{"round", "Round",
                         "Rounds a number to the nearest integer, or to the given number of digits; halves round "
                         "away from zero.",
                         {}, round_params, &exact_spec, &round_call};
const FuncTable clamp_fn{"clamp", "Clamp", "Clamps a number between a minimum and maximum value.", {}, clamp_params,
                         &exact_spec, &clamp_call};
const FuncTable rem_fn{"rem", "Remainder",
                       "Calculates the remainder of two numbers; it has the sign of the dividend.", {},
                       division_params, &exact_spec, &division_call<rem_division>};
const FuncTable div_euclid_fn{"div-euclid", "Euclidean Division",
                              "Performs Euclidean division of two numbers: the quotient rounded so that the "
                              "remainder is never negative.",
                              {}, division_params, &exact_spec, &division_call<div_euclid_division>};
const FuncTable rem_euclid_fn{"rem-euclid", "Euclidean Remainder",
                              "Calculates the least non-negative remainder of a division.", rem_euclid_keywords,
                              division_params, &exact_spec, &division_call<rem_euclid_division>};
// Unlike the other division functions this one is described as returning an integer, as its three
// bodies all end in a 64-bit value.
const FuncTable quo_fn{"quo", "Quotient", "Calculates the quotient of two numbers, rounded down to an integer.", {},
                       division_params, &int_spec, &division_call<quo_division>};

} // namespace tessary::foundations::calc_detail
