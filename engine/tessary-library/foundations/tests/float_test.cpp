// The float type: parsing, printing round trips and methods.
#include "tessary/foundations/values/float.hpp"

#include "call_helper.hpp"
#include "tessary/foundations/values/display.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;

// Checks float parsing, printing, methods, byte conversion and casts, mostly through tables of
// inputs and expected results whose loops name the failing row. Parsing is tested first, because
// the round-trip test then reads printed texts back with the same parser. Methods are looked up in
// the float scope and called like functions, with the receiver as first positional argument.
TEST(Float, ParsesTheDecimalGrammar)
{
    // Out-of-range magnitudes are not errors: 1e400 becomes infinity and 1e-400 becomes zero.
    // U+2212 counts as a minus sign in front of the number and in the exponent.
    struct Case {
        const char* text;
        double expected;  // NaN: expect a NaN
    } cases[] = {
        {"\u22121.5", -1.5}, {"1e\u22123", 0.001}, {"INF", INFINITY}, {"-infinity", -INFINITY},
        {"-nan", NAN},       {"1e400", INFINITY}, {"1e-400", 0.0},    {".5", 0.5},
        {"5.", 5.0},         {"+2E+2", 200.0},    {"0.000", 0.0},
    };
    for (const auto& c : cases) {
        auto parsed = parse_float_text(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        // NaN is unequal to itself, so EXPECT_EQ would fail even on the right result.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(*parsed)) << c.text;
        else
            EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    for (const char* bad : {" 1", "1_000", "0x10", "+", "", "1e", ".", "1.2.3", "nan(1)", "inf inity"}) {
        auto parsed = parse_float_text(bad);
        ASSERT_FALSE(parsed.has_value()) << bad;
        EXPECT_EQ(parsed.error().str(), std::string("invalid float: ") + bad);
    }
}

TEST(Float, PrintedTextsReadBackExactly)
{
    std::mt19937_64 random(12345);  // fixed seed: the same doubles on every run
    // Edge values: 5e-324 is the smallest subnormal and 1.7976931348623157e308 the largest finite
    // double. 9007199254740993.0 is 2^53 + 1, which the literal itself already rounds to
    // 9007199254740992.
    std::vector<double> values = {0.1, 1.0 / 3.0, 5e-324, 1.7976931348623157e308, 123456.789, 2.0e-5, 1e16,
                                  9007199254740993.0};
    for (int i = 0; i < 2000; ++i) {
        // Random bit patterns, unlike a uniform range, spread over all exponents and both signs.
        // Infinities and NaNs are dropped below, as a NaN could not pass the equality checks.
        std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            values.push_back(d);
    }
    for (double d : values) {
        std::string repr = value_repr(Value(d));
        auto back = parse_float_text(repr);
        ASSERT_TRUE(back.has_value()) << repr;
        EXPECT_EQ(*back, d) << repr;
        // The display text uses U+2212; reading accepts it too.
        auto shown = parse_float_text(float_to_display_text(d));
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown, d == 0.0 ? 0.0 : d);
    }
}

TEST(Float, ConstructorAndMethods)
{
    const Scope& s = float_scope();
    // The integer 2^53 + 1 has no exact double and rounds to 9007199254740992.0. For signum the
    // sign of zero counts: -0.0 gives -1.0 and 0.0 gives 1.0.
    struct Case {
        const char* name;
        Func func;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"from bool", Func(float_constructor), ArgList().pos(true), "ok: 1.0"},
        {"from ratio", Func(float_constructor), ArgList().pos(tessary::layout::Ratio{0.5}), "ok: 0.5"},
        {"from big int", Func(float_constructor), ArgList().pos(Value(std::int64_t{9007199254740993})),
         "ok: 9007199254740992.0"},
        {"from text", Func(float_constructor), ArgList().pos("x"), "error: invalid float: x"},
        {"signum -0", method(s, "signum"), ArgList().pos(-0.0), "ok: -1.0"},
        {"signum 0", method(s, "signum"), ArgList().pos(0.0), "ok: 1.0"},
        {"signum nan", method(s, "signum"), ArgList().pos(NAN), "ok: float.nan"},
        {"signum int", method(s, "signum"), ArgList().pos(-3), "ok: -1.0"},
        {"is-nan", method(s, "is-nan"), ArgList().pos(s.get("nan")->value), "ok: true"},
        {"is-infinite nan", method(s, "is-infinite"), ArgList().pos(s.get("nan")->value), "ok: false"},
        {"is-infinite inf", method(s, "is-infinite"), ArgList().pos(s.get("inf")->value), "ok: true"},
        {"to-bytes size 2", method(s, "to-bytes"), ArgList().pos(1.0).named("size", 2),
         "error: size must be either 4 or 8"},
        {"to-bytes size -1", method(s, "to-bytes"), ArgList().pos(1.0).named("size", -1),
         "error: number must be at least zero"},
        {"from-bytes 3", method(s, "from-bytes"), ArgList().pos(Bytes::from_vector({1, 2, 3})),
         "error: bytes must have a length of 4 or 8"},
        {"from-bytes 4", method(s, "from-bytes"), ArgList().pos(Bytes::from_vector({0, 0, 0x80, 0x3f})), "ok: 1.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(c.func, c.args)), c.expected) << c.name;
    // Compares the bits, since a NaN can't be compared by value: a quiet NaN with a clear sign bit
    // and no further payload.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(s.get("nan")->value.as_float()), 0x7ff8000000000000u);
}

TEST(Float, ToBytesOrders)
{
    // The bytes are copied into a vector because the view must not outlive the local it was taken
    // from.
    auto bytes = [](double v, ByteOrder o, std::uint32_t n) {
        Bytes made = *float_to_bytes(v, o, n);
        auto view = made.view();
        return std::vector<std::uint8_t>(view.begin(), view.end());
    };
    // As a double 1.0 is 0x3ff0000000000000, so little-endian order puts 0x3f last. With size 4
    // the value is first narrowed to a single, 0x3f800000.
    EXPECT_EQ(bytes(1.0, ByteOrder::Little, 8), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    EXPECT_EQ(bytes(1.0, ByteOrder::Big, 4), (std::vector<std::uint8_t>{0x3f, 0x80, 0, 0}));
    EXPECT_EQ(*float_from_bytes(Bytes::from_vector({0x3f, 0xf0, 0, 0, 0, 0, 0, 0}), ByteOrder::Big), 1.0);
}

TEST(Float, PositiveFloat)
{
    // The integer 2 is converted, but the string is refused, although the float constructor does
    // parse text. NaN fails like zero because it is not greater than zero.
    EXPECT_EQ(cast_value<PositiveFloat>(Value(2))->value, 2.0);
    EXPECT_EQ(cast_value<PositiveFloat>(Value(0)).error().message(), "number must be positive");
    EXPECT_EQ(cast_value<PositiveFloat>(Value(NAN)).error().message(), "number must be positive");
    EXPECT_EQ(cast_value<PositiveFloat>(Value("1")).error().message(), "expected float, found string");
}

} // namespace
