// calc.cpp - the calc module: its registrations, the number casts and the functions of
// powers, roots, trigonometry, logarithms, combinatorics, extremes and norms.
#include "tessary/foundations/values/calc.hpp"

#include "values/calc_common.hpp"

#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace tessary::foundations {

using namespace calc_detail;

namespace {

// This value has no positive counterpart: its magnitude is 2^63, one more than `int_max`. Several
// functions below treat it apart for that reason.
constexpr std::int64_t int_min = std::numeric_limits<std::int64_t>::min();
// Upper limit for results that are computed in unsigned arithmetic and returned as signed
// integers.
constexpr std::int64_t int_max = std::numeric_limits<std::int64_t>::max();

// A number that fits as a magnitude, or none for the smallest integer.
std::optional<std::int64_t> magnitude(std::int64_t v) noexcept
{
    // Negating the smallest integer would overflow, which is undefined for signed types, so it is
    // caught before the negation.
    if (v == int_min)
        return std::nullopt;
    return v < 0 ? -v : v;
}

// The variant index stands for the number's type: 0 is an integer, 1 a float, 2 a decimal. The
// rest of the code here relies on the same numbering. A float of -0.0 counts as zero, NaN does
// not.
bool calc_is_zero(const ExactNumberInput& n) noexcept
{
    switch (n.number.index()) {
    case 0: return std::get<0>(n.number) == 0;
    case 1: return std::get<1>(n.number) == 0.0;
    default: return std::get<2>(n.number).is_zero();
    }
}

// A float exponent must be zero or normal; an integer one must fit 32 bits.
diag::SourceResult<void> check_exponent(const NumberInput& exponent, syntax::Span span)
{
    if (exponent.is_int()) {
        std::int64_t e = std::get<0>(exponent.number);
        if (e < std::numeric_limits<std::int32_t>::min() || e > std::numeric_limits<std::int32_t>::max())
            return std::unexpected(fail_at(span, "exponent is too large"));
        return {};
    }
    double e = std::get<1>(exponent.number);
    // `isnormal` is false for zero as well, so zero has to be let through by its own test.
    if (e != 0.0 && !std::isnormal(e))
        return std::unexpected(fail_at(span, "exponent may not be infinite, subnormal, or NaN"));
    return {};
}

// An angle that never holds NaN.
Value angle_of(double radians) { return Value(layout::Angle{std::isnan(radians) ? 0.0 : radians}); }

// The magnitude is already taken while the argument is converted, in `Cast<AbsoluteValue>::cast`;
// the call only hands the value on, and it keeps its kind.
diag::SourceResult<Value> abs_call(EngineContext&, Arguments& args)
{
    return TESSARY_TRY(args.expect<AbsoluteValue>("value")).value;
}

// Takes one of three paths: decimal power for a decimal base, exact integer power for an integer
// base with a non-negative integer exponent, and floating point for the rest. So 2 to the power of
// 3 is the integer 8, but 2 to the power of -1 is the float 0.5.
diag::SourceResult<Value> pow_call(EngineContext&, Arguments& args)
{
    ExactNumberInput base = TESSARY_TRY(args.expect<ExactNumberInput>("base"));
    auto [exponent, exponent_span] = TESSARY_TRY(args.expect_spanned<NumberInput>("exponent"));
    syntax::Span call = args.span();
    // Has to be tested before any path is chosen: both `std::pow` and the integer loop would
    // answer 1 for zero to the power of zero.
    if (exponent.to_double() == 0.0 && calc_is_zero(base))
        return std::unexpected(fail_at(call, "zero to the power of zero is undefined"));
    TESSARY_TRY(check_exponent(exponent, exponent_span));
    // A decimal accepts only an integer exponent, which `check_exponent` has already limited to 32
    // bits at this point.
    if (base.number.index() == 2) {
        if (!exponent.is_int())
            return std::unexpected(mixed_decimal_float(call));
        auto power = decimal_powi(std::get<2>(base.number), std::get<0>(exponent.number));
        if (!power)
            return std::unexpected(fail_at(call, too_large));
        return Value(*power);
    }
    if (base.number.index() == 0 && exponent.is_int() && std::get<0>(exponent.number) >= 0) {
        std::int64_t b = std::get<0>(base.number);
        std::int64_t e = std::get<0>(exponent.number);
        // Squares the base and multiplies it in for each set bit of the exponent. For 3 to the
        // power of 5: result 3, base 9, e 2; then base 81, e 1; then result 243, e 0. An exponent
        // of zero leaves the result at 1.
        std::int64_t result = 1;
        while (e > 0) {
            if ((e & 1) != 0 && __builtin_mul_overflow(result, b, &result))
                return std::unexpected(fail_at(call, too_large));
            e >>= 1;
            // The base is squared only if another bit follows. For 2 to the power of 32, the last
            // step holds a base of 2^32; squaring it again would overflow and report an error
            // although the result fits.
            if (e > 0 && __builtin_mul_overflow(b, b, &b))
                return std::unexpected(fail_at(call, too_large));
        }
        return Value(result);
    }
    // Decimals have returned by now, which `as_double` depends on. An integer base with a negative
    // exponent does get here.
    double b = as_double(base);
    double x = exponent.to_double();
    // Bases that equal e or 2 exactly go to the dedicated functions, the others to the general
    // power.
    double result = b == std::numbers::e ? std::exp(x) : b == 2.0 ? std::exp2(x) : std::pow(b, x);
    // NaN arises, for example, from a negative base with a fractional exponent, such as -8 to the
    // power of 0.5. Only NaN is refused; a result too large for a float is returned as infinity.
    if (std::isnan(result))
        return std::unexpected(fail_at(call, "the result is not a real number"));
    return Value(result);
}

diag::SourceResult<Value> exp_call(EngineContext&, Arguments& args)
{
    auto [exponent, span] = TESSARY_TRY(args.expect_spanned<NumberInput>("exponent"));
    TESSARY_TRY(check_exponent(exponent, span));
    // Large exponents overflow to infinity, which passes the test below: an exponent of 1000 gives
    // infinity, not an error.
    double result = std::exp(exponent.to_double());
    if (std::isnan(result))
        return std::unexpected(fail_at(args.span(), "the result is not a real number"));
    return Value(result);
}

diag::SourceResult<Value> sqrt_call(EngineContext&, Arguments& args)
{
    auto [value, span] = TESSARY_TRY(args.expect_spanned<NumberInput>("value"));
    // The comparison is false for NaN and for -0.0, so both go on to `std::sqrt`, which returns
    // them as they are.
    if (value.to_double() < 0.0)
        return std::unexpected(fail_at(span, "cannot take square root of negative number"));
    return Value(std::sqrt(value.to_double()));
}

diag::SourceResult<Value> root_call(EngineContext&, Arguments& args)
{
    double radicand = TESSARY_TRY(args.expect<double>("radicand"));
    auto [index, span] = TESSARY_TRY(args.expect_spanned<std::int64_t>("index"));
    // Index zero is refused before the division that forms the inverse exponent.
    if (index == 0)
        return std::unexpected(fail_at(span, "cannot take the 0th root of a number"));
    double inverse = 1.0 / static_cast<double>(index);
    // Written as a negated comparison so that a NaN radicand also takes this branch and does not
    // run into the sign handling below.
    if (!(radicand < 0.0))
        return Value(std::pow(radicand, inverse));
    // Also right for negative indices: -3 % 2 is -1, which is not zero, so -3 counts as odd.
    if (index % 2 == 0)
        return std::unexpected(fail_at(span, "negative numbers do not have a real nth root when n is even"));
    // `std::pow` gives NaN for a negative base with a fractional exponent. An odd root is
    // therefore taken of the positive number and negated: -27 with index 3 becomes minus the cube
    // root of 27, about -3.
    return Value(-std::pow(-radicand, inverse));
}

// The function is a template argument, so every instance has an address of its own that a function
// table can store. The parameter type also selects the double overload of the standard function.
template <double (*F)(double)>
diag::SourceResult<Value> trig_call(EngineContext&, Arguments& args)
{
    return Value(F(TESSARY_TRY(args.expect<AngleInput>("angle")).radians()));
}

template <double (*F)(double)>
diag::SourceResult<Value> arc_call(EngineContext&, Arguments& args)
{
    auto [value, span] = TESSARY_TRY(args.expect_spanned<NumberInput>("value"));
    double x = value.to_double();
    // NaN does not satisfy this comparison, so it passes through F and ends as an angle of zero in
    // `angle_of`.
    if (std::fabs(x) > 1.0)
        return std::unexpected(fail_at(span, "value must be between -1 and 1"));
    return angle_of(F(x));
}

// The arctangent is defined for every real number, so there is no range check as in `arc_call`.
diag::SourceResult<Value> atan_call(EngineContext&, Arguments& args)
{
    return angle_of(std::atan(TESSARY_TRY(args.expect<NumberInput>("value")).to_double()));
}

diag::SourceResult<Value> atan2_call(EngineContext&, Arguments& args)
{
    // The call takes x first, whereas `std::atan2` takes y first, hence the swap below. A
    // coordinate of x 0 and y 1 gives a quarter turn, x 1 and y 0 gives zero.
    double x = TESSARY_TRY(args.expect<NumberInput>("x")).to_double();
    double y = TESSARY_TRY(args.expect<NumberInput>("y")).to_double();
    return angle_of(std::atan2(y, x));
}

// Reads a plain number where `trig_call` reads an angle input, and does not check the result, so
// an overflow comes back as infinity.
template <double (*F)(double)>
diag::SourceResult<Value> hyperbolic_call(EngineContext&, Arguments& args)
{
    return Value(F(TESSARY_TRY(args.expect<double>("value"))));
}

diag::SourceResult<Value> log_call(EngineContext&, Arguments& args)
{
    auto [value, value_span] = TESSARY_TRY(args.expect_spanned<NumberInput>("value"));
    auto given_base = TESSARY_TRY(args.named<Spanned<double>>("base"));
    // The detached span stands in when no base was passed. It does not reach an error message,
    // because the default base of 10 passes the check of the base below.
    syntax::Span base_span = given_base ? given_base->span : syntax::Span::detached();
    double x = value.to_double();
    double base = given_base ? given_base->value : 10.0;
    // NaN slips past this comparison; it is caught by the finiteness test on the result.
    if (x <= 0.0)
        return std::unexpected(fail_at(value_span, "value must be strictly positive"));
    if (!std::isnormal(base))
        return std::unexpected(fail_at(base_span, "base may not be zero, NaN, infinite, or subnormal"));
    // The dedicated functions avoid the rounding error of dividing two logarithms, so powers of 2
    // and 10 come out as expected, such as 3 for 1000 in base 10. Other bases use the quotient.
    double result = base == std::numbers::e ? std::log(x)
                    : base == 2.0           ? std::log2(x)
                    : base == 10.0          ? std::log10(x)
                                            : std::log(x) / std::log(base);
    // Catches what the input checks let through: base 1 divides by a logarithm of zero, a negative
    // base gives NaN, and an infinite value gives an infinite result.
    if (!std::isfinite(result))
        return std::unexpected(fail_at(args.span(), "the result is not a real number"));
    return Value(result);
}

diag::SourceResult<Value> ln_call(EngineContext&, Arguments& args)
{
    auto [value, span] = TESSARY_TRY(args.expect_spanned<NumberInput>("value"));
    // NaN is not caught here and comes back as NaN, since this function, unlike `log_call`, does
    // not test its result.
    if (value.to_double() <= 0.0)
        return std::unexpected(fail_at(span, "value must be strictly positive"));
    return Value(std::log(value.to_double()));  // infinity for infinity, as other overflows
}

// The product from..to (both included, from >= 1), checked against the signed range.
std::optional<std::int64_t> checked_product(std::uint64_t from, std::uint64_t to) noexcept
{
    std::uint64_t product = 1;
    for (std::uint64_t i = from; i <= to; ++i) {
        // Factors are at least 1, so the product never shrinks and the first step out of range
        // settles the outcome. That also keeps huge ranges short: 20 factorial still fits, while
        // 21 factorial stops here.
        if (__builtin_mul_overflow(product, i, &product) || product > static_cast<std::uint64_t>(int_max))
            return std::nullopt;
        if (i == to)
            break;  // `to` may be the largest unsigned value
    }
    return static_cast<std::int64_t>(product);
}

// Common ending of the integer functions: a missing result becomes the "too large" error, placed
// at the whole call.
diag::SourceResult<Value> int_result(std::optional<std::int64_t> result, syntax::Span call)
{
    if (!result)
        return std::unexpected(fail_at(call, too_large));
    return Value(*result);
}

diag::SourceResult<Value> fact_call(EngineContext&, Arguments& args)
{
    // Reading the number as unsigned means that no negative value has to be handled from here on.
    std::uint64_t n = TESSARY_TRY(args.expect<std::uint64_t>("number"));
    return int_result(n == 0 ? 1 : checked_product(1, n), args.span());
}

diag::SourceResult<Value> perm_call(EngineContext&, Arguments& args)
{
    std::uint64_t base = TESSARY_TRY(args.expect<std::uint64_t>("base"));
    std::uint64_t numbers = TESSARY_TRY(args.expect<std::uint64_t>("numbers"));
    // Must come before the subtraction below, which would wrap around for unsigned numbers.
    if (numbers > base)
        return Value(0);
    // An empty selection counts as one. Handling it here also keeps the start of the range from
    // becoming `base + 1`, which would wrap to zero for the largest base.
    if (numbers == 0)
        return Value(1);
    // Multiplies only the factors that remain after cancelling: base 5 and numbers 2 give 4 * 5 =
    // 20, with no need for the full factorials.
    return int_result(checked_product(base - numbers + 1, base), args.span());
}

diag::SourceResult<Value> binom_call(EngineContext&, Arguments& args)
{
    std::uint64_t n = TESSARY_TRY(args.expect<std::uint64_t>("n"));
    std::uint64_t k = TESSARY_TRY(args.expect<std::uint64_t>("k"));
    if (k > n)
        return Value(0);
    // Choosing k items or leaving out k items gives the same count, so the smaller of the two is
    // used: n 50 and k 48 take 2 rounds instead of 48.
    k = std::min(k, n - k);
    std::uint64_t result = 1;
    for (std::uint64_t i = 1; i <= k; ++i) {
        // Multiplying before dividing keeps each division exact, because after round i the result
        // is itself a binomial coefficient. For n 5 and k 2: 1 * 5 / 1 = 5, then 5 * 4 / 2 = 10.
        if (__builtin_mul_overflow(result, n, &result))
            return std::unexpected(fail_at(args.span(), too_large));
        result /= i;
        --n;
    }
    // The loop guards the unsigned range only; the value must also fit a signed integer before the
    // cast.
    if (result > static_cast<std::uint64_t>(int_max))
        return std::unexpected(fail_at(args.span(), too_large));
    return Value(static_cast<std::int64_t>(result));
}

// Euclid on signed integers; none at a remainder step of the smallest integer by -1.
std::optional<std::int64_t> gcd_signed(std::int64_t a, std::int64_t b) noexcept
{
    while (b != 0) {
        // The quotient of this one pair does not fit, which makes the remainder undefined too, so
        // it has to be stopped before the `%`.
        if (a == int_min && b == -1)
            return std::nullopt;
        std::int64_t r = a % b;
        a = b;
        b = r;
    }
    // The sign follows the remainders and may be negative: 4 and -6 end at -2. Callers therefore
    // take the magnitude. If both inputs are zero, the result is zero.
    return a;
}

diag::SourceResult<Value> gcd_call(EngineContext&, Arguments& args)
{
    std::int64_t a = TESSARY_TRY(args.expect<std::int64_t>("a"));
    std::int64_t b = TESSARY_TRY(args.expect<std::int64_t>("b"));
    auto g = gcd_signed(a, b);
    // None can come from either step: from the remainder pair that `gcd_signed` refuses, or from a
    // divisor equal to the smallest integer, as for that integer and 0.
    return int_result(g ? magnitude(*g) : std::nullopt, args.span());
}

diag::SourceResult<Value> lcm_call(EngineContext&, Arguments& args)
{
    std::int64_t a = TESSARY_TRY(args.expect<std::int64_t>("a"));
    std::int64_t b = TESSARY_TRY(args.expect<std::int64_t>("b"));
    syntax::Span call = args.span();
    // Equal inputs are their own multiple up to sign. This also settles the case of two zeros,
    // whose divisor would be zero.
    if (a == b)
        return int_result(magnitude(a), call);
    auto g = gcd_signed(a, b);
    auto g_magnitude = g ? magnitude(*g) : std::nullopt;
    if (!g_magnitude)
        return std::unexpected(fail_at(call, too_large));
    std::int64_t product = 0;
    // Dividing by the common divisor before multiplying keeps the intermediate value small: 4 and
    // 6 give 6 * (4 / 2) = 12. The zero test guards the division.
    if (*g_magnitude != 0 && __builtin_mul_overflow(b, a / *g_magnitude, &product))
        return std::unexpected(fail_at(call, too_large));
    // The product carries the signs of the inputs, so -4 and 6 give -12 first and 12 after this
    // step.
    return int_result(magnitude(product), call);
}

template <bool Greatest>
diag::SourceResult<Value> extreme_call(EngineContext&, Arguments& args)
{
    std::vector<Spanned<Value>> values = TESSARY_TRY(args.all<Spanned<Value>>());
    if (values.empty())
        return std::unexpected(fail_at(args.span(), "expected at least one value"));
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        // Each value is compared with the best so far. If the two cannot be compared, the error
        // points at the later value, not at the whole call.
        auto order = TESSARY_TRY(diag::result_at(ops_compare(values[i].value, values[best].value), values[i].span));
        // The comparison is strict, so among equal values the first one is kept.
        if (Greatest ? order > 0 : order < 0)
            best = i;
    }
    return std::move(values[best].value);
}

