// toml_test.cpp - TOML reading in document order, datetimes, errors, and the none rules of writing.
#include "tessary/foundations/values/repr.hpp"
#include "tessary/loading/formats.hpp"

#include <gtest/gtest.h>

namespace tessary::loading {
namespace {

// Gives the value's repr or the error's message; the error position is left out, so tests of it
// call toml_decode directly.
std::string toml_decoded(std::string_view text)
{
    auto value = toml_decode(text);
    return value ? foundations::value_repr(*value) : "error: " + value.error().message;
}

TEST(TomlTest, ReadsInDocumentOrder)
{
    // Neither the top-level keys nor those of the inline table are in alphabetical order, so a
    // reader that sorted them would fail here.
    EXPECT_EQ(toml_decoded("zeta = 1\nalpha = \"a\"\n[table]\nb = [1.5, true]\na = { y = 1, x = 2 }\n"),
              "(\n  zeta: 1,\n  alpha: \"a\",\n  table: (b: (1.5, true), a: (y: 1, x: 2)),\n)");
}

TEST(TomlTest, ErrorsHaveAByteRange)
{
    auto value = toml_decode("a = 1\nb = = 2\n");
    ASSERT_FALSE(value.has_value());
    EXPECT_TRUE(value.error().message.starts_with("failed to parse TOML ("));
    ASSERT_TRUE(value.error().pos.range.has_value());
    // The first line takes bytes 0 to 5 with its newline, so b is byte 6, the valid equals sign
    // byte 8 and the unexpected second one byte 10.
    EXPECT_EQ(value.error().pos.range->start, 10u);
}

// Header parts and dotted keys nest values as deeply as brackets; past the limit the
// text is refused instead of overflowing the parser's stack.
TEST(TomlTest, NestingIsBounded)
{
    // Builds one table header of the given number of parts: header(3) is "[a.a.a]" followed by x =
    // 1.
    auto header = [](std::size_t parts) {
        std::string text = "[a";
        for (std::size_t i = 1; i < parts; ++i)
            text += ".a";
        return text + "]\nx = 1\n";
    };
    const std::string refused = "failed to parse TOML (exceeded maximum nested value depth of 256)";
    EXPECT_EQ(toml_decoded(header(300000)), "error: " + refused);
    std::string dotted = "a";
    for (int i = 0; i < 1000; ++i)
        dotted += ".b";
    EXPECT_EQ(toml_decoded(dotted + " = 1\n"), "error: " + refused);
    // Just under the limit the text must still be read, so the guard cannot simply refuse long
    // headers.
    EXPECT_FALSE(toml_decoded(header(255)).starts_with("error"));
}

TEST(TomlTest, NoneRulesOfWriting)
{
    Dictionary dict;
    dict.insert(Str("a"), Value());
    dict.insert(Str("b"), Value(1));
    // A none entry of a dictionary is left out together with its key, while a none inside an
    // array, even a nested one, fails the whole encoding.
    EXPECT_EQ(*toml_encode(dict, true), "b = 1\n");

    Array with_none;
    with_none.push(Value());
    Dictionary nested;
    nested.insert(Str("list"), Value(with_none));
    EXPECT_EQ(toml_encode(nested, true).error(), "unsupported None value");
}

TEST(TomlTest, WritingRoundTrips)
{
    Dictionary inner;
    inner.insert(Str("x y"), Value(Str("q\"uote\n")));
    inner.insert(Str("n"), Value(2.0));
    Dictionary row;
    row.insert(Str("id"), Value(1));
    Array rows;
    rows.push(Value(row));
    rows.push(Value(row));
    Dictionary dict;
    dict.insert(Str("title"), Value(Str("T")));
    dict.insert(Str("inner"), Value(inner));
    dict.insert(Str("rows"), Value(rows));
    // Inserted last but written second: after the [inner] header the key would belong to that
    // table. This is why the text read back has another order than dict.
    dict.insert(Str("after"), Value(false));
    std::string text = *toml_encode(dict, true);
    EXPECT_EQ(text, "title = \"T\"\nafter = false\n\n[inner]\n\"x y\" = \"q\\\"uote\\n\"\nn = 2.0\n\n[[rows]]\nid = "
                    "1\n\n[[rows]]\nid = 1\n");
    // Simple entries come before the tables, as TOML needs.
    EXPECT_EQ(toml_decoded(text), "(\n  title: \"T\",\n  after: false,\n  inner: (\"x y\": \"q\\\"uote\\n\", n: 2.0),\n  "
                             "rows: ((id: 1), (id: 1)),\n)");
    // Without the pretty flag only the blank lines before the headers go; the order and the
    // quoting stay the same.
    EXPECT_EQ(*toml_encode(dict, false), "title = \"T\"\nafter = false\n[inner]\n\"x y\" = \"q\\\"uote\\n\"\nn = "
                                         "2.0\n[[rows]]\nid = 1\n[[rows]]\nid = 1\n");
}

} // namespace
} // namespace tessary::loading
