// raw_shaping_test.cpp - text shaped a word at a time from kept shapes gives the glyphs of
// the text shaped whole, in fonts that kern with the space (Liberation Serif: "A ", " T")
// and in fonts that do not.
#include "raw_shaping.hpp"

#include "font_file.hpp"
#include "word_hash.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::layout::inline_ {
namespace {

struct Face {
    const char* path;
    const char* package;
};

const Face faces[] = {
    {TESSARY_FONTS_DIR "/CrimsonPro-400-normal.ttf", "the build's fonts (target tessary_fonts)"},
    {TESSARY_FONTS_DIR "/CrimsonPro-400-italic.ttf", "the build's fonts (target tessary_fonts)"},
    {TESSARY_FONTS_DIR "/EBGaramond-400-normal.ttf", "the build's fonts (target tessary_fonts)"},
    {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", "fonts-ebgaramond"},
    {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", "fonts-liberation2"},
    {libertine, "fonts-linuxlibertine"},
    {dejavu_sans, "fonts-dejavu-core"},
};

// Texts whose words kern with the spaces around them, join into ligatures, carry marks,
// hold other spaces, or have no script of their own.
const char* const texts[] = {
    "The river walked slowly under a grey morning, and she never looked back.",
    "To Tav, \"Yes,\" AVA said. \xE2\x80\x9CWell\xE2\x80\x9D \xE2\x80\x94 T. Y. W. V. A. L\xE2\x80\x99 f. r. y, v, w.",
    "office affluent ffi fl final shuffle 1st 2nd 10,000 3.14 (see p. 12) [sic] {x}",
    "caf\xC3\xA9 cafe\xCC\x81 e\xCC\x81t\xC3\xA9 \xCC\x81mark na\xC3\xAFve",
    "no\xC2\xA0" "break thin\xE2\x80\x89space zero\xE2\x80\x8Bwidth soft\xC2\xADhyphen two  spaces end ",
    " leading space and a tab\there",
    "123 456 -- ... !!! ???",
    "A",
    "",
};

std::string shown(const RawGlyphs& glyphs)
{
    std::string out;
    for (const RawGlyph& g : glyphs)
        out += std::to_string(g.codepoint) + "@" + std::to_string(g.cluster) + "+" + std::to_string(g.x_advance) +
               (g.x_offset != 0 || g.y_offset != 0 ? "~" + std::to_string(g.x_offset) + "," + std::to_string(g.y_offset)
                                                   : "") +
               (g.unsafe_to_break ? "!" : "") + " ";
    return out;
}

// Shaping takes ASCII on short roads that rest on what the character tables say of it: no
// ASCII character is default-ignorable, and its letters are Latin and the rest Common.
TEST(RawShaping, AsciiIsTakenAsTheCharacterTablesHaveIt)
{
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (char32_t c = 0; c < 0x80; ++c) {
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        EXPECT_EQ(hb_unicode_script(unicode, c), letter ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON) << std::uint32_t{c};
        EXPECT_FALSE(text::is_default_ignorable(c)) << std::uint32_t{c};
    }
}

// The kept words are found by comparing words in loads of fixed size: every length up to
// past two loads, with the words alike and differing at each byte (the first, those that
// two loads overlap, the last), and words of other lengths that begin alike.
TEST(RawShaping, KeptWordsAreComparedByteForByte)
{
    const WordEqual equal;
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    for (std::size_t n = 0; n <= 20; ++n) {
        const std::string word = letters.substr(0, n);
        EXPECT_TRUE(equal(word, std::string(word))) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = word;
            other[at] = 'Z';
            EXPECT_FALSE(equal(word, other)) << n << " at " << at;
        }
        EXPECT_FALSE(equal(word, letters.substr(0, n + 1))) << n;
    }
}

TEST(RawShaping, WordsShapedApartGiveTheWholeTextsGlyphs)
{
    const hb_language_t english = hb_language_from_string("en", -1);
    const std::vector<text::ShapingFeature> kerning_off{{HB_TAG('k', 'e', 'r', 'n'), 0, 0, 0xFFFFFFFF}};
    const std::vector<text::ShapingFeature> ranged{{HB_TAG('l', 'i', 'g', 'a'), 0, 2, 9}};
    int by_words = 0;
    for (const Face& face : faces) {
        const std::optional<text::Font> font = load_font_file(face.path, face.package);
        if (!font)
            continue;
        for (const auto& features : {std::vector<text::ShapingFeature>{}, kerning_off, ranged}) {
            by_words += shapes_word_by_word(*font, HB_SCRIPT_LATIN, english, features) ? 1 : 0;
            // Twice: the words shaped the first time, then taken from their kept shapes.
            for (int round = 0; round < 2; ++round)
                for (const char* text : texts)
                    for (const hb_script_t script : {HB_SCRIPT_INVALID, HB_SCRIPT_LATIN})
                        EXPECT_EQ(shown(shape_raw(*font, text, Direction::Ltr, script, english, features)),
                                  shown(shape_raw_whole(*font, text, Direction::Ltr, script, english, features)))
                            << face.path << " (" << features.size() << " features): \"" << text << "\"";
        }
    }
    // The fonts of the program's books are shaped word by word, or nothing here tries it.
    EXPECT_GE(by_words, 4);
}

// The pieces kept_words gives (words, spaces, a word with the one space after it) join into
// the glyphs of the text shaped whole: each piece's glyphs, made here of its raw glyphs as
// they are, moved on to where the piece starts. A language of this test's own keeps other
// tests' glyphs out of the pieces.
TEST(RawShaping, KeptPiecesJoinIntoTheWholeTextsGlyphs)
{
    const hb_language_t language = hb_language_from_string("x-kept-pieces", -1);
    const auto make = [](std::string_view, const RawGlyphs& raw, WordGlyphs& out) {
        for (const RawGlyph& g : raw) {
            PositionedGlyph& made = out.glyphs.emplace_back();
            made.glyph_index = static_cast<std::uint16_t>(g.codepoint);
            made.cluster_start = g.cluster;
            made.advance = g.x_advance;
            made.offset_x = g.x_offset;
            made.offset_y = g.y_offset;
            made.break_safe_before = !g.unsafe_to_break;
        }
        return true;
    };
    int joined = 0;
    std::vector<KeptWord> words;
    for (const Face& face : faces) {
        const std::optional<text::Font> font = load_font_file(face.path, face.package);
        if (!font)
            continue;
        for (int round = 0; round < 2; ++round)
            for (const char* text : texts)
                for (const hb_script_t script : {HB_SCRIPT_INVALID, HB_SCRIPT_LATIN}) {
                    if (!kept_words(*font, text, Direction::Ltr, script, language, {}, make, words))
                        continue;
                    ++joined;
                    RawGlyphs glyphs;
                    for (const KeptWord& word : words)
                        for (const PositionedGlyph& g : word.glyphs->glyphs)
                            glyphs.push_back({g.glyph_index, static_cast<std::uint32_t>(g.cluster_start) + word.start,
                                              static_cast<std::int32_t>(g.advance), static_cast<std::int32_t>(g.offset_x),
                                              static_cast<std::int32_t>(g.offset_y), !g.break_safe_before});
                    EXPECT_EQ(shown(glyphs), shown(shape_raw_whole(*font, text, Direction::Ltr, script, language, {})))
                        << face.path << ": \"" << text << "\"";
                }
    }
    EXPECT_GE(joined, 20);
}

// A word met alone first (a heading's word, a part of a word cut at a line's end) is kept
// without being shaped between spaces; a text that holds it later must still find out
// whether it may be cut there. The words met alone kern with the space in Liberation Serif,
// the words around them do not, so that the text is cut unless the word's own check stops
// it. A language of this test's own gives the words a setting no other test has filled.
TEST(RawShaping, AWordMetAloneIsTriedBetweenSpacesWhenATextHoldsIt)
{
    const hb_language_t language = hb_language_from_string("x-met-alone", -1);
    const struct {
        const char* alone;
        const char* text;
    } cases[] = {
        {"A", "see A is"},
        {"T", "so T is"},
        {"AVA", "said AVA once"},
        {"Yes,", "she Yes, said"},
        {"river", "the river walked"},
    };
    const std::vector<text::ShapingFeature> no_features;
    for (const Face& face : faces) {
        const std::optional<text::Font> font = load_font_file(face.path, face.package);
        if (!font)
            continue;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(face.path) + ": \"" + c.text + "\"");
            EXPECT_EQ(shown(shape_raw(*font, c.alone, Direction::Ltr, HB_SCRIPT_LATIN, language, no_features)),
                      shown(shape_raw_whole(*font, c.alone, Direction::Ltr, HB_SCRIPT_LATIN, language, no_features)));
            EXPECT_EQ(shown(shape_raw(*font, c.text, Direction::Ltr, HB_SCRIPT_LATIN, language, no_features)),
                      shown(shape_raw_whole(*font, c.text, Direction::Ltr, HB_SCRIPT_LATIN, language, no_features)));
        }
    }
}