// Testing the lowest bit also works for negative numbers: -3 & 1 is 1, whereas -3 % 2 would be -1
// and match neither remainder.
template <std::int64_t Remainder>
diag::SourceResult<Value> parity_call(EngineContext&, Arguments& args)
{
    return Value((TESSARY_TRY(args.expect<std::int64_t>("value")) & 1) == Remainder);
}

diag::SourceResult<Value> norm_call(EngineContext&, Arguments& args)
{
    auto given_p = TESSARY_TRY(args.named<Spanned<double>>("p"));
    syntax::Span p_span = given_p ? given_p->span : syntax::Span::detached();
    std::vector<double> values = TESSARY_TRY(args.all<double>());
    double p = given_p ? given_p->value : 2.0;
    // Checked before the test for an empty sequence, so a bad p is reported even when there are no
    // values.
    if (p <= 0.0)
        return std::unexpected(fail_at(p_span, "p must be greater than zero"));
    if (values.empty())
        return Value(0.0);
    // For an infinite p the norm is the largest magnitude. It needs a branch of its own because
    // the general formula would raise to an infinite power.
    if (std::isinf(p)) {
        double largest = 0.0;
        for (double v : values) {
            double m = std::fabs(v);
            // `std::max` would keep the old value when compared with NaN and so hide it, hence the
            // early return.
            if (std::isnan(m))
                return Value(m);  // NaN counts as larger than infinity
            largest = std::max(largest, m);
        }
        return Value(largest);
    }
    // Negative zero is the neutral start of a floating-point sum. With p 2, the values 3 and 4 add
    // up to 9 + 16 = 25, and the root below gives 5.
    double sum = -0.0;
    for (double v : values)
        sum += std::pow(std::fabs(v), p);
    return Value(std::pow(sum, 1.0 / p));
}

