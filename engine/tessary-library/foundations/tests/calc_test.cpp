// The calc module: its bindings, the results of each function in the kind it keeps, the
// errors at the span they name, and the integer, float and decimal extremes.
#include "tessary/foundations/values/calc.hpp"

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/values/calc_input.hpp"

#include "call_helper.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace tessary;
using namespace tessary::foundations;
using namespace tessary::foundations::testing;

constexpr std::int64_t int_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int_max = std::numeric_limits<std::int64_t>::max();
constexpr double calc_inf = std::numeric_limits<double>::infinity();
constexpr double calc_nan = std::numeric_limits<double>::quiet_NaN();

// The parse result is dereferenced at once, so the text must be a valid decimal. Passing text
// rather than a double keeps the digits exact, including trailing zeros such as those in
// "342.440".
Value calc_dec(std::string_view text) { return Value(*Decimal::parse(text)); }
Value calc_pt(double p) { return Value(layout::Length::from_pt(p)); }
// A length has an absolute and a font-relative part; here the first stays empty.
Value calc_em(double e) { return Value(layout::Length{{}, layout::Em(e)}); }
Value deg(double d) { return Value(layout::Angle::from_degrees(d)); }

// Lookup uses the script name, so hyphenated functions such as "rem-euclid" are reached the same
// way as the others.
Func calc(std::string_view name)
{
    const Binding* binding = calc_module().scope().get(name);
    EXPECT_NE(binding, nullptr) << name;
    return binding->value.as_func();
}

// The C++ type of each literal picks the kind of the value: 2 becomes an integer and 2.0 a float,
// and many rows below depend on that difference. Named arguments need ArgList directly.
ArgList args(std::initializer_list<Value> positional)
{
    ArgList list;
    for (const Value& v : positional)
        list.pos(v);
    return list;
}

struct Case {
    const char* fn;
    ArgList args;
    std::string expected;
};

// All rows of a test share one loop, so the function name and the expected text are added to the
// failure message to identify the row.
void calc_run(std::span<const Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(outcome(call(calc(c.fn), c.args)), c.expected) << c.fn << " " << c.expected;
}

TEST(Calc, ModuleBindsFunctionsThenConstants)
{
    const Module& module = calc_module();
    EXPECT_EQ(module.name()->view(), "calc");
    const Scope& scope = module.scope();
    // This must stop the test on a mismatch, since the loop below reads entries 0 to 40 by index.
    // The 41 entries are 37 functions followed by four constants.
    ASSERT_EQ(scope.size(), 41u);
    const char* order[] = {"abs",   "pow",  "exp",        "sqrt",       "root",  "sin",   "cos",   "tan",
                           "asin",  "acos", "atan",       "atan2",      "sinh",  "cosh",  "tanh",  "log",
                           "ln",    "fact", "perm",       "binom",      "gcd",   "lcm",   "floor", "ceil",
                           "trunc", "fract", "round",     "clamp",      "min",   "max",   "even",  "odd",
                           "rem",   "div-euclid", "rem-euclid", "quo", "norm",  "inf",   "pi",    "tau", "e"};
    for (std::size_t i = 0; i < 41; ++i)
        EXPECT_EQ(scope.name_at(i).view(), order[i]);
    EXPECT_EQ(scope.get("tau")->value.as_float(), 6.283185307179586);
    EXPECT_EQ(scope.get("e")->value.as_float(), 2.718281828459045);
    EXPECT_EQ(scope.get("rem-euclid")->value.as_func().native()->keywords.size(), 2u);
    EXPECT_EQ(scope.get("norm")->value.as_func().native()->title, "𝑝-Norm");
}