// Words whose ends kern with the space in some fonts ("d" and "l" with a caron before it),
// start with a mark or another character that joins the space's cluster, join into
// ligatures, or hold no script.
const char* const framed_words[] = {
    "river", "walked", "slowly", "under", "grey", "morning,", "she", "never", "looked", "back.",
    "A", "T", "V", "W", "Y", "AVA", "Yes,", "To", "Tav,", "L\xE2\x80\x99", "f.", "r.", "y,", "v,", "w.",
    "\xE2\x80\x9CWell\xE2\x80\x9D", "\xE2\x80\x94", "\xE2\x80\x98quoted\xE2\x80\x99", "(see", "p.", "[sic]",
    "{x}", "office", "affluent", "shuffle", "1st", "10,000", "3.14", "...", "!!!", "???", "--",
    "caf\xC3\xA9", "cafe\xCC\x81", "\xCC\x81mark", "\xCC\x81", "\xE2\x80\x8Bx", "x\xE2\x80\x8B",
    "\xE2\x80\x8D", "\xC2\xAD" "a", "\xC2\xAB" "guillemets\xC2\xBB", "\xCE\xA9mega", "\xD0\x96\xD1\x83\xD0\xBA",
    "\xC2\xBD", "\xE2\x82\xAC" "5", "\xC2\xA7" "2", "\xE2\x86\x92", "\xEF\xBE\x9E", "\xF0\x9F\x87\xAB",
    "\xF0\x9F\x8F\xBB", "^", "`", "\xCB\x86", "na\xC4\x8F", "pa\xC4\xBE", "\xC4\x8F" "a", "\xC4\xBE" "a",
};