// --- registrations ---

CastSpec number_spec() { return Cast<NumberInput>::describe(); }
CastSpec angle_input_spec() { return Cast<AngleInput>::describe(); }
CastSpec abs_spec() { return Cast<AbsoluteValue>::describe(); }
CastSpec calc_any_spec() { return CastSpec::any_value(); }
CastSpec angle_spec() { return CastSpec::of_kind(ValueKind::Angle); }
CastSpec calc_bool_spec() { return CastSpec::of_kind(ValueKind::Bool); }
// `ten` here and `two` below are the declared defaults of `base` and `p`. `log_call` and
// `norm_call` fill in the same numbers themselves, so each pair must be changed together.
Value ten() { return Value(10.0); }
Value two() { return Value(2.0); }

// Builds the entry for a plain positional parameter without a default. Parameters that differ,
// such as `base`, `p` and the `values` sequences, are written out in full further down.
constexpr ParamSpec calc_pos(std::string_view name, std::string_view docs, CastSpec (*input)())
{
    return {name, docs, input, nullptr, true, false, false, true, false};
}

constexpr ParamSpec abs_params[] = {calc_pos("value", "The value whose absolute value to calculate.", &abs_spec)};
constexpr ParamSpec pow_params[] = {calc_pos("base", "The base of the power.", &exact_spec),
                                    calc_pos("exponent", "The exponent of the power.", &number_spec)};
