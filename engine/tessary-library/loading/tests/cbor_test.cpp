// cbor_test.cpp - byte-exact CBOR encodings, and the reader's values, errors and limits.
#include "tessary/foundations/values/repr.hpp"
#include "tessary/loading/formats.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace tessary::loading {
namespace {

using Bytes8 = std::vector<std::uint8_t>;

// Folds value and error into one string, so a table row can expect either; the "error: " prefix
// keeps them apart.
std::string decoded(const Bytes8& data)
{
    auto value = cbor_decode(data);
    return value ? foundations::value_repr(*value) : "error: " + value.error();
}

TEST(CborTest, ByteExactEncodings)
{
    const std::uint8_t three[] = {1, 2, 3};
    Dictionary dict;
    dict.insert(Str("a"), Value(1));
    dict.insert(Str("b"), Value());
    Array array;
    array.push(Value(true));
    array.push(Value(false));
    // Each value takes its shortest form. 23 fits in the first byte, 24 needs 0x18 and one more
    // byte, 1000 needs 0x19 and two. A negative n is stored as -1 - n, so -1000 carries 999, which
    // is 0x03E7. Floats use the narrowest width that holds them exactly: 1.5 fits a half, 100000.0
    // a single, 0.1 needs a double. 65504.0 is the largest finite half and 5.960464477539063e-8
    // the smallest above zero.
    const std::pair<Value, Bytes8> cases[] = {
        {Value(0), {0x00}},
        {Value(23), {0x17}},
        {Value(24), {0x18, 0x18}},
        {Value(1000), {0x19, 0x03, 0xE8}},
        {Value(std::int64_t{4294967296}), {0x1B, 0, 0, 0, 1, 0, 0, 0, 0}},
        {Value(-1), {0x20}},
        {Value(-1000), {0x39, 0x03, 0xE7}},
        {Value(std::numeric_limits<std::int64_t>::min()), {0x3B, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {Value(1.5), {0xF9, 0x3E, 0x00}},
        {Value(0.0), {0xF9, 0x00, 0x00}},
        {Value(-0.0), {0xF9, 0x80, 0x00}},
        {Value(5.960464477539063e-8), {0xF9, 0x00, 0x01}},
        {Value(65504.0), {0xF9, 0x7B, 0xFF}},
        {Value(100000.0), {0xFA, 0x47, 0xC3, 0x50, 0x00}},
        {Value(0.1), {0xFB, 0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
        {Value(INFINITY), {0xF9, 0x7C, 0x00}},
        {Value(std::nan("")), {0xF9, 0x7E, 0x00}},
        {Value(), {0xF6}},
        {Value(Str("a")), {0x61, 0x61}},
        {Value(Bytes::copy_of(three)), {0x43, 1, 2, 3}},
        {Value(array), {0x82, 0xF5, 0xF4}},
        {Value(dict), {0xA2, 0x61, 'a', 0x01, 0x61, 'b', 0xF6}},
        {Value(layout::Ratio{0.5}), {0x63, '5', '0', '%'}},
    };
    for (const auto& [value, bytes] : cases) {
        EXPECT_EQ(cbor_encode(value), bytes) << foundations::value_repr(value);
        // Compares reprs rather than values, because NaN is not equal to itself. A ratio is
        // encoded as its text, so it comes back as the string "50%" and not as a ratio.
        EXPECT_EQ(decoded(bytes), value.is(foundations::ValueKind::Ratio) ? "\"50%\"" : foundations::value_repr(value));
    }
}

TEST(CborTest, ReaderValuesAndErrors)
{
    // Integers outside the signed 64-bit range turn into floats: 0x3B with 0x7F and seven 0xFF is
    // -1 - (2^63 - 1), the smallest integer, and one step further is a float. Tags 0xC2 and 0xC3
    // mark big integers, so the bytes 01 00 give 256 and -1 - 256 = -257, while -1 - 2^127 is
    // refused. Map keys must be text, though a tag in front of the text is skipped. A chunk of the
    // wrong type in an indefinite string is reported at the chunk, here offset 1.
    const std::pair<Bytes8, std::string> cases[] = {
        {{0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "1.8446744073709552e19"},
        {{0x3B, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "-9223372036854775808"},
        {{0x3B, 0x80, 0, 0, 0, 0, 0, 0, 0}, "-9.223372036854776e18"},
        {{0xF7}, "none"},
        {{0x5F, 0x41, 'a', 0x42, 'b', 'c', 0xFF}, "bytes(3)"},
        {{0x7F, 0x61, 'a', 0x62, 'b', 'c', 0xFF}, "\"abc\""},
        {{0x9F, 0x01, 0x02, 0xFF}, "(1, 2)"},
        {{0xC2, 0x42, 0x01, 0x00}, "256"},
        {{0xC3, 0x42, 0x01, 0x00}, "-257"},
        {{0xC2, 0x49, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "1.8446744073709552e19"},
        {{0xC3, 0x50, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "error: integer too large"},
        {{0xC1, 0x01}, "error: invalid type: enum, expected a Tessary value"},
        {{0xC2, 0x01}, "error: invalid type: enum, expected a Tessary value"},
        {{0xF0}, "error: invalid type: simple, expected known simple value"},
        {{0xFF}, "error: invalid type: break, expected non-break"},
        {{0xA1, 0x01, 0x02}, "error: invalid type: integer `1`, expected str"},
        {{0xA1, 0x25, 0x02}, "error: invalid type: integer `-6`, expected str"},
        {{0xA1, 0xF9, 0x3E, 0x00, 0x02}, "error: invalid type: floating point `1.5`, expected str"},
        {{0xA1, 0xF5, 0x02}, "error: invalid type: boolean `true`, expected str"},
        {{0xA1, 0x80, 0x02}, "error: invalid type: sequence, expected str"},
        {{0xA1, 0xC1, 0x61, 'k', 0x02}, "(k: 2)"},
        {{0x62, 0xC3, 0x28}, "error: syntax error at offset 0"},
        {{0x5F, 0x61, 'a', 0xFF}, "error: syntax error at offset 1"},
        {{0x1C}, "error: syntax error at offset 0"},
        {{0x82, 0x01}, "error: unexpected end of data"},
        {{}, "error: unexpected end of data"},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(decoded(bytes), expected);
}

TEST(CborTest, NestingBudget)
{
    // 0x81 opens an array of one item, so a run of them nests one level per byte. Exactly
    // cbor_depth_limit levels pass, and the integer at the bottom uses up no level.
    Bytes8 ok(cbor_depth_limit, 0x81);
    ok.push_back(0x01);
    EXPECT_TRUE(cbor_decode(ok).has_value());
    Bytes8 deep(cbor_depth_limit + 1, 0x81);
    deep.push_back(0x01);
    EXPECT_EQ(decoded(deep), "error: recursion limit exceeded");
    // Maps draw on the same limit. Each round adds a one-pair map with the key "k" whose value is
    // the next map, and the final 0x01 is the innermost value.
    Bytes8 maps;
    for (std::size_t i = 0; i < cbor_depth_limit + 1; ++i)
        maps.insert(maps.end(), {0xA1, 0x61, 'k'});
    maps.push_back(0x01);
    EXPECT_EQ(decoded(maps), "error: recursion limit exceeded");
}

// Declared lengths far beyond the input fail at once instead of reserving memory.
TEST(CborTest, HugeDeclaredLengthsReserveNothing)
{
    // The first bytes announce a byte string, a text, an array and a map, each with an eight-byte
    // length. The text claims 2^36 bytes and has one, so a reader that reserved by the declared
    // length would ask for 64 GiB here.
    const Bytes8 cases[] = {
        {0x5B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x7B, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 'a'},
        {0x9B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
        {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(decoded(bytes), "error: unexpected end of data");
}

} // namespace
} // namespace tessary::loading