// The kinds follow the operands. Integers stay exact while the exponent is not negative, a
// negative exponent turns the result into a float (2 to the -1 is 0.5), and a decimal base with an
// integer exponent stays decimal. A decimal and a float are never mixed silently in these rows:
// the call fails instead.
TEST(Calc, PowersRootsAndLogarithms)
{
    // The largest 64-bit integer is 2^63 - 1, so 2^62 fits and 2^63 is one too many, yet (-2)^63
    // is exactly the smallest integer and must succeed. Float overflow is not an error: 10.0 to
    // the 400 gives infinity. An infinite exponent is refused, however, as is a result that would
    // be NaN, such as -8 to the 0.5.
    const Case cases[] = {
        {"pow", args({0, 0}), "error: zero to the power of zero is undefined"},
        {"pow", args({0.0, 0}), "error: zero to the power of zero is undefined"},
        {"pow", args({calc_dec("0"), 0}), "error: zero to the power of zero is undefined"},
        {"pow", args({0, 2}), "ok: 0"},
        {"pow", args({2, 0.0}), "ok: 1.0"},
        {"pow", args({2, 62}), "ok: 4611686018427387904"},
        {"pow", args({2, 63}), "error: the result is too large"},
        {"pow", args({-2, 63}), "ok: -9223372036854775808"},
        {"pow", args({2, -1}), "ok: 0.5"},
        {"pow", args({2, std::int64_t{4294967296}}), "error: exponent is too large"},
        {"pow", args({2, calc_inf}), "error: exponent may not be infinite, subnormal, or NaN"},
        {"pow", args({-8, 0.5}), "error: the result is not a real number"},
        {"pow", args({10.0, 400}), "ok: float.inf"},
        {"pow", args({calc_dec("1.5"), 2}), "ok: decimal(\"2.25\")"},
        {"pow", args({calc_dec("2"), -2}), "ok: decimal(\"0.25\")"},
        {"pow", args({calc_dec("10"), 29}), "error: the result is too large"},
        {"pow", args({calc_dec("2"), 0.5}), "error: cannot apply this operation to a decimal and a float"},
        {"exp", args({0.0}), "ok: 1.0"},
        {"exp", args({1000}), "ok: float.inf"},
        {"exp", args({calc_inf}), "error: exponent may not be infinite, subnormal, or NaN"},
        {"exp", args({calc_dec("1")}), "error: expected integer or float, found decimal"},
        {"sqrt", args({-1}), "error: cannot take square root of negative number"},
        {"sqrt", args({16}), "ok: 4.0"},
        {"root", args({-8.0, 3}), "ok: -2.0"},
        {"root", args({16.0, 0}), "error: cannot take the 0th root of a number"},
        {"root", args({-16.0, 2}), "error: negative numbers do not have a real nth root when n is even"},
        {"root", args({4.0, -2}), "ok: 0.5"},
        {"log", args({100}), "ok: 2.0"},
        {"log", ArgList().pos(8).named("base", 2), "ok: 3.0"},
        {"log", ArgList().pos(5).named("base", 1), "error: the result is not a real number"},
        {"log", ArgList().pos(5).named("base", 0), "error: base may not be zero, NaN, infinite, or subnormal"},
        {"log", args({0}), "error: value must be strictly positive"},
        {"ln", args({0}), "error: value must be strictly positive"},
        {"ln", args({calc_inf}), "ok: float.inf"},
        {"ln", args({1}), "ok: 0.0"},
    };
    calc_run(cases);
}

TEST(Calc, TrigonometryKeepsAnglesFree)
{
    // atan2 takes x before y, the reverse of std::atan2: (-1, 0) is a point on the negative x
    // axis, so the answer is 180deg, where the C++ order would give -90deg. Inverse functions
    // return angles, and a NaN input yields 0deg. The range check of asin rejects 2 but lets NaN
    // through.
    const Case cases[] = {
        {"sin", args({deg(90)}), "ok: 1.0"},
        {"sin", args({0}), "ok: 0.0"},
        {"sin", args({calc_pt(1)}), "error: expected integer, float, or angle, found length"},
        {"atan2", args({1, 1}), "ok: 45deg"},
        {"atan2", args({-1, 0}), "ok: 180deg"},
        {"asin", args({2}), "error: value must be between -1 and 1"},
        {"asin", args({calc_nan}), "ok: 0deg"},
        {"acos", args({1}), "ok: 0deg"},
        {"atan", args({calc_nan}), "ok: 0deg"},
        {"sinh", args({1000}), "ok: float.inf"},
    };
    calc_run(cases);
}

