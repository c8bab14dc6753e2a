// The integer type: conversion, methods and every overflow case.
#include "tessary/foundations/values/int.hpp"

#include "call_helper.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;

// The range is lopsided: the smallest value has no positive counterpart, so negating it,
// subtracting it from 0 or multiplying it by -1 all count as overflow in the arithmetic test
// below.
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();

// Taken by value and moved on, so a brace list and a ready-made vector both work as the argument.
Bytes bytes_of(std::vector<std::uint8_t> b) { return Bytes::from_vector(std::move(b)); }

// The helper `outcome` turns a result into one string, `ok: ` with the value or `error: ` with the
// message, so successes and failures share one table.
TEST(Int, Constructor)
{
    // Floats drop their fraction towards zero, so 2.7 gives 2 and -2.7 gives -2. The float bounds
    // exclude both ends: -2^63 is refused as a float, though the same number written as a string
    // is accepted. Strings may carry one sign, and the minus may be the hyphen or U+2212.
    struct Case {
        Value input;
        std::string expected;
    } cases[] = {
        {Value(true), "ok: 1"},
        {Value(2.7), "ok: 2"},
        {Value(-2.7), "ok: -2"},
        {Value("27"), "ok: 27"},
        {Value("\u22125"), "ok: -5"},
        {Value("+5"), "ok: 5"},
        {Value("--5"), "error: invalid integer: --5"},  // one sign only
        {Value("-+5"), "error: invalid integer: -+5"},
        {Value("\u2212-5"), "error: invalid integer: \u2212-5"},
        {Value("-9223372036854775808"), "ok: -9223372036854775808"},
        {Value("\u22129223372036854775808"), "ok: -9223372036854775808"},
        {Value("9223372036854775808"), "error: invalid integer: 9223372036854775808"},
        // Negating the smallest integer would wrap: refused.
        {Value("--9223372036854775808"), "error: invalid integer: --9223372036854775808"},
        {Value(""), "error: invalid integer: "},
        {Value("-"), "error: invalid integer: -"},
        {Value("+"), "error: invalid integer: +"},
        {Value("1.5"), "error: invalid integer: 1.5"},
        {Value("12a"), "error: invalid integer: 12a"},
        {Value(9223372036854775808.0), "error: number too large"},
        {Value(-9223372036854775808.0), "error: number too large"},
        {Value(std::numeric_limits<double>::infinity()), "error: number too large"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "ok: 0"},
        {Value(9223372036854774784.0), "ok: 9223372036854774784"},  // the largest double below 2^63
        {Value(Array()), "error: expected boolean, integer, float, decimal, or string, found array"},
    };
    // The message printed on a failure is the expected text, which is different in nearly every
    // row and so identifies the case.
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(int_constructor, ArgList().pos(c.input))), c.expected) << c.expected;

    auto failed = call(int_constructor, ArgList().pos(Value("x")));
    EXPECT_EQ(failed.error()[0].span, arg_span(0));  // at the argument, not the call
}

