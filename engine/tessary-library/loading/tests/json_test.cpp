// json_test.cpp - the JSON reader's values, messages and positions, and the writer.
#include "tessary/foundations/values/repr.hpp"
#include "tessary/loading/formats.hpp"
#include "data_of.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tessary::loading {
namespace {


// Shows the position as line:column, both from zero. The line_col part is read without a check, so
// each JSON error tested here must have one.
std::string json_decoded(std::string_view text)
{
    auto value = json_decode(data_of(text));
    if (!value)
        return "error: " + value.error().message + " @" + std::to_string(value.error().pos.line_col->line) + ":" +
               std::to_string(value.error().pos.line_col->column);
    return foundations::value_repr(*value);
}

TEST(JsonTest, NumbersKeepTheirKind)
{
    // A number without a fraction or exponent stays an integer while it fits in 64 signed bits, so
    // -0 reads as 0. One past either end of that range becomes a float, and 2e3 is a float because
    // of its exponent.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1", "1"},
        {"1.0", "1.0"},
        {" -0 ", "0"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9223372036854775808", "9.223372036854776e18"},
        {"-9223372036854775809", "-9.223372036854776e18"},
        {"18446744073709551615", "1.8446744073709552e19"},
        {"2e3", "2000.0"},
    };
    for (const auto& [text, repr] : cases)
        EXPECT_EQ(json_decoded(text), repr) << text;
}

TEST(JsonTest, ContainersStringsAndEscapes)
{
    EXPECT_EQ(json_decoded(R"({"b": [true, false, null], "a": "x\u00e9\ud83d\ude00\n"})"),
              "(b: (true, false, none), a: \"x\xc3\xa9\xf0\x9f\x98\x80\\n\")");
    EXPECT_EQ(json_decoded("{}"), "(:)");
    EXPECT_EQ(json_decoded("[]"), "()");
}

TEST(JsonTest, ErrorsCarryZeroBasedLineAndCharacterColumn)
{
    // Columns count characters: in the second line of the list case é counts once, so the stray 2
    // is at column 5, where bytes would give 6. Input that ends early is reported at its end,
    // "tru" at column 3. A number out of range is reported at its start, but "01" at the second
    // digit.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "error: failed to parse JSON (EOF while parsing a value) @0:0"},
        {"tru", "error: failed to parse JSON (EOF while parsing a value) @0:3"},
        {"trux", "error: failed to parse JSON (expected ident) @0:3"},
        {"?", "error: failed to parse JSON (expected value) @0:0"},
        {"{\"a\":1}x", "error: failed to parse JSON (trailing characters) @0:7"},
        {"[1,\n \"\xc3\xa9\" 2]", "error: failed to parse JSON (expected `,` or `]`) @1:5"},
        {"[1,]", "error: failed to parse JSON (trailing comma) @0:3"},
        {"{1:2}", "error: failed to parse JSON (key must be a string) @0:1"},
        {"{\"a\" 2}", "error: failed to parse JSON (expected `:`) @0:5"},
        {"[1, 2", "error: failed to parse JSON (EOF while parsing a list) @0:5"},
        {"\"a\\q\"", "error: failed to parse JSON (invalid escape) @0:3"},
        {"01", "error: failed to parse JSON (invalid number) @0:1"},
        {"1e999", "error: failed to parse JSON (number out of range) @0:0"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(json_decoded(text), message) << text;
}

TEST(JsonTest, NestingLimit)
{
    // One level below the limit is the deepest nesting that passes; the limit itself is refused.
    // The CBOR reader differs, as it still accepts its own limit.
    std::string ok = std::string(json_depth_limit - 1, '[') + std::string(json_depth_limit - 1, ']');
    EXPECT_TRUE(json_decode(data_of(ok)).has_value());
    std::string deep = std::string(json_depth_limit, '[') + std::string(json_depth_limit, ']');
    // Column 127 is the 128th opening bracket, counted from zero.
    EXPECT_EQ(json_decoded(deep), "error: failed to parse JSON (recursion limit exceeded) @0:127");
    // A hostile document far deeper than the limit fails the same way, without recursing.
    EXPECT_FALSE(json_decode(data_of(std::string(1'000'000, '['))).has_value());
}

TEST(JsonTest, Writing)
{
    Dictionary dict;
    dict.insert(Str("a"), Value(1));
    // The result is dereferenced without a check here and below, so these tests rely on the
    // encoding succeeding.
    EXPECT_EQ(*json_encode(Value(dict), true), "{\n  \"a\": 1\n}");
    EXPECT_EQ(*json_encode(Value(dict), false), "{\"a\":1}");
    // JSON has no spelling for NaN or the infinities, so they are written as null and cannot be
    // told from none when read back.
    EXPECT_EQ(*json_encode(Value(std::nan("")), false), "null");
    EXPECT_EQ(*json_encode(Value(-INFINITY), false), "null");
    EXPECT_EQ(*json_encode(Value(0.1), false), "0.1");
    const std::uint8_t three[] = {1, 2, 3};
    // Bytes are written as their repr, which gives the length but not the content, so the data
    // cannot be recovered from the JSON.
    EXPECT_EQ(*json_encode(Value(Bytes::copy_of(three)), false), "\"bytes(3)\"");
    EXPECT_EQ(*json_encode(Value(layout::Ratio{0.5}), false), "\"50%\"");

    Dictionary order;
    // z goes in before a so that a writer that sorted its keys would fail the comparison below.
    order.insert(Str("z"), Value(1));
    order.insert(Str("a"), Value(Str("x")));
    Array items;
    items.push(Value(order));
    items.push(Value());
    std::string text = *json_encode(Value(items), false);
    EXPECT_EQ(text, "[{\"z\":1,\"a\":\"x\"},null]");
    // Reads the written text back and checks that order, nesting and none come through unchanged.
    EXPECT_EQ(foundations::value_repr(*json_decode(data_of(text))), "((z: 1, a: \"x\"), none)");
}

} // namespace
} // namespace tessary::loading
