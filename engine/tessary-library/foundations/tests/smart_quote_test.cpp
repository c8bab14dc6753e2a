// The smart quote rule, driven over whole texts as the paragraph collection would.
#include "tessary/foundations/values/smart_quote.hpp"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <string>

namespace {

using namespace tessary::foundations;

// Markers in place of a language's quote characters, so that a closing single quote and
// an apostrophe can be told apart in the table.
constexpr QuoteSet markers{"[s", "s]", "[d", "d]"};

void append_utf8(std::string& out, char32_t c)
{
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(c));
    out.append(bytes, static_cast<std::size_t>(length));
}

// Every straight quote of the text replaced; the character before a quote is the one
// written before it in the input.
std::string replace_quotes(std::u32string_view text, QuoteStack& stack)
{
    std::string out;
    std::optional<char32_t> previous;
    for (char32_t c : text) {
        if (c == U'\'' || c == U'"')
            out += choose_smart_quote(stack, previous, markers, c == U'"');
        else
            append_utf8(out, c);
        previous = c;
    }
    return out;
}

std::string replace_quotes(std::u32string_view text)
{
    QuoteStack stack;
    return replace_quotes(text, stack);
}

TEST(SmartQuote, ChoiceTable)
{
    struct Case {
        std::u32string_view text;
        std::string expected;
    } cases[] = {
        // primes after numbers, unless a quote of the same kind is open
        {U"5' 7\"", "5\u2032 7\u2033"},
        {U"\"5' long\"", "[d5\u2032 longd]"},
        {U"\"size 5\"", "[dsize 5d]"},
        {U"2\u00b2'", "2\u00b2\u2032"},
        {U"\u0663'", "\u0663\u2032"},
        // apostrophes after letters, unless a single quote is open
        {U"don't", "don\u2019t"},
        {U"\"don't\"", "[ddon\u2019td]"},
        {U"'don't", "[sdons]t"},
        {U"caf\u00e9's", "caf\u00e9\u2019s"},
        {U"\ufffc's", "\ufffc\u2019s"},
        // opening at the start, after spaces and after opening brackets
        {U"'a' \"b\"", "[sas] [dbd]"},
        {U"\"a (\"b\")\"", "[da ([dbd])d]"},
        {U"\"a\u00a0\"", "[da\u00a0[d"},
        {U"\"a\u3000\"", "[da\u3000[d"},
        {U"\"a\u2028\"", "[da\u2028[d"},
        // nesting of the two kinds
        {U"'x \"y\" z'", "[sx [dyd] zs]"},
        {U"'a \"b\"'", "[sa [dbd]s]"},
        {U"\"\"", "[dd]"},
        {U"\" \"", "[d [d"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (char32_t ch : c.text)
            append_utf8(shown, ch);
        EXPECT_EQ(replace_quotes(c.text), c.expected) << shown;
    }
}

TEST(SmartQuote, PrimesAndApostrophesLeaveTheStack)
{
    QuoteStack stack;
    EXPECT_EQ(replace_quotes(U"\"it's 5'", stack), "[dit\u2019s 5\u2032");
    EXPECT_EQ(stack.depth, 1);
    EXPECT_EQ(stack.kinds, 1u);
}

TEST(SmartQuote, DepthIsCappedAt32)
{
    QuoteStack stack;
    // 32 single quotes and then a double one, each after a space: all open.
    std::u32string text;
    for (int i = 0; i < 32; ++i)
        text += U" '";
    text += U" \"";
    std::string out = replace_quotes(text, stack);
    EXPECT_EQ(stack.depth, 32);
    EXPECT_EQ(stack.kinds, 0u);  // the 33rd, a double quote, was not recorded
    EXPECT_EQ(out.substr(out.size() - 2), "[d");

    // A double quote after a letter finds the 32nd, a single quote, innermost: it opens.
    EXPECT_EQ(choose_smart_quote(stack, U'x', markers, true), "[d");
    EXPECT_EQ(stack.depth, 32);
    // A single quote after a letter closes the 32nd.
    EXPECT_EQ(choose_smart_quote(stack, U'x', markers, false), "s]");
    EXPECT_EQ(stack.depth, 31);
}

TEST(SmartQuote, PopClearsTheBitsAboveTheDepth)
{
    QuoteStack stack;
    EXPECT_EQ(choose_smart_quote(stack, std::nullopt, markers, true), "[d");
    EXPECT_EQ(choose_smart_quote(stack, U' ', markers, true), "[d");  // nested after a space
    EXPECT_EQ(stack.kinds, 0b11u);
    EXPECT_EQ(choose_smart_quote(stack, U'a', markers, true), "d]");
    EXPECT_EQ(stack.kinds, 0b01u);
    EXPECT_EQ(choose_smart_quote(stack, U' ', markers, false), "[s");
    EXPECT_EQ(stack.kinds, 0b01u);
    EXPECT_EQ(stack.depth, 2);
}

} // namespace