// Results must fit a signed 64-bit integer, and a larger one is an error, not a wrapped number.
// 20! is about 2.4e18 and fits below the limit of about 9.2e18, while 21! is about 5.1e19 and does
// not.
TEST(Calc, IntegerFunctionsAtTheirLimits)
{
    // The negative limit has no positive counterpart: the magnitude of int_min is 2^63, one above
    // int_max, so abs and gcd with 0 must fail there, while int_min + 1 still works. Choosing more
    // items than exist gives 0, not an error. For odd, note that -3 % 2 is -1 in C++, so a
    // comparison with 1 would miss negative odd numbers.
    const Case cases[] = {
        {"fact", args({20}), "ok: 2432902008176640000"},
        {"fact", args({21}), "error: the result is too large"},
        {"fact", args({0}), "ok: 1"},
        {"fact", args({-1}), "error: number must be at least zero"},
        {"perm", args({5, 3}), "ok: 60"},
        {"perm", args({3, 5}), "ok: 0"},
        {"perm", args({int_max, 2}), "error: the result is too large"},
        {"binom", args({10, 5}), "ok: 252"},
        {"binom", args({3, 5}), "ok: 0"},
        {"binom", args({67, 33}), "error: the result is too large"},
        {"gcd", args({7, 42}), "ok: 7"},
        {"gcd", args({-4, 6}), "ok: 2"},
        {"gcd", args({int_min, 0}), "error: the result is too large"},
        {"gcd", args({int_min, -1}), "error: the result is too large"},
        {"lcm", args({96, 13}), "ok: 1248"},
        {"lcm", args({4, 0}), "ok: 0"},
        {"lcm", args({-3, -3}), "ok: 3"},
        {"lcm", args({int_min, int_min}), "error: the result is too large"},
        {"lcm", args({int_max, int_max - 1}), "error: the result is too large"},
        {"abs", args({int_min}), "error: the result is too large"},
        {"abs", args({int_min + 1}), "ok: 9223372036854775807"},
        {"even", args({-4}), "ok: true"},
        {"odd", args({-3}), "ok: true"},
        {"odd", args({int_min}), "ok: false"},
    };
    calc_run(cases);
}

TEST(Calc, AbsoluteValueKeepsTheKind)
{
    // 5pt - 2em has no known sign until the font size is known, so it is refused, while a length
    // with only one part is accepted. The -0.0 row needs the sign bit cleared; a mere test for
    // "less than zero" would leave it as it is.
    const Case cases[] = {
        {"abs", args({-5}), "ok: 5"},
        {"abs", args({-5.0}), "ok: 5.0"},
        {"abs", args({-0.0}), "ok: 0.0"},
        {"abs", args({calc_pt(-5)}), "ok: 5pt"},
        {"abs", args({calc_em(-1.5)}), "ok: 1.5em"},
        {"abs", args({Value(layout::Length::from_pt(5) - layout::Length{{}, layout::Em(2)})}),
         "error: cannot take absolute value of this length"},
        {"abs", args({deg(-30)}), "ok: 30deg"},
        {"abs", args({Value(layout::Ratio{-0.5})}), "ok: 50%"},
        {"abs", args({Value(layout::Fr{-1})}), "ok: 1fr"},
        {"abs", args({calc_dec("-342.440")}), "ok: decimal(\"342.440\")"},
        {"abs", args({Value("a")}),
         "error: expected integer, float, length, angle, ratio, fraction, or decimal, found string"},
    };
    calc_run(cases);
}

TEST(Calc, RoundingToIntegers)
{
    // Float input converts to an integer only strictly inside the 64-bit range: even
    // -9223372036854775808.0, which equals int_min, is refused, although the integer int_min
    // passes through floor unchanged. For decimals the rounded result counts:
    // 9223372036854775806.5 rounds up to int_max and fits, one more does not. fract keeps the
    // sign, so -3.5 splits into -3 and -0.5.
    const Case cases[] = {
        {"floor", args({calc_nan}), "ok: 0"},
        {"floor", args({1e19}), "error: the result is too large"},
        {"floor", args({-9223372036854775808.0}), "error: the result is too large"},
        {"floor", args({-3.14}), "ok: -4"},
        {"trunc", args({-3.9}), "ok: -3"},
        {"ceil", args({3.1}), "ok: 4"},
        {"floor", args({calc_dec("-3.14")}), "ok: -4"},
        {"ceil", args({calc_dec("-3.14")}), "ok: -3"},
        {"ceil", args({calc_dec("9223372036854775806.5")}), "ok: 9223372036854775807"},
        {"ceil", args({calc_dec("9223372036854775807.5")}), "error: the result is too large"},
        {"floor", args({int_min}), "ok: -9223372036854775808"},
        {"fract", args({3}), "ok: 0"},
        {"fract", args({-3.5}), "ok: -0.5"},
        {"fract", args({calc_dec("-3.25")}), "ok: decimal(\"-0.25\")"},
    };
    calc_run(cases);
}