constexpr ParamSpec exp_params[] = {calc_pos("exponent", "The exponent of the power.", &number_spec)};
constexpr ParamSpec sqrt_params[] = {calc_pos("value", "The number whose square root to calculate. Must be non-negative.",
                                         &number_spec)};
constexpr ParamSpec root_params[] = {calc_pos("radicand", "The expression to take the root of.", &float_spec),
                                     calc_pos("index", "Which root of the radicand to take.", &int_spec)};
constexpr ParamSpec angle_params[] = {calc_pos("angle", "The angle whose value to calculate.", &angle_input_spec)};
constexpr ParamSpec arc_params[] = {calc_pos("value", "The number whose inverse to calculate. Must be between -1 and 1.",
                                        &number_spec)};
constexpr ParamSpec atan_params[] = {calc_pos("value", "The number whose arctangent to calculate.", &number_spec)};
constexpr ParamSpec atan2_params[] = {calc_pos("x", "The X coordinate.", &number_spec),
                                      calc_pos("y", "The Y coordinate.", &number_spec)};
constexpr ParamSpec hyperbolic_params[] = {calc_pos("value", "The number whose hyperbolic value to calculate.",
                                               &float_spec)};
constexpr ParamSpec log_params[] = {
    calc_pos("value", "The number whose logarithm to calculate. Must be strictly positive.", &number_spec),
    {"base", "The base of the logarithm. May not be zero.", &float_spec, &ten, false, true, false, false, false}};