// Methods are looked up by name in the scope of the integer type, and the integer itself is the
// first positional argument. That is why calling `signum` with nothing reports a missing `self`.
TEST(Int, Methods)
{
    const Scope& s = int_scope();
    // Shifting 1 left by 63 sets only the top bit, which reads as the smallest integer; 64 is
    // refused. A right shift accepts any of the large counts here: -8 by 100 gives -1 when the
    // sign is copied in and 0 when `logical` fills with zeros. Logically, -8 is 2^64 - 8, and half
    // of that is 9223372036854775804. Eight 0xff bytes read as unsigned still give -1, because the
    // result is held in a signed 64-bit integer.
    struct Case {
        const char* method;
        ArgList args;
        std::string expected;
    } cases[] = {
        {"signum", ArgList().pos(-8), "ok: -1"},
        {"signum", ArgList().pos(0), "ok: 0"},
        {"bit-not", ArgList().pos(5), "ok: -6"},
        {"bit-and", ArgList().pos(12).pos(10), "ok: 8"},
        {"bit-or", ArgList().pos(12).pos(10), "ok: 14"},
        {"bit-xor", ArgList().pos(12).pos(10), "ok: 6"},
        {"bit-lshift", ArgList().pos(1).pos(63), "ok: -9223372036854775808"},
        {"bit-lshift", ArgList().pos(1).pos(64), "error: the result is too large"},
        {"bit-lshift", ArgList().pos(1).pos(-1), "error: number must be at least zero"},
        {"bit-lshift", ArgList().pos(1).pos(Value(std::int64_t{4294967296})), "error: number too large"},
        {"bit-rshift", ArgList().pos(-8).pos(1), "ok: -4"},
        {"bit-rshift", ArgList().pos(-8).pos(1).named("logical", true), "ok: 9223372036854775804"},
        {"bit-rshift", ArgList().pos(-8).pos(100), "ok: -1"},
        {"bit-rshift", ArgList().pos(-8).pos(100).named("logical", true), "ok: 0"},
        {"bit-rshift", ArgList().pos(8).pos(64), "ok: 0"},
        {"from-bytes", ArgList().pos(bytes_of({0xff, 0xff})), "ok: -1"},
        {"from-bytes", ArgList().pos(bytes_of({0xff, 0xff})).named("signed", false), "ok: 65535"},
        {"from-bytes", ArgList().pos(bytes_of({1, 2})).named("endian", "big"), "ok: 258"},
        {"from-bytes", ArgList().pos(bytes_of({})), "ok: 0"},
        {"from-bytes", ArgList().pos(bytes_of(std::vector<std::uint8_t>(8, 0xff))).named("signed", false), "ok: -1"},
        {"from-bytes", ArgList().pos(bytes_of(std::vector<std::uint8_t>(9, 0))),
         "error: too many bytes to convert to a 64 bit number"},
        {"from-bytes", ArgList().pos(bytes_of({1})).named("endian", "Big"), "error: expected \"big\" or \"little\""},
        {"to-bytes", ArgList().pos(258).named("endian", "big").named("size", 2), "ok: bytes(2)"},
        {"to-bytes", ArgList().pos(1).named("size", -1), "error: number must be at least zero"},
        // A size that cannot be honestly allocated fails instead of exhausting memory.
        {"to-bytes", ArgList().pos(1).named("size", Value(std::int64_t{1} << 40)), "error: number too large"},
        {"signum", ArgList().pos(1).pos(2), "error: unexpected argument"},
        {"signum", ArgList(), "error: missing argument: self"},
        {"signum", ArgList().named("self", 1), "error: the argument `self` is positional"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(call(method(s, c.method), c.args)), c.expected) << c.method << " " << c.expected;
}

// The size decides how many bytes come out, whatever the value needs: high bytes are cut when it
// is too small and zeros are added when it is too large.
TEST(Int, ToBytesKeepsLowBytesAndPadsHighOnes)
{
    // `made` is a named local so that the bytes behind `view` are still alive while they are
    // copied into the vector.
    auto bytes = [](std::int64_t v, ByteOrder o, std::size_t n) {
        Bytes made = int_to_bytes(v, o, n);
        auto view = made.view();
        return std::vector<std::uint8_t>(view.begin(), view.end());
    };
    // 258 is 1 * 256 + 2, so two big-endian bytes are 1, 2. With room for one byte only the low
    // one, 2, is kept, without an error.
    EXPECT_EQ(bytes(258, ByteOrder::Big, 2), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(bytes(258, ByteOrder::Little, 1), (std::vector<std::uint8_t>{2}));
    // Padding is zero even for negative numbers: -1 in ten little-endian bytes is eight 0xff
    // followed by two zeros, not ten 0xff. Reading all ten back would therefore not be a
    // sign-extended -1.
    std::vector<std::uint8_t> padded(8, 0xff);
    padded.push_back(0);
    padded.push_back(0);
    EXPECT_EQ(bytes(-1, ByteOrder::Little, 10), padded);
    EXPECT_TRUE(bytes(5, ByteOrder::Big, 0).empty());
}

// Signed overflow is undefined in C++, so the checked functions have to detect it and report it as
// an error result.
TEST(Int, ArithmeticFailsInsteadOfWrapping)
{
    // The products sit on both sides of the limit: 2^32 * 2^31 is 2^63, one more than the largest
    // integer, while 2^32 * 2^30 is 2^62 and fits. Adding the two extremes gives -1, as operands
    // of opposite sign cannot overflow.
    struct Case {
        diag::StrResult<std::int64_t> result;
        std::optional<std::int64_t> expected;  // none: "value is too large"
    } cases[] = {
        {int_neg(i64_min), std::nullopt},
        {int_neg(i64_max), -i64_max},
        {int_add(i64_max, 1), std::nullopt},
        {int_add(i64_min, -1), std::nullopt},
        {int_add(i64_max, i64_min), -1},
        {int_sub(i64_min, 1), std::nullopt},
        {int_sub(0, i64_min), std::nullopt},
        {int_mul(i64_min, -1), std::nullopt},
        {int_mul(std::int64_t{1} << 32, std::int64_t{1} << 31), std::nullopt},
        {int_mul(std::int64_t{1} << 32, std::int64_t{1} << 30), std::int64_t{1} << 62},
    };
    for (const auto& c : cases) {
        // The ASSERT forms leave the test at once, so neither the value nor the error is read from
        // a result that holds the other one.
        if (c.expected) {
            ASSERT_TRUE(c.result.has_value());
            EXPECT_EQ(*c.result, *c.expected);
        } else {
            ASSERT_FALSE(c.result.has_value());
            EXPECT_EQ(c.result.error().str(), "value is too large");
        }
    }
    // The same failures must come through the operators on values, which choose the integer
    // function from the kinds of their operands.
    EXPECT_EQ(ops_neg(Value(i64_min)).error().str(), "value is too large");
    EXPECT_EQ(ops_add(Value(i64_max), Value(1)).error().str(), "value is too large");
    // With one float operand the sum is a float, so there is no overflow error. The largest
    // integer, 2^63 - 1, has no exact double and rounds to 2^63, where adding 1.0 is too small a
    // step to change it.
    EXPECT_EQ(ops_add(Value(i64_max), Value(1.0))->as_float(), 9223372036854775808.0);
    EXPECT_EQ(ops_add(Value(1), Value("a")).error().str(), "cannot add integer and string");
}

} // namespace
