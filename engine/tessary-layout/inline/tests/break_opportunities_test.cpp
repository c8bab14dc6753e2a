// break_opportunities_test.cpp - where the lines of a paragraph may end.
#include "tessary/layout/inline/break_opportunities.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tessary::layout::inline_ {

std::ostream& operator<<(std::ostream& out, const BreakOpportunity& o)
{
    static constexpr const char* kinds[] = {"Plain", "Required", "Hyphenation"};
    out << "{" << o.offset << ", " << kinds[static_cast<int>(o.kind)];
    if (o.kind == BreakKind::Hyphenation)
        out << ", " << int(o.chars_before) << ", " << int(o.chars_after);
    return out << "}";
}

namespace {

constexpr auto P = BreakKind::Plain;
constexpr auto R = BreakKind::Required;
constexpr auto H = BreakKind::Hyphenation;

// A text piece of the paragraph: [start, end) with its settings, or not text.
struct Piece {
    std::size_t start;
    std::size_t end;
    std::optional<PieceHyphenation> settings;
};

struct Paragraph {
    std::string text;
    std::optional<std::string> lang = "en";
    HyphenateMode hyphenate = HyphenateMode::Off;
    bool justify = false;
    std::vector<Piece> pieces;  // empty: all text in the paragraph's language
};

std::vector<BreakOpportunity> opportunities(const Paragraph& p)
{
    for (const char* file : {"hyph_de_DE.dic", "hyph_en_US.dic"})
        if (!std::filesystem::exists(std::string("/usr/share/hyphen/") + file))
            ADD_FAILURE() << file << " is missing: install the Debian packages hyphen-de and hyphen-en-us";
    const Utf16Text units(p.text);
    BreakParagraph paragraph{p.text, units, std::nullopt, p.hyphenate, p.justify, {}};
    if (p.lang)
        paragraph.lang = text::Lang::from_code(*p.lang);
    if (!p.pieces.empty())
        paragraph.piece_at = [&](std::size_t at) -> std::optional<PieceHyphenation> {
            for (const Piece& piece : p.pieces)
                if (at >= piece.start && at < piece.end)
                    return piece.settings;
            return std::nullopt;
        };
    std::vector<BreakOpportunity> out;
    auto done = enumerate_break_opportunities(paragraph, [&](BreakOpportunity o) { out.push_back(o); });
    EXPECT_TRUE(done.has_value());
    return out;
}

PieceHyphenation in(const char* code, std::optional<bool> hyphenate = std::nullopt)
{
    return {*text::Lang::from_code(code), hyphenate};
}

struct Case {
    const char* name;
    Paragraph paragraph;
    std::vector<BreakOpportunity> expected;
};

constexpr auto On = HyphenateMode::On;
constexpr auto PerPiece = HyphenateMode::PerPiece;

TEST(BreakOpportunities, Enumeration)
{
    const std::string letters30(30, 'a');
    const Case cases[] = {
        // Forced breaks and the end.
        {"line feed", {"a\nb"}, {{2, R}, {3, R}}},
        {"empty", {""}, {{0, R}}},
        {"carriage return and line feed", {"a\r\nb"}, {{3, R}, {4, R}}},
        {"line separator", {"a\u2028b"}, {{4, R}, {5, R}}},
        {"spaces", {"ab cd"}, {{3, P}, {5, R}}},

        // Links: the segmenter's positions inside are replaced by the link's own.
        {"link of letter runs", {"see https://ab.cd/ef x"},
         {{4, P}, {12, P}, {15, P}, {18, P}, {21, P}, {22, R}}},
        {"double slash and bracket", {"https://a//b(c)d"}, {{8, P}, {10, P}, {11, P}, {12, P}, {15, P}, {16, R}}},
        {"long piece breaks after every character", {"https://abcdefghijklmnopqrst/x"},
         {{8, P},  {9, P},  {10, P}, {11, P}, {12, P}, {13, P}, {14, P}, {15, P},
          {16, P}, {17, P}, {18, P}, {19, P}, {20, P}, {21, P}, {22, P}, {23, P},
          {24, P}, {25, P}, {26, P}, {27, P}, {28, P}, {29, P}, {30, R}}},
        {"last piece stays whole", {"www." + letters30}, {{4, P}, {34, R}}},
        {"links are not hyphenated", {"www.Silbentrennung", "de", On}, {{4, P}, {18, R}}},

        // Soft hyphen and word joiner.
        {"soft hyphen", {"Silben\u00ADtrennung", "de"}, {{8, P}, {16, R}}},
        {"soft hyphen, hyphenated", {"Silben\u00ADtrennung", "de", On}, {{8, P}, {12, H, 4, 4}, {16, R}}},
        {"word joiner", {"Silben\u2060trennung", "de", On}, {{17, R}}},
        {"no-break space", {"Silben\u00A0trennung", "de", On}, {{3, H, 3, 3}, {12, H, 4, 4}, {16, R}}},

        // Languages.
        {"German", {"Silbentrennung", "de", On}, {{3, H, 3, 11}, {6, H, 6, 8}, {10, H, 10, 4}, {14, R}}},
        {"three-letter code", {"Silbentrennung", "deu", On}, {{14, R}}},
        {"code without patterns", {"Silbentrennung", "zz", On}, {{14, R}}},
        {"diacritics", {"\u00DCbersetzung", "de", On}, {{5, H, 4, 7}, {8, H, 7, 4}, {12, R}}},
        {"digit", {"Silben1trennung", "de", On}, {{15, R}}},
        {"apostrophe", {"Silben'trennung", "de", On}, {{15, R}}},

        // Decided per piece: a piece that refuses, automatic pieces following justification,
        // and the language of each piece when the paragraph has none.
        {"piece refuses",
         {"Silbentrennung Silbentrennung", "de", PerPiece, false, {{0, 15, in("de", false)}, {15, 29, in("de", true)}}},
         {{15, P}, {18, H, 3, 11}, {21, H, 6, 8}, {25, H, 10, 4}, {29, R}}},
        {"automatic, justified",
         {"Silbentrennung", "de", PerPiece, true, {{0, 14, in("de")}}},
         {{3, H, 3, 11}, {6, H, 6, 8}, {10, H, 10, 4}, {14, R}}},
        {"automatic, not justified", {"Silbentrennung", "de", PerPiece, false, {{0, 14, in("de")}}}, {{14, R}}},
        {"language of the piece",
         {"Silbentrennung hyphenation", std::nullopt, On, false, {{0, 15, in("zz")}, {15, 26, in("en")}}},
         {{15, P}, {17, H, 2, 9}, {21, H, 6, 5}, {26, R}}},
        {"not a text piece", {"Silbentrennung", std::nullopt, On, false, {{0, 14, std::nullopt}}}, {{14, R}}},

        // Chinese and Japanese quotes follow the paragraph's language.
        {"quotes in Chinese", {"\u4E2D\u201C\u6587\u201D\u5B57", "zh"}, {{3, P}, {12, P}, {15, R}}},
        {"quotes in English", {"\u4E2D\u201C\u6587\u201D\u5B57", "en"}, {{15, R}}},
        {"Thai", {"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A", "th"}, {{18, P}, {30, R}}},
        {"small kana", {"\u3042\u3041\u3042", "ja"}, {{6, P}, {9, R}}},

        // A combining mark alone since the last opportunity stays with the object after it.
        {"mark before an object", {"x \u0301\uFFFC y"}, {{2, P}, {8, P}, {9, R}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opportunities(c.paragraph), c.expected);
    }
}

// The points of a stretch between two line breaks are kept for the next paragraph that has
// it: met again at another offset and in another language, each gives its own.
TEST(BreakOpportunities, StretchesMetAgainKeepTheirOffsetAndLanguage)
{
    for (int round = 0; round < 2; ++round) {
        const std::vector<BreakOpportunity> english = opportunities({"hyphenation", "en", On});
        EXPECT_EQ(english, (std::vector<BreakOpportunity>{{2, H, 2, 9}, {6, H, 6, 5}, {11, R}}));
        EXPECT_EQ(opportunities({"ab hyphenation", "en", On}),
                  (std::vector<BreakOpportunity>{{3, P}, {5, H, 2, 9}, {9, H, 6, 5}, {14, R}}));
        const std::vector<BreakOpportunity> german = opportunities({"hyphenation", "de", On});
        EXPECT_NE(german, english);
        std::vector<BreakOpportunity> shifted{{3, P}};
        for (BreakOpportunity o : german) {
            o.offset += 3;
            shifted.push_back(o);
        }
        EXPECT_EQ(opportunities({"ab hyphenation", "de", On}), shifted);
    }
}

TEST(BreakOpportunities, SyllableEndingInAGlueCharacterIsNotUsed)
{
    // Called on words directly, since the enumeration never hands over a word with one. The
    // patterns split "exam<glue>ple" after "ex", "exam" and the glue character.
    for (const char* glue : {"\u00A0", "\u2060", "\u200D"}) {
        const std::string text = std::string("exam") + glue + "ple";
        SCOPED_TRACE(text);
        const Utf16Text units(text);
        const BreakParagraph paragraph{text, units, text::Lang::from_code("en"), HyphenateMode::On, false, {}};
        std::vector<BreakOpportunity> out;
        hyphenation_opportunities(paragraph, 0, text, [&](BreakOpportunity o) { out.push_back(o); });
        EXPECT_EQ(out, (std::vector<BreakOpportunity>{{2, H, 2, 6}, {4, H, 4, 4}}));
    }
}

TEST(BreakOpportunities, AMapOfAnotherTextIsAnInternalError)
{
    const Utf16Text units("ab");
    const BreakParagraph paragraph{"abc", units, std::nullopt, HyphenateMode::Off, false, {}};
    std::size_t calls = 0;
    auto done = enumerate_break_opportunities(paragraph, [&](BreakOpportunity) { ++calls; });
    ASSERT_FALSE(done.has_value());
    EXPECT_TRUE(done.error().message().view().starts_with("internal error: the break opportunities were given"));
    EXPECT_EQ(calls, 0u);
}

TEST(BreakOpportunities, CountsSaturate)
{
    const std::string word = "Silbentrennung" + std::string(300, 'a') + "Silbentrennung";
    const Utf16Text units(word);
    const BreakParagraph paragraph{word, units, text::Lang::from_code("de"), HyphenateMode::On, false, {}};
    std::vector<BreakOpportunity> out;
    hyphenation_opportunities(paragraph, 0, word, [&](BreakOpportunity o) { out.push_back(o); });
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().chars_after, 255);
    EXPECT_EQ(out.back().chars_before, 255);
}

} // namespace
} // namespace tessary::layout::inline_