// Halves round away from zero: -2.5 becomes -3.0 and 1250 at -2 digits becomes 1300. Negative
// digits round to the left of the decimal point, and the kind is kept, so 3333 gives 3300 while
// 3333.45 gives 3300.0.
TEST(Calc, RoundWithDigits)
{
    auto round = [](Value v, std::int64_t digits) { return ArgList().pos(v).named("digits", digits); };
    // Extreme digit counts must not break the power of ten: 12 at -40 is simply 0, and the
    // smallest 64-bit count, which cannot be negated, also gives 0. int_max ends in 7 and would
    // round up past the limit, whereas int_max - 7 already ends in 0 and stays as it is. The long
    // decimal ends in 5 and would likewise round up out of range.
    const Case cases[] = {
        {"round", args({3.5}), "ok: 4.0"},
        {"round", args({-2.5}), "ok: -3.0"},
        {"round", round(3.14159, 2), "ok: 3.14"},
        {"round", round(3333.45, -2), "ok: 3300.0"},
        {"round", round(1.5, 15), "ok: 1.5"},
        {"round", round(calc_inf, -2), "ok: float.inf"},
        {"round", round(5.0, -400), "ok: 0.0"},
        {"round", round(3333, -2), "ok: 3300"},
        {"round", round(1250, -2), "ok: 1300"},
        {"round", round(-48953, -3), "ok: -49000"},
        {"round", round(12, -40), "ok: 0"},
        {"round", round(77, 3), "ok: 77"},
        // The step q - d + 10 of the last digit overflows for the largest integers.
        {"round", round(int_max, -1), "error: the result is too large"},
        {"round", round(int_min, -1), "error: the result is too large"},
        {"round", round(int_max - 7, -1), "ok: 9223372036854775800"},
        {"round", round(int_max, std::numeric_limits<std::int64_t>::min()), "ok: 0"},
        {"round", args({calc_dec("-6.5")}), "ok: decimal(\"-7\")"},
        {"round", round(calc_dec("1.2345"), 2), "ok: decimal(\"1.23\")"},
        {"round", round(calc_dec("1250"), -2), "ok: decimal(\"1300\")"},
        {"round", round(calc_dec("1.5"), 5), "ok: decimal(\"1.5\")"},
        {"round", round(calc_dec("79228162514264337593543950335"), -1), "error: the result is too large"},
        {"round", round(calc_dec("7"), -1000000), "ok: decimal(\"0\")"},
    };
    calc_run(cases);
}

// One float among the operands makes the clamped result a float, so 5 between 0.5 and 10 comes
// back as 5.0. Integers may join decimals, but decimals and floats may not meet, even when only
// the bounds differ.
TEST(Calc, ClampAndExtremes)
{
    // NaN is allowed as the value and passes through, but not as a bound, because comparisons with
    // NaN are false and a plain max < min check would not notice it. For min and max, a tie keeps
    // the earlier argument: 1 and 1.0 give the integer 1. Strings compare with each other but not
    // with numbers.
    const Case cases[] = {
        {"clamp", args({5, 0, 4}), "ok: 4"},
        {"clamp", args({5, 6, 10}), "ok: 6"},
        {"clamp", args({1, 3, 2}), "error: max must be greater than or equal to min"},
        {"clamp", args({5, 0.5, 10}), "ok: 5.0"},
        {"clamp", args({calc_dec("5.45"), 2, calc_dec("45.9")}), "ok: decimal(\"5.45\")"},
        {"clamp", args({1, calc_dec("1"), 2.0}), "error: cannot apply this operation to a decimal and a float"},
        {"clamp", args({calc_nan, 0, 1}), "ok: float.nan"},
        {"clamp", args({5, calc_nan, 10}), "error: min and max must not be NaN"},
        {"clamp", args({5, 0, calc_nan}), "error: min and max must not be NaN"},
        {"min", args({}), "error: expected at least one value"},
        {"min", args({1, Value("a")}), "error: cannot compare string and integer"},
        {"max", args({1, 1.0}), "ok: 1"},
        {"min", args({3, -2.5, 7}), "ok: -2.5"},
        {"max", args({Value("b"), Value("c"), Value("a")}), "ok: \"c\""},
    };
    calc_run(cases);
}

