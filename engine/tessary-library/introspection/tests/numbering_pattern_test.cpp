// Numbering patterns: parsing (failures and pieces), the text form, application to
// several numbers, trimmed patterns and one level for list markers.
#include "tessary/introspection/numbering_pattern.hpp"

#include "tessary/foundations/values/symbol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessary::model;
using tessary::foundations::Str;
using tessary::foundations::Value;
using K = CountingKind;

NumberingPattern parse(std::string_view text)
{
    auto parsed = parse_numbering_pattern(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(NumberingPattern{});
}

// The pieces as "prefix|Kind" lines, then the suffix.
std::string pieces_of(const NumberingPattern& pattern)
{
    std::string out;
    for (const NumberingPiece& piece : pattern.pieces)
        out += "[" + piece.prefix.str() + "|" + std::string(counting_kind_name(piece.kind)) + "]";
    return out + "[" + pattern.suffix.str() + "]";
}

std::string numbering_pattern_apply(std::string_view pattern, std::vector<std::uint64_t> numbers, bool trimmed = false)
{
    NumberingPattern p = parse(pattern);
    if (trimmed)
        p = numbering_pattern_trimmed(p);
    return numbering_pattern_apply(p, numbers).str();
}

TEST(NumberingPattern, ParsesPieces)
{
    struct Case {
        std::string_view text;
        std::string pieces;
    } cases[] = {
        {"1", "[|Arabic][]"},
        {"1.a.i", "[|Arabic][.|LowerLatin][.|LowerRoman][]"},
        {"(1)", "[(|Arabic][)]"},
        {"Step 1:", "[Step |Arabic][:]"},
        {"1.a)", "[|Arabic][.|LowerLatin][)]"},
        // Letters inside words are counting symbols too.
        {"Chapter 1", "[Ch|LowerLatin][pter |Arabic][]"},
        {"A-1", "[|UpperLatin][-|Arabic][]"},
        {"第一章", "[第|LowerSimplifiedChinese][章]"},
        {"壹、", "[|UpperSimplifiedChinese][、]"},
        // Kana other than the four symbols are ordinary text.
        {"かあ", "[か|HiraganaAiueo][]"},
        {"*", "[|Symbol][]"},
        {"α.Α", "[|LowerGreek][.|UpperGreek][]"},
        {"[א]", "[[|Hebrew][]]"},
        {"①⓵", "[|CircledNumber][|DoubleCircledNumber][]"},
        {"١/۱/१/১/ক", "[|EasternArabic][/|EasternArabicPersian][/|DevanagariNumber][/|BengaliNumber][/|BengaliLetter][]"},
        {"ㄱ가アイあい", "[|KoreanJamo][|KoreanSyllable][|KatakanaAiueo][|KatakanaIroha][|HiraganaAiueo][|HiraganaIroha][]"},
        {"I – 1", "[|UpperRoman][ – |Arabic][]"},
        {"2b1B", "[2b|Arabic][B]"},
    };
    for (const auto& c : cases) {
        NumberingPattern pattern = parse(c.text);
        EXPECT_EQ(pieces_of(pattern), c.pieces) << c.text;
        EXPECT_FALSE(pattern.trimmed) << c.text;
    }
}

TEST(NumberingPattern, TextWithoutCountingSymbolsFails)
{
    for (std::string_view text : {"", "Step", "2", "b.B", "か", "§ ‖", "v"}) {
        auto parsed = parse_numbering_pattern(text);
        ASSERT_FALSE(parsed.has_value()) << text;
        EXPECT_EQ(parsed.error(), "invalid numbering pattern") << text;
    }
}

TEST(NumberingPattern, TextForm)
{
    for (std::string_view text : {"1", "1.a)", "(1)", "Step 1:", "Chapter 1", "①⓵", "一.壹"})
        EXPECT_EQ(numbering_pattern_text(parse(text)), text);
    EXPECT_EQ(numbering_pattern_text(numbering_pattern_trimmed(parse("(1.a)"))), "(1.a)");
    // The traditional kinds have no character of their own.
    NumberingPattern traditional{{{"", K::LowerTraditionalChinese}, {".", K::UpperTraditionalChinese}}, "", false};
    EXPECT_EQ(numbering_pattern_text(traditional), "一.壹");
    NumberingPattern built{{{"", K::Arabic}, {".", K::LowerLatin}}, ")", false};
    EXPECT_EQ(numbering_pattern_text(built), "1.a)");
}

TEST(NumberingPattern, AppliesToSeveralNumbers)
{
    struct Case {
        std::string_view pattern;
        std::vector<std::uint64_t> numbers;
        std::string expected;
    } cases[] = {
        {"1.1)", {1, 2, 3}, "1.2.3)"},
        // An empty last prefix: the suffix separates the extra numbers.
        {"1.", {1, 2, 3}, "1.2.3."},
        {"1)", {1, 2}, "1)2)"},
        {"1.a.i", {1, 2}, "1.b"},
        // Fewer numbers than pieces still end with the suffix.
        {"(1.a)", {1}, "(1)"},
        {"I – 1", {12, 2}, "XII – 2"},
        {"1.1", {2, 3}, "2.3"},
        {"1.1", {2, 3, 4}, "2.3.4"},
        {"(a)", {1}, "(a)"},
        {"Chapter 1", {2, 3}, "Chbpter 3"},
        {"A-1", {0, 0}, "--0"},
        {"*", {7}, "**"},
        {"1.", {}, "."},
        {"(1)", {}, ")"},
        {"第一章", {12}, "第十二章"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbering_pattern_apply(c.pattern, c.numbers), c.expected) << c.pattern;
}

TEST(NumberingPattern, TrimmedDropsFirstPrefixAndSuffixOnly)
{
    struct Case {
        std::string_view pattern;
        std::vector<std::uint64_t> numbers;
        std::string expected;
    } cases[] = {
        {"(1.a)", {1, 2}, "1.b"},
        {"(a)", {1}, "a"},
        {"Step 1:", {4}, "4"},
        {"(1.a.i)", {1, 2, 3}, "1.b.iii"},
        // Extra numbers still take the inner prefix, or the suffix when it is empty.
        {"(1.a)", {1, 2, 3}, "1.b.c"},
        {"1)", {1, 2}, "1)2"},
        {"(1)", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbering_pattern_apply(c.pattern, c.numbers, true), c.expected) << c.pattern;
}

TEST(NumberingPattern, OneLevel)
{
    struct Case {
        std::string_view pattern;
        std::size_t k;
        std::uint64_t n;
        std::string expected;
    } cases[] = {
        {"1.a.i", 1, 3, "c"},
        {"1.a.i", 0, 3, "3"},
        {"1.a.i", 2, 4, "iv"},
        {"1.a.i", 7, 4, "iv"},  // deeper levels take the last piece
        {"(1)", 2, 4, "(4)"},
        {"(a.i)", 1, 2, "(ii)"},  // only the first prefix, not the level's own
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbering_pattern_apply_kth(parse(c.pattern), c.k, c.n).str(), c.expected) << c.pattern << " " << c.k;
    // The trimmed flag is not consulted for one level.
    EXPECT_EQ(numbering_pattern_apply_kth(numbering_pattern_trimmed(parse("(1)")), 0, 5), "(5)");
}

TEST(NumberingPattern, HandBuiltPatternWithoutPieces)
{
    // Parsing never makes one, but a caller may: the numbers have nowhere to go.
    NumberingPattern empty{{}, ":", false};
    EXPECT_EQ(numbering_pattern_apply(empty, std::vector<std::uint64_t>{1, 2}), ":");
    EXPECT_EQ(numbering_pattern_apply_kth(empty, 0, 1), ":");
}

TEST(NumberingPattern, CastFromValues)
{
    using tessary::foundations::cast_value;
    auto from_str = cast_value<NumberingPattern>(Value("1.a"));
    ASSERT_TRUE(from_str.has_value());
    EXPECT_EQ(pieces_of(*from_str), "[|Arabic][.|LowerLatin][]");
    auto from_symbol = cast_value<NumberingPattern>(Value(tessary::foundations::Symbol::single("1.a")));
    ASSERT_TRUE(from_symbol.has_value());
    EXPECT_EQ(*from_symbol, *from_str);
    auto invalid = cast_value<NumberingPattern>(Value("Step"));
    ASSERT_FALSE(invalid.has_value());
    EXPECT_EQ(invalid.error().message(), "invalid numbering pattern");
    auto wrong = cast_value<NumberingPattern>(Value(3));
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error().message(), "expected string, found integer");
}

TEST(NumberingPattern, CopiesShareThePieces)
{
    NumberingPattern pattern = parse("1.a.i.I.α");
    NumberingPattern copy = pattern;  // stored in styles and fields: copying must stay cheap
    EXPECT_TRUE(copy.pieces.shares_buffer_with(pattern.pieces));
    NumberingPattern trimmed = numbering_pattern_trimmed(copy);
    EXPECT_TRUE(trimmed.pieces.shares_buffer_with(pattern.pieces));
    EXPECT_FALSE(pattern.trimmed);
}

} // namespace