// Faces whose space kerns in their pair positionings (before "T", "Y", "W", after "f",
// "r", "L"), and one whose space kerns by a table of its own.
const char* const faces_kerning_the_space[] = {
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RZI.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RZ.otf",
    "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_K.otf",
    "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
};

// Every face the build bundles, and those whose space kerns.
std::vector<std::string> framed_faces()
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(TESSARY_FONTS_DIR))
        if (entry.path().extension() == ".ttf" || entry.path().extension() == ".otf")
            paths.push_back(entry.path().string());
    std::ranges::sort(paths);
    EXPECT_FALSE(paths.empty()) << "no fonts in " << TESSARY_FONTS_DIR << " (target tessary_fonts)";
    paths.insert(paths.end(), std::begin(faces_kerning_the_space), std::end(faces_kerning_the_space));
    return paths;
}

// A word the font's lookups show to shape alike alone and between spaces does so when
// shaped between spaces; and the lookups tell it for plain words in the fonts whose space
// pairs with nothing, and for the words of a font whose space kerns that do not kern with it.
TEST(RawShaping, TheLookupsTellAWordApartOnlyWhereShapingBetweenSpacesDoes)
{
    const hb_language_t english = hb_language_from_string("en", -1);
    const std::vector<text::ShapingFeature> kerning_off{{HB_TAG('k', 'e', 'r', 'n'), 0, 0, 0xFFFFFFFF}};
    const std::vector<text::ShapingFeature> ligatures_off{{HB_TAG('l', 'i', 'g', 'a'), 0, 0, 0xFFFFFFFF}};
    int told = 0;
    for (const std::string& path : framed_faces()) {
        const std::optional<text::Font> font =
            load_font_file(path.c_str(), "fonts-linuxlibertine, fonts-ebgaramond and fonts-liberation2");
        if (!font)
            continue;
        for (const auto& features : {std::vector<text::ShapingFeature>{}, kerning_off, ligatures_off})
            for (const hb_script_t script : {HB_SCRIPT_INVALID, HB_SCRIPT_LATIN})
                for (const char* word : framed_words) {
                    const bool by_lookups = word_apart_by_lookups(*font, script, english, features, word);
                    told += by_lookups ? 1 : 0;
                    if (by_lookups) {
                        EXPECT_TRUE(word_apart_when_framed(*font, script, english, features, word))
                            << path << " (" << features.size() << " features): \"" << word << "\"";
                    }
                }
    }
    EXPECT_GT(told, 0);
}

// In a face whose space kerns, the lookups leave to shaping between spaces the words whose
// first glyph kerns after a space or whose last kerns before one, and tell the others.
TEST(RawShaping, WhereTheSpaceKernsTheLookupsLeaveItsPairsToShaping)
{
    const std::optional<text::Font> font = load_font_file(faces_kerning_the_space[0], "fonts-linuxlibertine");
    if (!font)
        return;
    const hb_language_t english = hb_language_from_string("en", -1);
    const std::vector<text::ShapingFeature> no_features;
    const struct {
        const char* word;
        bool told;
    } cases[] = {
        {"river", true}, {"f.", true}, {"AVA", true}, {"(see", true},
        {"T", false},    {"Yes,", false}, {"walked", false}, {"back.", false}, {"y,", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(word_apart_by_lookups(*font, HB_SCRIPT_LATIN, english, no_features, c.word), c.told);
        EXPECT_EQ(word_apart_when_framed(*font, HB_SCRIPT_LATIN, english, no_features, c.word), c.told);
    }
}

} // namespace
} // namespace tessary::layout::inline_