// quo returns an integer, but its rounding depends on the kind: integers truncate, so -7 by 2 is
// -3, while floats and decimals round down, so -7.0 by 2 is -4. rem takes the sign of the
// dividend. The Euclidean pair keeps the remainder from being negative: -7 = 3 * -3 + 2 and 7 = -3
// * -2 + 1.
TEST(Calc, DivisionFamily)
{
    // int_min divided by -1 is 2^63 and overflows, but its remainder is 0 and must be returned.
    // C++ leaves int_min % -1 undefined, so that case cannot go to the plain operator. In
    // rem-euclid of -1 by int_min, adding the divisor's magnitude gives 2^63 - 1, which just fits.
    // A zero divisor is recognised in each kind, including -0.0 and 0.00.
    const Case cases[] = {
        {"quo", args({-7, 2}), "ok: -3"},
        {"quo", args({-7.0, 2}), "ok: -4"},
        {"quo", args({14, 5}), "ok: 2"},
        {"quo", args({3.46, 0.5}), "ok: 6"},
        {"quo", args({calc_dec("7"), calc_dec("2")}), "ok: 3"},
        {"quo", args({calc_dec("-7"), 2}), "ok: -4"},
        {"rem", args({-7, 3}), "ok: -1"},
        {"rem", args({7, -3}), "ok: 1"},
        {"rem-euclid", args({-7, 3}), "ok: 2"},
        {"rem-euclid", args({7, -3}), "ok: 1"},
        {"div-euclid", args({-7, 3}), "ok: -3"},
        {"div-euclid", args({7, -3}), "ok: -2"},
        {"div-euclid", args({-7.0, 3}), "ok: -3.0"},
        {"rem-euclid", args({-7.0, -3}), "ok: 2.0"},
        {"rem", args({1.75, 0.5}), "ok: 0.25"},
        {"div-euclid", args({int_min, -1}), "error: the result is too large"},
        {"rem", args({int_min, -1}), "ok: 0"},
        {"rem-euclid", args({int_min, -1}), "ok: 0"},
        {"rem-euclid", args({-1, int_min}), "ok: 9223372036854775807"},
        {"quo", args({int_min, -1}), "error: the result is too large"},
        {"quo", args({1e300, 1e-300}), "error: the result is too large"},
        {"rem", args({5, 0}), "error: divisor must not be zero"},
        {"quo", args({5, -0.0}), "error: divisor must not be zero"},
        {"rem-euclid", args({5, calc_dec("0.00")}), "error: divisor must not be zero"},
        {"rem", args({5.0, calc_nan}), "ok: float.nan"},
        {"quo", args({1.0, calc_nan}), "ok: 0"},
        {"rem", args({calc_dec("1"), 0.5}), "error: cannot apply this operation to a decimal and a float"},
        {"rem", args({calc_dec("1.75"), 1}), "ok: decimal(\"0.75\")"},
        {"rem", args({calc_dec("-7.5"), calc_dec("2")}), "ok: decimal(\"-1.5\")"},
        {"rem-euclid", args({calc_dec("-7.5"), calc_dec("-2")}), "ok: decimal(\"0.5\")"},
        {"div-euclid", args({calc_dec("-7.5"), calc_dec("2")}), "ok: decimal(\"-4\")"},
        {"div-euclid", args({calc_dec("7.5"), calc_dec("-2")}), "ok: decimal(\"-3\")"},
        {"quo", args({calc_dec("79228162514264337593543950335"), calc_dec("0.1")}), "error: the result is too large"},
    };
    calc_run(cases);
}

