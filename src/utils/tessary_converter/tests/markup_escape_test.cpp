/*
 * Checks the functions that carry a writer's text and CSS values into generated markup. The two
 * escape functions accept any text and keep it from being read as syntax, one for running text and
 * one for string literals. The CSS readers instead give a value written anew or nothing at all, so
 * a value with code attached is refused as a whole.
 */
#include "folvane/utils/tessary_converter/css_values.hpp"
#include "folvane/utils/tessary_converter/markup_escape.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace folvane::utils::tessary_converter;

// Escapes depend on what follows. A "-" is escaped before another "-", a "?" or a digit, so "---"
// needs two backslashes and its last dash none; a "." is escaped when two more follow, so "...."
// gets two. List and heading marks count only at the start of a line, leading blanks allowed: in "
// 1984. Then 1985. " just the first dot is escaped. A carriage return with its line feed becomes
// one blank, not two.
TEST(EscapeMarkup, PutsABackslashBeforeEveryActiveCharacter)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a [b] #c", "a \\[b\\] \\#c"},
        {"\\ @ # [ ] $ < >", "\\\\ \\@ \\# \\[ \\] \\$ \\< \\>"},
        {"5 * 3 _x_ `y` ~z", "5 \\* 3 \\_x\\_ \\`y\\` \\~z"},
        {"*/ // /* a/b", "\\*\\/ \\/\\/ \\/\\* a\\/b"},
        {"http://a.b/(x", "http:\\/\\/a.b\\/(x"},
        // shorthands: "--", "---", "-?", "-" before a digit, "..."
        {"a--b, c---d, e-?f, g -5, h...", "a\\--b, c\\-\\--d, e\\-?f, g \\-5, h\\..."},
        {"....", "\\.\\..."},
        // a "-" in a word or before a blank stays
        {"well-known x - y", "well-known x - y"},
        // line-start forms, also after blanks; the same marks later in the text stay
        {"= a = b", "\\= a = b"},
        {"- a - b", "\\- a - b"},
        {"+ a + b", "\\+ a + b"},
        {"  1984. Then 1985. ", "  1984\\. Then 1985. "},
        {"1984", "1984"},
        // line breaks become blanks; a break before a line-start form does not hide it
        {"a\nb\r\nc\rd", "a b c d"},
        {"\n- x", " \\- x"},
        {"a\u2028b\u2029c\u0085d", "a b c d"},
        // quotes are the language's quotes: kept
        {"\"it's\"", "\"it's\""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escape_markup(c.text), c.expected) << c.text;
}

// Inside quotes only the backslash, the quote and line breaks matter, so "#[]*" passes unchanged.
// The line separator U+2028 has no short escape and is written by its code point.
TEST(EscapeMarkupString, KeepsALiteralOnOneLine)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Georgia", "Georgia"},
        {"a\\b \"c\"", "a\\\\b \\\"c\\\""},
        {"line\nfeed\r", "line\\nfeed\\r"},
        {"a\u2028b", "a\\u{2028}b"},
        {"#[]*", "#[]*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escape_markup_string(c.text), c.expected) << c.text;
}

// Pixels become points at three quarters, so 15px is 11.25pt; rem keeps its number as em, and a
// bare number is taken as points. Percentages and vh give 1em whatever their number, even with
// none, whereas "rem" or "px" without a number gives nothing. Numbers that are not finite are
// refused, including 1e999, which overflows a double.
TEST(CssLengthToMarkup, ReadsEveryFormOrNothing)
{
    const struct {
        const char* css;
        std::optional<std::string> expected;
    } cases[] = {
        {"2rem", "2em"},
        {" 1.50rem ", "1.50em"}, // a plain decimal keeps its digits
        {"1e1rem", "10em"},      // any other is written anew
        {"rem", std::nullopt},
        {"%", "1em"},
        {"50%", "1em"},
        {"16px", "12pt"},
        {"15px", "11.25pt"},
        {"15 px", "11.25pt"},
        {"px", std::nullopt},
        {"10vh", "1em"},
        {"1.5em", "1.5em"},
        {"12pt", "12pt"},
        {"12 pt", "12pt"},
        {"1in", "1in"},
        {"2.54cm", "2.54cm"},
        {"25mm", "25mm"},
        {"14", "14pt"},
        {"+14", "14pt"},
        {"-3", "-3pt"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"large", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"12.pt", "12pt"}, // "12." would read as a field access before the unit
        // a value that ends in a unit but is code
        {"x); #panic(\"a\") //pt", std::nullopt},
        {"1) + 2em", std::nullopt},
    };
    // Both sides may be empty, and two empty optionals compare equal, so one loop serves accepted
    // and refused values alike.
    for (const auto& c : cases)
        EXPECT_EQ(css_length_to_markup(c.css), c.expected) << c.css;
}