constexpr ParamSpec ln_params[] = {calc_pos("value", "The number whose logarithm to calculate. Must be strictly positive.",
                                       &number_spec)};
constexpr ParamSpec fact_params[] = {calc_pos("number", "The number whose factorial to calculate. Must be non-negative.",
                                         &int_spec)};
constexpr ParamSpec perm_params[] = {calc_pos("base", "The base number. Must be non-negative.", &int_spec),
                                     calc_pos("numbers", "The number of permutations. Must be non-negative.", &int_spec)};
constexpr ParamSpec binom_params[] = {calc_pos("n", "The upper coefficient. Must be non-negative.", &int_spec),
                                      calc_pos("k", "The lower coefficient. Must be non-negative.", &int_spec)};
// Serves both `gcd` and `lcm`, so a change here shows up in the two of them.
constexpr ParamSpec gcd_params[] = {calc_pos("a", "The first integer.", &int_spec), calc_pos("b", "The second integer.", &int_spec)};
// Shared by `min` and `max`, which is why the description speaks of an extreme. Any kind of value
// is declared as input; whether values can be compared is only found out in `extreme_call`.
constexpr ParamSpec extreme_params[] = {
    {"values", "The sequence of values from which to extract the extreme.", &calc_any_spec, nullptr, true, false, true, true,
     false}};