TEST(Calc, Norm)
{
    // With p infinite the norm is the largest magnitude, here 7 from -7, and a NaN among the
    // values must still come out as NaN, which a simple running maximum could lose. With p = 1 it
    // is the sum of magnitudes, 1 + 2 = 3. No values give 0.0.
    const Case cases[] = {
        {"norm", args({3, 4}), "ok: 5.0"},
        {"norm", ArgList().named("p", calc_inf).pos(1).pos(-7).pos(3), "ok: 7.0"},
        {"norm", ArgList().named("p", calc_inf).pos(1).pos(calc_nan), "ok: float.nan"},
        {"norm", ArgList().named("p", 0).pos(1), "error: p must be greater than zero"},
        {"norm", args({}), "ok: 0.0"},
        {"norm", ArgList().named("p", 1).pos(-1).pos(2), "ok: 3.0"},
    };
    calc_run(cases);
}

// Each error lies where the function says: at the argument concerned or at the call.
TEST(Calc, ErrorSpans)
{
    struct SpanCase {
        const char* fn;
        ArgList args;
        // The index counts entries of the ArgList in the order they were added, named ones
        // included: in the log rows the value is 0 and base is 1.
        std::optional<std::uint64_t> arg;  // none: the call
    };
    // An error that one argument causes by itself points to that argument; one that comes from the
    // combination, such as zero to the power of zero or an overflow, points to the whole call. For
    // clamp with max below min, the max argument is blamed.
    const SpanCase cases[] = {
        {"pow", args({0, 0}), std::nullopt},
        {"pow", args({2, calc_inf}), 1},
        {"pow", args({2, 63}), std::nullopt},
        {"pow", args({calc_dec("2"), 0.5}), std::nullopt},
        {"sqrt", args({-1}), 0},
        {"root", args({16.0, 0}), 1},
        {"asin", args({2}), 0},
        {"log", ArgList().pos(5).named("base", 0), 1},
        {"log", args({-1}), 0},
        {"log", ArgList().pos(5).named("base", 1), std::nullopt},
        {"min", args({1, 2, Value("a")}), 2},
        {"clamp", args({1, 3, 2}), 2},
        {"clamp", args({5, calc_nan, 10}), 1},
        {"clamp", args({5, 0, calc_nan}), 2},
        {"rem", args({5, 0}), 1},
        {"quo", args({int_min, -1}), std::nullopt},
        {"norm", ArgList().pos(1).named("p", -1.0), 1},
        {"abs", args({Value(layout::Length{layout::AbsLength::pt(1), layout::Em(1)})}), 0},
        {"fact", args({-1}), 0},
        {"round", ArgList().pos(int_max).named("digits", -1), std::nullopt},
    };
    for (const SpanCase& c : cases) {
        auto result = call(calc(c.fn), c.args);
        ASSERT_FALSE(result) << c.fn;
        // Argument spans are numbered from 200 and the call has number 100, so a mix-up between
        // the two cannot pass unnoticed.
        EXPECT_EQ(result.error()[0].span, c.arg ? arg_span(*c.arg) : call_span) << c.fn;
    }
}

TEST(Calc, MixedKindsCarryTheHint)
{
    // The outcome() text drops hints, so the error is examined directly here.
    auto result = call(calc("rem"), args({calc_dec("1"), 0.5}));
    ASSERT_FALSE(result);
    ASSERT_EQ(result.error()[0].hints.size(), 1u);
    EXPECT_EQ(result.error()[0].hints[0].str(),
              "if loss of precision is acceptable, explicitly cast the decimal to a float with `float(value)`");
}

TEST(Calc, ParametersRejectTheirMisuse)
{
    // Casts to a parameter go one way: norm takes the integer 1 where it expects a float, but even
    // refuses 2.0 although it is a whole number. Surplus arguments are refused too, not ignored.
    const Case cases[] = {
        {"pow", args({2}), "error: missing argument: exponent"},
        {"abs", args({1, 2}), "error: unexpected argument"},
        {"floor", args({Value("1")}), "error: expected integer, float, or decimal, found string"},
        {"even", args({2.0}), "error: expected integer, found float"},
        {"norm", args({1, Value("x"), Value("y")}), "error: expected float, found string"},
    };
    calc_run(cases);
    // Every failing value of a variadic parameter is reported.
    auto result = call(calc("norm"), args({1, Value("x"), Value("y")}));
    ASSERT_FALSE(result);
    // The 1 is accepted while "x" and "y" each add an error; the table above compares just the
    // first of them.
    EXPECT_EQ(result.error().size(), 2u);
}

} // namespace