// The result is a multiple of the font size: 150% is divided by 100 to give 1.5, and rem and em
// keep their number. A length in pixels gives no factor.
TEST(ParseCssLineHeight, GivesAFactorOrNothing)
{
    const struct {
        const char* css;
        std::optional<double> expected;
    } cases[] = {
        {"1.5", 1.5},      {"150%", 1.5},         {" 150 % ", 1.5},        {"1.5rem", 1.5}, {"2em", 2.0},
        {"24px", std::nullopt}, {"", std::nullopt}, {"normal", std::nullopt}, {"rem", std::nullopt},
        {"%", std::nullopt},   {"inf", std::nullopt}, {"1.5; x", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto factor = parse_css_line_height(c.css);
        // Once presence is known to agree, testing the factor alone is enough to read both values
        // below.
        ASSERT_EQ(factor.has_value(), c.expected.has_value()) << c.css;
        if (factor)
            EXPECT_NEAR(*factor, *c.expected, 1e-12) << c.css;
    }
}

// Short hex forms double each digit, so #abc becomes #aabbcc. Channels are clamped to 0 to 255 and
// rounded: 300, -4 and 12.4 become ff, 00 and 0c. An alpha of 0.5 is 127.5, rounded to 128 and
// written 80, while a full alpha is left out. Names match in any case, but keywords that stand for
// no fixed colour, such as inherit, give nothing.
TEST(CssColorToMarkup, WritesAnRgbOfHexDigitsOrNothing)
{
    const struct {
        const char* css;
        std::optional<std::string> expected;
    } cases[] = {
        {"#958DF1", "rgb(\"#958DF1\")"},
        {"#ffc07880", "rgb(\"#ffc07880\")"},
        {"#abc", "rgb(\"#aabbcc\")"},
        {"#abcd", "rgb(\"#aabbccdd\")"},
        {" #fff ", "rgb(\"#ffffff\")"},
        {"#12345", std::nullopt},
        {"#ggg", std::nullopt},
        {"#fff\")[#panic()]", std::nullopt},
        {"rgb(31, 41, 55)", "rgb(\"#1f2937\")"},
        {"RGB(31 41 55)", "rgb(\"#1f2937\")"},
        {"rgba(255, 0, 0, 0.5)", "rgb(\"#ff000080\")"},
        {"rgba(255, 0, 0, 1)", "rgb(\"#ff0000\")"},
        {"rgb(0 0 0 / 50%)", "rgb(\"#00000080\")"},
        {"rgb(100%, 50%, 0%)", "rgb(\"#ff8000\")"},
        {"rgb(300, -4, 12.4)", "rgb(\"#ff000c\")"}, // clamped and rounded
        {"rgb(1, 2)", std::nullopt},
        {"rgb(1, 2, x)", std::nullopt},
        {"red); #panic(", std::nullopt},
        {"red", "rgb(\"#ff0000\")"},
        {"RebeccaPurple", "rgb(\"#663399\")"},
        {"grey", "rgb(\"#808080\")"},
        {"inherit", std::nullopt},
        {"transparent", std::nullopt},
        {"currentColor", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(css_color_to_markup(c.css), c.expected) << c.css;
}