constexpr ParamSpec parity_params[] = {calc_pos("value", "The number to check for parity.", &int_spec)};
constexpr ParamSpec norm_params[] = {
    {"p", "The p value to calculate the p-norm of.", &float_spec, &two, false, true, false, false, false},
    {"values", "The sequence of values for which to calculate the p-norm.", &float_spec, nullptr, true, false, true,
     true, false}};

// Takes the addresses of `returns` and `call`, so both must name functions; an instance such as
// `trig_call<std::sin>` is fine, as it contains no comma that would split the macro argument.
#define TESSARY_CALC_FN(var, name, title, docs, params, returns, call) \
    const FuncTable var{name, title, docs, {}, params, &returns, &call};

TESSARY_CALC_FN(abs_fn, "abs", "Absolute", "Calculates the absolute value of a numeric value.", abs_params, calc_any_spec,
                abs_call)
TESSARY_CALC_FN(pow_fn, "pow", "Power", "Raises a value to some exponent.", pow_params, exact_spec, pow_call)
TESSARY_CALC_FN(exp_fn, "exp", "Exponential", "Raises a value to some exponent of e.", exp_params, float_spec,
                exp_call)
TESSARY_CALC_FN(sqrt_fn, "sqrt", "Square Root", "Calculates the square root of a number.", sqrt_params, float_spec,
                sqrt_call)
TESSARY_CALC_FN(root_fn, "root", "Root", "Calculates the real nth root of a number.", root_params, float_spec,
                root_call)
TESSARY_CALC_FN(sin_fn, "sin", "Sine", "Calculates the sine of an angle; a number is taken as radians.", angle_params,
                float_spec, trig_call<std::sin>)
TESSARY_CALC_FN(cos_fn, "cos", "Cosine", "Calculates the cosine of an angle; a number is taken as radians.",
                angle_params, float_spec, trig_call<std::cos>)
TESSARY_CALC_FN(tan_fn, "tan", "Tangent", "Calculates the tangent of an angle; a number is taken as radians.",
                angle_params, float_spec, trig_call<std::tan>)
TESSARY_CALC_FN(asin_fn, "asin", "Arcsine", "Calculates the arcsine of a number.", arc_params, angle_spec,
                arc_call<std::asin>)
TESSARY_CALC_FN(acos_fn, "acos", "Arccosine", "Calculates the arccosine of a number.", arc_params, angle_spec,
                arc_call<std::acos>)
TESSARY_CALC_FN(atan_fn, "atan", "Arctangent", "Calculates the arctangent of a number.", atan_params, angle_spec,
                atan_call)
TESSARY_CALC_FN(atan2_fn, "atan2", "Four-quadrant Arctangent",
                "Calculates the four-quadrant arctangent of a coordinate. The coordinate is given as x, y.",
                atan2_params, angle_spec, atan2_call)
TESSARY_CALC_FN(sinh_fn, "sinh", "Hyperbolic Sine", "Calculates the hyperbolic sine of a hyperbolic angle.",
                hyperbolic_params, float_spec, hyperbolic_call<std::sinh>)
TESSARY_CALC_FN(cosh_fn, "cosh", "Hyperbolic Cosine", "Calculates the hyperbolic cosine of a hyperbolic angle.",
                hyperbolic_params, float_spec, hyperbolic_call<std::cosh>)
TESSARY_CALC_FN(tanh_fn, "tanh", "Hyperbolic Tangent", "Calculates the hyperbolic tangent of a hyperbolic angle.",
                hyperbolic_params, float_spec, hyperbolic_call<std::tanh>)
