// bidi_test.cpp - the levels of a paragraph and the visual order of its ranges.
#include "tessary/layout/inline/bidi.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessary::layout::inline_ {
namespace {

// One digit per character: its level; "-" when the paragraph needs no reordering.
std::string levels_of(std::string_view text, Direction dir)
{
    const Utf16Text units(text);
    const auto info = resolve_bidi(text, units, dir);
    EXPECT_TRUE(info.has_value());
    if (!info->has_value())
        return "-";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            out += static_cast<char>('0' + (**info).levels[i]);
    return out;
}

TEST(Bidi, LevelsOfParagraphs)
{
    const struct {
        const char* text;
        Direction dir;
        const char* levels;
    } cases[] = {
        {"abc def", Direction::Ltr, "-"},
        {"", Direction::Rtl, "-"},
        {"ab \u05D0\u05D1", Direction::Ltr, "00011"},
        {"\u05D0\u05D1 \u05D2", Direction::Rtl, "-"},
        {"\u05D0 ab", Direction::Rtl, "1122"},
        // Numbers after right-to-left letters, and the space between them.
        {"a \u05D0\u05D1 12 b", Direction::Ltr, "001112200"},
        // A left-to-right word embedded right to left by collection's controls rises to
        // level 2, of the base parity: nothing to reorder.
        {"a \u202Bb\u202C", Direction::Ltr, "-"},
        // The opening control takes the level of the embedding it opens.
        {"a \u202B\u05D0\u202C", Direction::Ltr, "00110"},
        // An isolate keeps the inner text at its own level.
        {"\u05D0\u2066ab\u2069", Direction::Rtl, "11221"},
        // Without a right-to-left letter: Arabic numbers count as right to left for the
        // space between them, and an override turns left-to-right letters around.
        {"\u0661 \u0662", Direction::Ltr, "212"},
        {"a \u202Ebc\u202C", Direction::Ltr, "001110"},
        {"\u201Cab\u201D \u2014 c", Direction::Ltr, "-"},
        // Right to left starts at U+0590 (unassigned, but of the Hebrew block): the last
        // character before it, and all below, run left to right.
        {"\u00E9t\u00E9 \u03B1\u03B2 \u058F", Direction::Ltr, "-"},
        {"ab \u0590", Direction::Ltr, "0001"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(levels_of(t.text, t.dir), t.levels);
    }
}

TEST(Bidi, ParagraphsOfTheText)
{
    const std::string text = "\u05D0 a\u2029b";
    const Utf16Text units(text);
    const auto info = resolve_bidi(text, units, Direction::Ltr);
    ASSERT_TRUE(info.has_value() && info->has_value());
    const auto& paragraphs = (**info).paragraphs;
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].start, 0u);
    EXPECT_EQ(paragraphs[0].end, 7u);  // up to and with the separator
    EXPECT_EQ(paragraphs[1].end, text.size());
    EXPECT_EQ(paragraphs[0].level, 0);
    EXPECT_EQ(paragraphs[1].level, 0);
    EXPECT_EQ(&(**info).paragraph_at(8), &paragraphs[1]);
}

// The runs of a range in visual order, as their texts between bars.
TEST(Bidi, VisualRunsOfARange)
{
    const struct {
        const char* text;
        Direction dir;
        std::size_t start, end;  // end 0: the whole text
        const char* runs;
    } cases[] = {
        {"a \u05D0\u05D1 12 b", Direction::Ltr, 0, 0, "a |12|\u05D0\u05D1 | b"},
        // L1: the space at the end of the line goes to the paragraph level.
        {"a \u05D0\u05D1 ", Direction::Ltr, 0, 0, "a |\u05D0\u05D1| "},
        {"\u05D0 ab c", Direction::Rtl, 0, 0, "ab c|\u05D0 "},
        // A line cut inside the text: its own end is the line end.
        {"\u05D0\u05D1 \u05D2 x", Direction::Ltr, 0, 5, "\u05D0\u05D1| "},
        {"\u05D0\u05D1 \u05D2 x", Direction::Ltr, 5, 0, "\u05D2| x"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        const std::string_view text = t.text;
        const Utf16Text units(text);
        const auto info = resolve_bidi(text, units, t.dir);
        ASSERT_TRUE(info.has_value() && info->has_value());
        std::string out;
        for (const VisualRun& run : visual_runs(**info, text, t.start, t.end ? t.end : text.size()))
            out += (out.empty() ? "" : "|") + std::string(text.substr(run.start, run.end - run.start));
        EXPECT_EQ(out, t.runs);
    }
}

} // namespace
} // namespace tessary::layout::inline_
