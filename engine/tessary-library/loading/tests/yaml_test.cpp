// yaml_test.cpp - YAML scalars, limits, error positions and the writer.
#include "tessary/foundations/values/repr.hpp"
#include "tessary/loading/formats.hpp"
#include "data_of.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tessary::loading {
namespace {


// Gives the repr or the bare message, without the position.
std::string yaml_decoded(std::string_view text)
{
    auto value = yaml_decode(data_of(text));
    return value ? foundations::value_repr(*value) : "error: " + value.error().message;
}

TEST(YamlTest, PlainScalarsResolveInOrder)
{
    // A plain scalar is tried as null, boolean and number before it is left a string, so "yes" and
    // the signed hexadecimal "-0x1" stay strings. 9223372036854775808 is one more than the largest
    // 64-bit signed integer and becomes a float instead of failing. Quotes or the !!str tag force
    // a string; an unknown tag is ignored.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"null", "none"}, {"~", "none"}, {"NULL", "none"}, {"", "none"},
        {"True", "true"}, {"false", "false"}, {"yes", "\"yes\""},
        {"42", "42"}, {"-0x1", "\"-0x1\""}, {"0x1F", "31"}, {"0o17", "15"},
        {"9223372036854775808", "9.223372036854776e18"},
        {"170141183460469231731687303715884105727", "1.7014118346046923e38"},
        {"1.5", "1.5"}, {"-.inf", "-float.inf"}, {".nan", "float.nan"}, {"1e3", "1000.0"},
        {"'42'", "\"42\""}, {"!!str 7", "\"7\""}, {"!custom 7", "7"}, {"hello world", "\"hello world\""},
    };
    for (const auto& [text, repr] : cases)
        EXPECT_EQ(yaml_decoded(text), repr) << text;
}

TEST(YamlTest, CollectionsAndAliases)
{
    // The alias yields an equal value of its own in the list, and the integer key 1 becomes the
    // string "1", since dictionary keys are strings.
    EXPECT_EQ(yaml_decoded("b: [1, two]\na:\n  - &x {k: v}\n  - *x\n1: one\n"),
              "(b: (1, \"two\"), a: ((k: \"v\"), (k: \"v\")), \"1\": \"one\")");
}

// Empty bytes may have no storage at all; the parser once aborted on that null input.
TEST(YamlTest, EmptyDataWithoutStorageIsNone)
{
    auto value = yaml_decode(Data{});
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(foundations::value_repr(*value), "none");
}

TEST(YamlTest, ErrorsArePlaced)
{
    auto value = yaml_decode(data_of("a: 1\nb: [1, 2\n"));
    ASSERT_FALSE(value.has_value());
    EXPECT_TRUE(value.error().message.starts_with("failed to parse YAML ("));
    ASSERT_TRUE(value.error().pos.line_col && value.error().pos.range);
    // Counted from zero, this is the place after the last newline: the bracket is still open
    // there, so the error appears only at the end of the text.
    EXPECT_EQ(value.error().pos.line_col->line, 2u);
    EXPECT_EQ(yaml_decoded("a: 1\n---\nb: 2\n"),
              "error: failed to parse YAML (deserializing from YAML containing more than one document is not "
              "supported)");
    EXPECT_EQ(yaml_decoded("a: *nope\n"), "error: failed to parse YAML (unknown anchor)");
}

TEST(YamlTest, DeepNestingFailsCleanly)
{
    // Flow brackets nest without any indentation; the block below nests by indenting each key one
    // space more than the last. Both ways must reach the same limit.
    std::string deep(100'000, '[');
    EXPECT_EQ(yaml_decoded(deep), "error: failed to parse YAML (recursion limit exceeded)");
    std::string block;
    for (std::size_t i = 0; i < yaml_depth_limit + 10; ++i)
        block += std::string(i, ' ') + "k:\n";
    EXPECT_EQ(yaml_decoded(block), "error: failed to parse YAML (recursion limit exceeded)");
}

// Nine levels of ten aliases each would repeat a billion nodes.
TEST(YamlTest, AliasBombFailsCleanly)
{
    // The list a holds ten items, b holds ten aliases of a and so a hundred, c a thousand, and so
    // on up to j. The nesting is shallow, so the depth limit does not catch this; the budget on
    // expansion has to.
    std::string doc = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char c = 'b'; c <= 'j'; ++c) {
        std::string prev(1, static_cast<char>(c - 1));
        doc += std::string(1, c) + ": &" + std::string(1, c) + " [";
        for (int i = 0; i < 10; ++i)
            doc += (i ? ", *" : "*") + prev;
        doc += "]\n";
    }
    EXPECT_EQ(yaml_decoded(doc), "error: failed to parse YAML (alias expansion budget exceeded)");
}

TEST(YamlTest, Writing)
{
    EXPECT_EQ(*yaml_encode(Value(std::nan(""))), ".nan\n");
    EXPECT_EQ(*yaml_encode(Value(-INFINITY)), "-.inf\n");
    Dictionary dict;
    // Written in quotes, because a bare true would be read back as a boolean. The key n is quoted
    // as well, since YAML 1.1 counts it as a boolean.
    dict.insert(Str("name"), Value(Str("true")));
    dict.insert(Str("n"), Value(2.0));
    Array list;
    list.push(Value(1));
    // Unlike in TOML, a none in an array can be written: it becomes null and is read back as none.
    list.push(Value());
    dict.insert(Str("list"), Value(list));
    dict.insert(Str("empty"), Value(Dictionary()));
    std::string text = *yaml_encode(Value(dict));
    EXPECT_EQ(text, "name: \"true\"\n\"n\": 2.0\nlist:\n- 1\n- null\nempty: {}\n");
    EXPECT_EQ(yaml_decoded(text), foundations::value_repr(Value(dict)));
}

} // namespace
} // namespace tessary::loading