TESSARY_CALC_FN(log_fn, "log", "Logarithm", "Calculates the logarithm of a number; the base defaults to 10.",
                log_params, float_spec, log_call)
TESSARY_CALC_FN(ln_fn, "ln", "Natural Logarithm", "Calculates the natural logarithm of a number.", ln_params,
                float_spec, ln_call)
TESSARY_CALC_FN(fact_fn, "fact", "Factorial", "Calculates the factorial of a number.", fact_params, int_spec,
                fact_call)
TESSARY_CALC_FN(perm_fn, "perm", "Permutation", "Calculates a permutation: the number of ordered selections.",
                perm_params, int_spec, perm_call)
TESSARY_CALC_FN(binom_fn, "binom", "Binomial", "Calculates a binomial coefficient.", binom_params, int_spec,
                binom_call)
TESSARY_CALC_FN(gcd_fn, "gcd", "Greatest Common Divisor", "Calculates the greatest common divisor of two integers.",
                gcd_params, int_spec, gcd_call)
TESSARY_CALC_FN(lcm_fn, "lcm", "Least Common Multiple", "Calculates the least common multiple of two integers.",
                gcd_params, int_spec, lcm_call)
TESSARY_CALC_FN(min_fn, "min", "Minimum", "Determines the minimum of a sequence of values.", extreme_params, calc_any_spec,
                extreme_call<false>)
TESSARY_CALC_FN(max_fn, "max", "Maximum", "Determines the maximum of a sequence of values.", extreme_params, calc_any_spec,
                extreme_call<true>)
TESSARY_CALC_FN(even_fn, "even", "Even", "Determines whether an integer is even.", parity_params, calc_bool_spec,
                parity_call<0>)
TESSARY_CALC_FN(odd_fn, "odd", "Odd", "Determines whether an integer is odd.", parity_params, calc_bool_spec,
                parity_call<1>)
TESSARY_CALC_FN(norm_fn, "norm", "𝑝-Norm", "Calculates the p-norm of a sequence of values.", norm_params, float_spec,
                norm_call)

#undef TESSARY_CALC_FN

Module build_module()
{
    Scope scope;
    scope.set_category(Category::Foundations);
    // Defining a table is not enough: only functions in this list become part of the module.
    const FuncTable* functions[] = {
        &abs_fn,   &pow_fn,   &exp_fn,   &sqrt_fn,  &root_fn,        &sin_fn,        &cos_fn,   &tan_fn,
        &asin_fn,  &acos_fn,  &atan_fn,  &atan2_fn, &sinh_fn,        &cosh_fn,       &tanh_fn,  &log_fn,
        &ln_fn,    &fact_fn,  &perm_fn,  &binom_fn, &gcd_fn,         &lcm_fn,        &floor_fn, &ceil_fn,
        &trunc_fn, &fract_fn, &round_fn, &clamp_fn, &min_fn,         &max_fn,        &even_fn,  &odd_fn,
        &rem_fn,   &div_euclid_fn, &rem_euclid_fn, &quo_fn, &norm_fn,
    };
    for (const FuncTable* f : functions)
        scope.define_func(*f);
    // The constants are plain float values and are defined in the same scope as the functions, so
    // they share one set of names.
    scope.define(Str("inf"), Value(std::numeric_limits<double>::infinity()));
    scope.define(Str("pi"), Value(std::numbers::pi));
    scope.define(Str("tau"), Value(2.0 * std::numbers::pi));
    scope.define(Str("e"), Value(std::numbers::e));
    // The scope is moved into the module, so every definition has to be made before this point.
    return module_new("calc", std::move(scope));
}

} // namespace

// --- shared parts ---

namespace calc_detail {

// Used where a decimal meets a float, as in `pow_call` for a decimal base with a float exponent.
// The hint names the explicit cast as the way out.
diag::Diagnostics mixed_decimal_float(syntax::Span span)
{
    return diag::hinted_error_at(
        span, diag::HintedString("cannot apply this operation to a decimal and a float",
                                 {"if loss of precision is acceptable, explicitly cast the decimal to a float with "
                                  "`float(value)`"}));
}

// Finds the type in which several numbers can be combined. Integers adapt to the others: integer
// and decimal give Decimal, integer and float give Float. Integers alone, or an empty list, give
// Int.
Meet meet(std::initializer_list<const ExactNumberInput*> inputs) noexcept
{
    bool any_float = false;
    bool any_decimal = false;
    for (const ExactNumberInput* n : inputs) {
        any_float = any_float || n->number.index() == 1;
        any_decimal = any_decimal || n->number.index() == 2;
    }
    // Has to come before the choice below, which would otherwise pick Decimal and overlook the
    // float.
    if (any_float && any_decimal)
        return Meet::Mixed;
    return any_decimal ? Meet::Decimal : any_float ? Meet::Float : Meet::Int;
}

// Must not be given a decimal: `std::get` would throw, and in a noexcept function that ends the
// program. Callers rule decimals out first.
double as_double(const ExactNumberInput& n) noexcept
{
    return n.number.index() == 0 ? static_cast<double>(std::get<0>(n.number)) : std::get<1>(n.number);
}

// The counterpart for decimals, with the same kind of precondition: a float must have been ruled
// out by the caller.
Decimal as_decimal(const ExactNumberInput& n) noexcept
{
    return n.number.index() == 0 ? Decimal::from_int(std::get<0>(n.number)) : std::get<2>(n.number);
}

std::optional<std::int64_t> float_to_int(double rounded) noexcept
{
    // NaN needs its own test, since it would pass the comparison below and reach a cast that is
    // undefined for it.
    if (std::isnan(rounded))
        return 0;
    // -2^63 itself is refused too, as every magnitude of 2^63.
    if (std::fabs(rounded) >= 9223372036854775808.0)
        return std::nullopt;
    // In range after the two checks. The cast drops any fraction, so 2.7 would become 2; the
    // rounding mode is up to the caller.
    return static_cast<std::int64_t>(rounded);
}

CastSpec int_spec() { return CastSpec::of_kind(ValueKind::Int); }
CastSpec float_spec() { return CastSpec::of_kind(ValueKind::Float); }
CastSpec exact_spec() { return Cast<ExactNumberInput>::describe(); }

} // namespace calc_detail

Value exact_number_value(const ExactNumberInput& input)
{
    // The visitor wraps whichever alternative is held, so an integer, float or decimal keeps its
    // type and is not converted on the way.
    return std::visit([](const auto& n) { return Value(n); }, input.number);
}

// These kinds must match the cases in `cast`, whose default branch takes everything left over for
// a decimal, and the list in `describe`.
bool Cast<AbsoluteValue>::is(const Value& v) noexcept
{
    switch (v.kind()) {
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::Length:
    case ValueKind::Angle:
    case ValueKind::Ratio:
    case ValueKind::Fraction:
    case ValueKind::Decimal: return true;
    default: return false;
    }
}

diag::HintedResult<AbsoluteValue> Cast<AbsoluteValue>::cast(Value v)
{
    switch (v.kind()) {
    case ValueKind::Int: {
        // The smallest integer has no magnitude that fits, so it fails here with the same text as
        // other overflows.
        auto m = magnitude(v.as_int());
        if (!m)
            return std::unexpected(diag::HintedString(utils::SharedText(too_large)));
        return AbsoluteValue{Value(*m)};
    }
    case ValueKind::Float: return AbsoluteValue{Value(std::fabs(v.as_float()))};
    case ValueKind::Length: {
        layout::Length l = v.as_length();
        // With both an absolute and an em part, the sign depends on the font size, which is not
        // known here. If one part is zero, taking both magnitudes is right: -3em becomes 3em.
        if (l.abs.to_raw() != 0.0 && l.em.get() != 0.0)
            return std::unexpected(diag::HintedString("cannot take absolute value of this length"));
        return AbsoluteValue{Value(layout::Length{layout::AbsLength::raw(std::fabs(l.abs.to_raw())),
                                                  layout::Em(std::fabs(l.em.get()))})};
    }
    case ValueKind::Angle: return AbsoluteValue{Value(layout::Angle{std::fabs(v.as_angle().radians)})};
    case ValueKind::Ratio: return AbsoluteValue{Value(layout::Ratio{std::fabs(v.as_ratio().value)})};
    case ValueKind::Fraction: return AbsoluteValue{Value(layout::Fr{std::fabs(v.as_fraction().value)})};
    default: {
        const Decimal& d = v.as_decimal();
        // Keeps the coefficient and scale and only clears the sign. The result is used without a
        // check, on the ground that the parts come from an existing decimal.
        return AbsoluteValue{Value(*Decimal::from_parts(d.coefficient(), d.scale(), false))};
    }
    }
}

CastSpec Cast<AbsoluteValue>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Float),
                            CastSpec::of_kind(ValueKind::Length), CastSpec::of_kind(ValueKind::Angle),
                            CastSpec::of_kind(ValueKind::Ratio), CastSpec::of_kind(ValueKind::Fraction),
                            CastSpec::of_kind(ValueKind::Decimal)});
}

const Module& calc_module()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and each caller sees the same module.
    static const Module module = build_module();
    return module;
}

} // namespace tessary::foundations
