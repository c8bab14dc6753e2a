// shaping_test.cpp - glyphs of text from the bundled fonts: font choice and fallback,
// missing-glyph boxes, visual order, clusters, spacing and tracking, and the cutting of a
// paragraph's text into pieces by level and script.
#include "tessary/layout/inline/shaping.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/layout/inline/bidi.hpp"

#include "bundled_fonts.hpp"
#include "raw_shaping.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text/text_weight.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "style_chains.hpp"

#include <gtest/gtest.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tessary::layout::inline_ {
namespace {

namespace fnd = foundations;
using testing::Chains;

void families(fnd::Styles& s, std::vector<text::FontFamily> list, bool fallback = false)
{
    fnd::set_field<fnd::TextElem, "font">(s, text::FontList{std::move(list)});
    fnd::set_field<fnd::TextElem, "fallback">(s, fallback);
}
text::FontFamily libertine_family() { return text::font_family_new("linux libertine o"); }
text::FontFamily mono() { return text::font_family_new("dejavu sans mono"); }

// Per glyph: the font's initial (L, D, M), the cluster start, "!" for a missing glyph.
std::string glyph_runs(const ShapingResult& r)
{
    std::string out;
    for (const PositionedGlyph& g : r.glyphs) {
        if (!out.empty())
            out += ' ';
        const std::string& family = g.font->description().family;
        out += (family == "Latin Modern Math" ? "M" : family.substr(0, 1)) + std::to_string(g.cluster_start);
        if (g.glyph_index == 0)
            out += "!";
    }
    return out;
}

TEST(Shaping, FontChoiceFallbackAndOrder)
{
    Chains c;
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family()}); });
    const fnd::StyleChain& lib_mono = c.make([](fnd::Styles& s) { families(s, {libertine_family(), mono()}); });
    const fnd::StyleChain& lib_fallback = c.make([](fnd::Styles& s) { families(s, {libertine_family()}, true); });
    const fnd::StyleChain& cjk_latin = c.make([](fnd::Styles& s) {
        families(s, {text::font_family_with_covers("linux libertine o", text::FontCovers::latin_in_cjk()), mono()});
    });
    const fnd::StyleChain& unknown = c.make([](fnd::Styles& s) { families(s, {text::font_family_new("nowhere")}); });
    const fnd::StyleChain& mono_first = c.make([](fnd::Styles& s) { families(s, {mono(), libertine_family()}); });

    const struct {
        const char* name;
        const char* text;
        const fnd::StyleChain* styles;
        Direction dir;
        const char* glyphs;
    } cases[] = {
        {"one family", "abc", &lib, Direction::Ltr, "L0 L1 L2"},
        {"a character the first family lacks goes to the next", "a\u2500b", &lib_mono, Direction::Ltr, "L0 D1 L4"},
        {"without fallback it becomes the first font's box", "a\u2500b", &lib, Direction::Ltr, "L0 L1! L4"},
        // The book's fallback prefers a face like the one in use: not monospaced.
        {"the book's fallback", "a\u2500b", &lib_fallback, Direction::Ltr, "L0 M1 L4"},
        {"LatinInCjk leaves curly quotes to the next family", "\u201Ca\u201D", &cjk_latin, Direction::Ltr,
         "D0 L3 D4"},
        {"right to left: the highest cluster first", "\u05D0\u05D1", &lib, Direction::Rtl, "L2 L0"},
        {"right-to-left boxes in reverse order", "\u2500\u2500", &lib, Direction::Rtl, "L3! L0!"},
        {"tabs, line feeds and ignorables give nothing", "\t\n\u200B", &lib, Direction::Ltr, ""},
        {"no family loads and no fallback: nothing", "abc", &unknown, Direction::Ltr, ""},
        {"a family is not tried twice: Hebrew from the second", "a\u05D0", &mono_first, Direction::Ltr, "D0 L1"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(glyph_runs(shape_text_piece(fonts(), t.text, 0, *t.styles, t.dir, {})), t.glyphs);
    }
}

// The face a family gives is kept for the book that chose it: another book, another
// variant or another family asks afresh. The cases run in this order so that a choice
// kept for a case before would give another face: DejaVu Sans Mono is the book's second
// face in the first book and its first in the second, where its bold face follows.
TEST(Shaping, AFamilysFaceIsChosenForItsBookVariantAndName)
{
    static const BundledFont mono_faces[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf", "fonts-dejavu-core"},
        {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf", "fonts-linuxlibertine"},
    };
    const BundledFonts mono_first(mono_faces);
    Chains c;
    auto chain = [&](text::FontFamily family, std::uint16_t weight) -> const fnd::StyleChain& {
        return c.make([family, weight](fnd::Styles& s) {
            families(s, {family});
            fnd::set_field<fnd::TextElem, "weight">(s, text::TextWeight{weight});
        });
    };
    const struct {
        const char* name;
        const FontHost* book;
        const fnd::StyleChain* styles;
        const char* family;
        std::uint16_t weight;
    } cases[] = {
        {"regular mono, the first book", &fonts(), &chain(mono(), 400), "DejaVu Sans Mono", 400},
        {"regular mono, the second book", &mono_first, &chain(mono(), 400), "DejaVu Sans Mono", 400},
        {"bold mono, the second book", &mono_first, &chain(mono(), 700), "DejaVu Sans Mono", 700},
        {"bold mono, the first book: its one face", &fonts(), &chain(mono(), 700), "DejaVu Sans Mono", 400},
        {"Libertine, the second book", &mono_first, &chain(libertine_family(), 400), "Linux Libertine O", 400},
        {"Libertine, the first book", &fonts(), &chain(libertine_family(), 400), "Linux Libertine O", 400},
        {"mono after Libertine: the same book and variant", &fonts(), &chain(mono(), 400), "DejaVu Sans Mono", 400},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const ShapingResult shaped = shape_text_piece(*t.book, "ab", 0, *t.styles, Direction::Ltr, {});
        ASSERT_EQ(shaped.glyphs.size(), 2u);
        for (const PositionedGlyph& g : shaped.glyphs) {
            EXPECT_EQ(g.font->description().family, t.family);
            EXPECT_EQ(g.font->description().variant.weight, t.weight);
        }
    }
}

// A piece shaped again gives what its inputs give, whatever was shaped before it: each
// case follows one that differs from it in one input shaping reads (the text, the byte it
// starts at, the styles, the justification limits, the host's faces, the direction), so
// that an answer carried over from the case before shows. Here Libertine is missing from
// the second host, whose first family face is then DejaVu Sans Mono.
TEST(Shaping, APieceShapedAgainIsShapedForItsOwnInputs)
{
    static const BundledFont mono_only_faces[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core"},
    };
    const BundledFonts mono_only(mono_only_faces);
    Chains c;
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family(), mono()}); });
    const fnd::StyleChain& large = c.make([](fnd::Styles& s) {
        families(s, {libertine_family(), mono()});
        fnd::set_field<fnd::TextElem, "size">(s, text::TextSize{Length::from_pt(20)});
    });
    model::JustificationLimits tracked;
    tracked.tracking = model::BoundPair<Length>{Length{AbsLength(), Em(-0.02)}, Length::from_pt(1.1)};
    const char* const hebrew = "אבג";
    const struct {
        const char* name;
        const FontHost* host;
        const char* text;
        std::size_t offset;
        const fnd::StyleChain* styles;
        Direction dir;
        model::JustificationLimits limits;
        const char* glyphs;  // glyph_runs
        double size;         // pt
        double stretch;      // the first glyph's, em
    } cases[] = {
        {"first shaped", &fonts(), "Tav", 0, &lib, Direction::Ltr, {}, "L0 L1 L2", 11, 0},
        {"the same again", &fonts(), "Tav", 0, &lib, Direction::Ltr, {}, "L0 L1 L2", 11, 0},
        {"at another byte", &fonts(), "Tav", 7, &lib, Direction::Ltr, {}, "L7 L8 L9", 11, 0},
        {"another text", &fonts(), "Tavs", 7, &lib, Direction::Ltr, {}, "L7 L8 L9 L10", 11, 0},
        {"a larger size", &fonts(), "Tav", 0, &large, Direction::Ltr, {}, "L0 L1 L2", 20, 0},
        {"other limits", &fonts(), "Tav", 0, &lib, Direction::Ltr, tracked, "L0 L1 L2", 11, 0.1},
        {"a host whose first face is another", &mono_only, "Tav", 0, &lib, Direction::Ltr, {}, "D0 D1 D2", 11, 0},
        {"left to right", &fonts(), hebrew, 0, &lib, Direction::Ltr, {}, "L0 L2 L4", 11, 0},
        {"right to left", &fonts(), hebrew, 0, &lib, Direction::Rtl, {}, "L4 L2 L0", 11, 0},
    };
    std::vector<ShapingResult> kept;  // alive, so that no piece's memory is taken for the next
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const std::string text = t.text;  // a copy of its own, as each paragraph's text is
        kept.push_back(shape_text_piece(*t.host, text, t.offset, *t.styles, t.dir, t.limits));
        const ShapingResult& shaped = kept.back();
        EXPECT_EQ(glyph_runs(shaped), t.glyphs);
        ASSERT_FALSE(shaped.glyphs.empty());
        EXPECT_EQ(shaped.glyphs[0].draw_size, t.size);
        EXPECT_NEAR(shaped.glyphs[0].slack.stretch_right, t.stretch, 1e-9);
        EXPECT_EQ(shaped.start_offset, t.offset);
        EXPECT_EQ(shaped.text, text);
        EXPECT_TRUE(shaped.styles == *t.styles);
    }
}

// A style read for a chain serves every equal chain, after the lists it was read from are
// gone; a chain that differs in what a family covers alone is read for itself.
TEST(Shaping, EqualChainsShareTheirStyle)
{
    auto lib_mono = [](fnd::Styles& s) { families(s, {libertine_family(), mono()}); };
    std::shared_ptr<const PieceStyle> first;
    {
        Chains c;
        const ShapingResult shaped = shape_text_piece(fonts(), "a\u2500b", 0, c.make(lib_mono), Direction::Ltr, {});
        EXPECT_EQ(glyph_runs(shaped), "L0 D1 L4");
        first = shaped.piece_style;
    }
    Chains c;
    const ShapingResult again = shape_text_piece(fonts(), "a\u2500b", 0, c.make(lib_mono), Direction::Ltr, {});
    EXPECT_EQ(again.piece_style, first);
    EXPECT_EQ(glyph_runs(again), "L0 D1 L4");
    const fnd::StyleChain& covered = c.make([](fnd::Styles& s) {
        families(s, {text::font_family_with_covers("linux libertine o", text::FontCovers::latin_in_cjk()), mono()});
    });
    const ShapingResult quotes = shape_text_piece(fonts(), "\u201Ca\u201D", 0, covered, Direction::Ltr, {});
    EXPECT_NE(quotes.piece_style, first);
    EXPECT_EQ(glyph_runs(quotes), "D0 L3 D4");
}

TEST(Shaping, ClustersAndOffsets)
{
    Chains c;
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family()}); });
    const ShapingResult word = shape_text_piece(fonts(), "ab", 7, lib, Direction::Ltr, {});
    ASSERT_EQ(word.glyphs.size(), 2u);
    EXPECT_EQ(word.glyphs[0].cluster_start, 7u);
    EXPECT_EQ(word.glyphs[0].cluster_end, 8u);
    EXPECT_EQ(word.glyphs[1].cluster_end, 9u);
    EXPECT_EQ(word.glyphs[0].draw_size, 11.0);
    EXPECT_GT(word.glyphs[0].advance, 0.3);
    EXPECT_LT(word.glyphs[0].advance, 0.7);

    // A ligature is one glyph over its whole cluster.
    const ShapingResult fi = shape_text_piece(fonts(), "ffi", 0, lib, Direction::Ltr, {});
    ASSERT_EQ(fi.glyphs.size(), 1u);
    EXPECT_EQ(fi.glyphs[0].cluster_end, 3u);

    // Right to left: each glyph's cluster ends where the next character in logical order starts.
    const ShapingResult hebrew = shape_text_piece(fonts(), "\u05D0\u05D1", 0, lib, Direction::Rtl, {});
    ASSERT_EQ(hebrew.glyphs.size(), 2u);
    EXPECT_EQ(hebrew.glyphs[0].cluster_end, 4u);
    EXPECT_EQ(hebrew.glyphs[1].cluster_end, 2u);

    // Each glyph carries the Unicode script of its character, ASCII and beyond.
    for (const std::string_view text : {"!09@AZ[`az{~", "\u00E9\u0416\u05D0\u4E00"}) {
        for (const PositionedGlyph& g : shape_text_piece(fonts(), text, 0, lib, Direction::Ltr, {}).glyphs) {
            UErrorCode status = U_ZERO_ERROR;
            EXPECT_EQ(g.char_script, uscript_getScript(static_cast<UChar32>(g.first_char), &status))
                << "U+" << std::hex << static_cast<std::uint32_t>(g.first_char);
        }
    }
}

// Per glyph, what shaping gives it: index, bytes, advance, offsets, size, character,
// script, whether a cut before it is safe and whether it expands.
std::string placed(const PositionedGlyph& g)
{
    return std::to_string(g.glyph_index) + "@" + std::to_string(g.cluster_start) + "-" + std::to_string(g.cluster_end) +
           "+" + std::to_string(g.advance) + "~" + std::to_string(g.offset_x) + "," + std::to_string(g.offset_y) +
           "/" + std::to_string(g.draw_size) + " U+" + std::to_string(static_cast<std::uint32_t>(g.first_char)) + " s" +
           std::to_string(g.char_script) + (g.break_safe_before ? "" : " unsafe") +
           (g.expands_on_justify ? " expands" : "");
}

// The same read off the text shaped whole in `font`, at `start` of the paragraph and
// drawn at `size`: the shaper's units in em, each glyph's bytes up to the next cluster.
std::string placed_whole(const text::Font& font, std::string_view text, std::size_t start, double size,
                         const fnd::StyleChain& styles)
{
    const RawGlyphs raw =
        shape_raw_whole(font, text, Direction::Ltr, HB_SCRIPT_INVALID, text::shaping_language(styles), {});
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::size_t end = text.size();
        for (std::size_t k = i + 1; k < raw.size(); ++k)
            if (raw[k].cluster != raw[i].cluster) {
                end = raw[k].cluster;
                break;
            }
        UChar32 c = 0;
        auto at = static_cast<std::int32_t>(raw[i].cluster);
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), at, static_cast<std::int32_t>(text.size()), c);
        UErrorCode status = U_ZERO_ERROR;
        PositionedGlyph g{.font = &font};
        g.glyph_index = static_cast<std::uint16_t>(raw[i].codepoint);
        g.cluster_start = start + raw[i].cluster;
        g.cluster_end = start + end;
        g.advance = raw[i].x_advance / font.units_per_em();
        g.offset_x = raw[i].x_offset / font.units_per_em();
        g.offset_y = raw[i].y_offset / font.units_per_em();
        g.draw_size = size;
        g.first_char = static_cast<char32_t>(c);
        g.char_script = static_cast<std::uint8_t>(uscript_getScript(c, &status));
        g.break_safe_before = !raw[i].unsafe_to_break;
        g.expands_on_justify = c == ' ';
        out += placed(g) + "\n";
    }
    return out;
}

// Words shaped once are joined from the glyphs kept with them into the texts that hold
// them again: each glyph must stand where it does in the text shaped whole, at the text's
// offset and size, up to the next word where a word ends, and the text's font must be its
// own. Words whose characters have no glyph (soft hyphens, zero-width spaces) are among
// them, and texts that hold one word, leading and trailing spaces.
TEST(Shaping, WordsJoinedFromKeptGlyphsStandWhereTheTextShapedWholePutsThem)
{
    Chains c;
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family()}); });
    const fnd::StyleChain& big = c.make([](fnd::Styles& s) {
        families(s, {libertine_family()});
        fnd::set_field<fnd::TextElem, "size">(s, text::TextSize{Length::from_pt(20)});
    });
    const fnd::StyleChain& plain_mono = c.make([](fnd::Styles& s) { families(s, {mono()}); });
    const struct {
        const char* text;
        std::size_t start;
        const fnd::StyleChain* styles;
        double size;
        const char* family;  // its initial
    } cases[] = {
        {"office river walked", 0, &lib, 11, "L"},
        {"river office", 40, &lib, 11, "L"},
        {"walked river office river", 3, &big, 20, "L"},
        {"office", 9, &big, 20, "L"},
        {" river walked ", 12, &lib, 11, "L"},
        {"see \u00ADsoft and \u200Bzero here", 5, &lib, 11, "L"},
        {"\u00ADsoft", 2, &lib, 11, "L"},
        {"soft and zero here", 0, &lib, 11, "L"},
        {"a \u200B word of nothing \u00AD\u200B drawn", 4, &lib, 11, "L"},
        {"caf\u00E9 na\u00EFve cafe\u0301", 7, &lib, 11, "L"},
        {"river walked office", 1, &plain_mono, 11, "D"},
        // Two spaces in a row are shaped whole, after the words before them were joined.
        {"river walked  office", 3, &lib, 11, "L"},
        {"office river  ", 0, &lib, 11, "L"},
    };
    // Twice: the words kept the first time, then joined from what they keep.
    for (int round = 0; round < 2; ++round) {
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string("round ") + std::to_string(round) + ": \"" + t.text + "\"");
            const ShapingResult shaped = shape_text_piece(fonts(), t.text, t.start, *t.styles, Direction::Ltr, {});
            ASSERT_FALSE(shaped.glyphs.empty());
            const text::Font& font = *shaped.glyphs[0].font;
            EXPECT_EQ(font.description().family.substr(0, 1), t.family);
            std::string got;
            for (const PositionedGlyph& g : shaped.glyphs) {
                EXPECT_TRUE(text::font_eq(*g.font, font));
                got += placed(g) + "\n";
            }
            EXPECT_EQ(got, placed_whole(font, t.text, t.start, t.size, *t.styles));
        }
    }
}

// Every value shaping gives a glyph, the floating ones bit for bit (in hexadecimal, so
// that a zero's sign shows), and the family of its font.
std::string every_value(const ShapingResult& r)
{
    std::string out;
    char number[64];
    const auto bits = [&](double v) {
        std::snprintf(number, sizeof number, "%a ", v);
        return std::string(number);
    };
    for (const PositionedGlyph& g : r.glyphs)
        out += g.font->description().family.substr(0, 1) + " " + std::to_string(g.glyph_index) + "@" +
               std::to_string(g.cluster_start) + "-" + std::to_string(g.cluster_end) + " " + bits(g.advance) +
               bits(g.offset_x) + bits(g.offset_y) + bits(g.draw_size) + bits(g.slack.stretch_left) +
               bits(g.slack.stretch_right) + bits(g.slack.shrink_left) + bits(g.slack.shrink_right) + "U+" +
               std::to_string(static_cast<std::uint32_t>(g.first_char)) + " s" + std::to_string(g.char_script) +
               (g.break_safe_before ? "" : " unsafe") + (g.expands_on_justify ? " expands" : "") + "\n";
    return out;
}

// Text joined from the glyphs kept with its words (their slack kept with them for the
// rule last asked) must come out as text shaped glyph by glyph does: a family that covers
// every character by an expression of its own is never joined from kept words. The cases
// take the words in turn at two sizes and under two sets of limits, so that the kept
// slack is given anew, with tracking and word spacing that change advances, a no-break
// space, a middle dot (a possible CJK mark) and a glyph the family lacks.
TEST(Shaping, WordsJoinedFromKeptGlyphsShapeAsTextShapedGlyphByGlyph)
{
    Chains c;
    const auto styled = [&](bool covered, const std::function<void(fnd::Styles&)>& more) -> const fnd::StyleChain& {
        return c.make([covered, more](fnd::Styles& s) {
            families(s, {covered ? text::font_family_with_covers(
                                       "linux libertine o", text::FontCovers::matching(*fnd::Regex::compile(".")))
                                 : libertine_family(),
                         mono()});
            more(s);
        });
    };
    const auto nothing = [](fnd::Styles&) {};
    const auto large = [](fnd::Styles& s) {
        fnd::set_field<fnd::TextElem, "size">(s, text::TextSize{Length::from_pt(20)});
    };
    const auto tracked = [](fnd::Styles& s) {
        fnd::set_field<fnd::TextElem, "tracking">(s, Length{AbsLength(), Em(0.05)});
    };
    const auto spaced = [](fnd::Styles& s) {
        fnd::set_field<fnd::TextElem, "spacing">(s, Rel{Ratio{1.5}, Length{}});
    };
    model::JustificationLimits loose;
    loose.tracking = model::BoundPair<Length>{Length{AbsLength(), Em(-0.02)}, Length::from_pt(1.1)};
    const model::JustificationLimits plain_limits;
    const struct {
        const char* text;
        std::function<void(fnd::Styles&)> style;
        const model::JustificationLimits* limits;
    } cases[] = {
        {"the river walked under a grey morning", nothing, &plain_limits},
        {"the river walked under a grey morning", large, &plain_limits},
        {"a grey river walked", nothing, &loose},
        {"the river walked", large, &loose},
        {"under the river", nothing, &plain_limits},
        {"the river walked", tracked, &plain_limits},
        {"the river walked", spaced, &plain_limits},
        {"the river\u00A0walked", nothing, &plain_limits},
        {"river\u00B7walked a\u00B7\u00B7b", nothing, &plain_limits},
        {"the \u2500 river", nothing, &plain_limits},
        {"river", large, &loose},
        {" river ", nothing, &plain_limits},
        {"the river  walked", nothing, &plain_limits},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string("round ") + std::to_string(round) + ": \"" + t.text + "\"");
            const ShapingResult joined =
                shape_text_piece(fonts(), t.text, 6, styled(false, t.style), Direction::Ltr, *t.limits);
            const ShapingResult one_by_one =
                shape_text_piece(fonts(), t.text, 6, styled(true, t.style), Direction::Ltr, *t.limits);
            ASSERT_FALSE(joined.glyphs.empty());
            EXPECT_EQ(every_value(joined), every_value(one_by_one));
        }
    }
}

double advance_sum(const ShapingResult& r)
{
    double sum = 0;
    for (const PositionedGlyph& g : r.glyphs)
        sum += g.advance;
    return sum;
}

TEST(Shaping, SpacingTrackingAndNoBreakSpace)
{
    Chains c;
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family()}); });
    const fnd::StyleChain& tracked = c.make([](fnd::Styles& s) {
        families(s, {libertine_family()});
        fnd::set_field<fnd::TextElem, "tracking">(s, Length{AbsLength(), Em(0.1)});
    });
    const fnd::StyleChain& tracked_pt = c.make([](fnd::Styles& s) {
        families(s, {libertine_family()});
        fnd::set_field<fnd::TextElem, "tracking">(s, Length::from_pt(1.1));
    });
    const fnd::StyleChain& wide = c.make([](fnd::Styles& s) {
        families(s, {libertine_family()});
        fnd::set_field<fnd::TextElem, "spacing">(s, Rel{Ratio{2.0}, Length{AbsLength(), Em(0.1)}});
    });

    const ShapingResult plain = shape_text_piece(fonts(), "abc", 0, lib, Direction::Ltr, {});
    for (const fnd::StyleChain* styles : {&tracked, &tracked_pt}) {
        const ShapingResult t = shape_text_piece(fonts(), "abc", 0, *styles, Direction::Ltr, {});
        ASSERT_EQ(t.glyphs.size(), 3u);
        EXPECT_NEAR(t.glyphs[0].advance - plain.glyphs[0].advance, 0.1, 1e-9);
        EXPECT_NEAR(t.glyphs[1].advance - plain.glyphs[1].advance, 0.1, 1e-9);
        EXPECT_NEAR(t.glyphs[2].advance, plain.glyphs[2].advance, 1e-9) << "no tracking after the last cluster";
    }

    const double space = shape_text_piece(fonts(), " ", 0, lib, Direction::Ltr, {}).glyphs.at(0).advance;
    EXPECT_NEAR(shape_text_piece(fonts(), "\u00A0", 0, lib, Direction::Ltr, {}).glyphs.at(0).advance, space, 1e-9);
    EXPECT_NEAR(shape_text_piece(fonts(), " ", 0, wide, Direction::Ltr, {}).glyphs.at(0).advance, 2 * space + 0.1, 1e-9);
    EXPECT_NEAR(advance_sum(shape_text_piece(fonts(), "ab", 0, wide, Direction::Ltr, {})),
                advance_sum(shape_text_piece(fonts(), "ab", 0, lib, Direction::Ltr, {})), 1e-9)
        << "word spacing leaves letters alone";
    EXPECT_TRUE(shape_text_piece(fonts(), " ", 0, lib, Direction::Ltr, {}).glyphs.at(0).expands_on_justify);
    EXPECT_FALSE(plain.glyphs[0].expands_on_justify);
}

TEST(Shaping, ParagraphSpanCutByLevelAndScript)
{
    Chains c;
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family()}); });
    const fnd::StyleChain& latin_script = c.make([](fnd::Styles& s) {
        families(s, {libertine_family()});
        fnd::set_field<fnd::TextElem, "script">(s, text::TextScript{text::WritingScript{{'l', 'a', 't', 'n'}, 4}});
    });
    const struct {
        const char* text;
        const fnd::StyleChain* styles;
        Direction dir;
        const char* pieces;  // start-end and L or R per piece
    } cases[] = {
        {"ab \u05D0\u05D1 cd", &lib, Direction::Ltr, "0-3L 3-7R 7-10L"},
        {"ab\u043F\u0440", &lib, Direction::Ltr, "0-2L 2-6L"},
        {"ab\u043F\u0440", &latin_script, Direction::Ltr, "0-6L"},
        {"a1-b", &lib, Direction::Ltr, "0-4L"},
        {"1 \u043F", &lib, Direction::Ltr, "0-4L"},
        {"", &lib, Direction::Ltr, "0-0L"},
        // ASCII after a piece of another script: its letters cut, its digits and spaces join.
        {"\u043F\u0440 ab", &lib, Direction::Ltr, "0-5L 5-7L"},
        {"\u043F 12 ab", &lib, Direction::Ltr, "0-6L 6-8L"},
        {"ab 12 \u043F", &lib, Direction::Ltr, "0-6L 6-8L"},
        {"12 ab", &lib, Direction::Ltr, "0-5L"},
        {"\u043F ab", &latin_script, Direction::Ltr, "0-5L"},
        {"ab\u0301c \u043F", &lib, Direction::Ltr, "0-6L 6-8L"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        const std::string_view text = t.text;
        const Utf16Text units(text);
        const auto bidi = resolve_bidi(text, units, t.dir);
        ASSERT_TRUE(bidi.has_value());
        const BidiInfo* info = bidi->has_value() ? &**bidi : nullptr;
        std::string out;
        for (const ShapedPiece& p : shape_paragraph_span(fonts(), text, info, t.dir, 0, text.size(), *t.styles, {}))
            out += (out.empty() ? "" : " ") + std::to_string(p.start) + "-" + std::to_string(p.end) +
                   (p.shaped.direction == Direction::Rtl ? "R" : "L");
        EXPECT_EQ(out, t.pieces);
    }
}

TEST(Shaping, JustificationSlack)
{
    Chains c;
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family()}); });
    const double space = shape_text_piece(fonts(), " ", 0, lib, Direction::Ltr, {}).glyphs.at(0).advance;

    // Default limits: spaces between 2/3 and 3/2 of their width, letters fixed.
    const ShapingResult plain = shape_text_piece(fonts(), "a b", 0, lib, Direction::Ltr, {});
    ASSERT_EQ(plain.glyphs.size(), 3u);
    EXPECT_NEAR(plain.glyphs[1].slack.stretch_right, space / 2, 1e-9);
    EXPECT_NEAR(plain.glyphs[1].slack.shrink_right, space / 3, 1e-9);
    EXPECT_EQ(plain.glyphs[0].slack.stretch_right, 0.0);
    EXPECT_EQ(plain.glyphs[0].slack.shrink_right, 0.0);

    // Tracking limits of -0.02em and 1.1pt (0.1em at 11pt) let letters and spaces move.
    model::JustificationLimits limits;
    limits.tracking = model::BoundPair<Length>{Length{AbsLength(), Em(-0.02)}, Length::from_pt(1.1)};
    const ShapingResult tracked = shape_text_piece(fonts(), "a b", 0, lib, Direction::Ltr, limits);
    EXPECT_NEAR(tracked.glyphs[0].slack.stretch_right, 0.1, 1e-9);
    EXPECT_NEAR(tracked.glyphs[0].slack.shrink_right, 0.02, 1e-9);
    EXPECT_NEAR(tracked.glyphs[1].slack.stretch_right, space / 2 + 0.1, 1e-9);
    EXPECT_NEAR(tracked.glyphs[1].slack.shrink_right, space / 3 + 0.02, 1e-9);
}

// The marks are missing-glyph boxes of the one font: the rules look at the characters.
TEST(Shaping, CjkPunctuationSlackAndCompression)
{
    Chains c;
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family()}); });
    const fnd::StyleChain& taiwan = c.make([](fnd::Styles& s) {
        families(s, {libertine_family()});
        fnd::set_field<fnd::TextElem, "lang">(s, *text::Lang::from_code("zh"));
        fnd::set_field<fnd::TextElem, "region">(s, text::Region::from_code("TW"));
    });
    const double box = shape_text_piece(fonts(), "\u3002", 0, lib, Direction::Ltr, {}).glyphs.at(0).advance;
    ASSERT_GT(box, 0.0);
    const struct {
        const char* name;
        const char* text;
        const fnd::StyleChain* styles;
        // Per glyph, in units of the box width: advance, offset, shrink left, shrink right.
        std::vector<std::array<double, 4>> glyphs;
    } cases[] = {
        {"two closing marks: the first loses half on the right", "\u3002\u300D", &lib,
         {{0.5, 0, 0, 0}, {1, 0, 0, 0.5}}},
        {"two opening marks: the second loses half on the left", "\u300C\u300C", &lib,
         {{1, 0, 0.5, 0}, {0.5, -0.5, 0, 0}}},
        {"Traditional Chinese: a quarter each side, no compression", "\uFF0C\uFF0C", &taiwan,
         {{1, 0, 0.25, 0.25}, {1, 0, 0.25, 0.25}}},
        {"a middle dot", "\u30FB", &lib, {{1, 0, 0.25, 0.25}}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const ShapingResult r = shape_text_piece(fonts(), t.text, 0, *t.styles, Direction::Ltr, {});
        ASSERT_EQ(r.glyphs.size(), t.glyphs.size());
        for (std::size_t i = 0; i < r.glyphs.size(); ++i) {
            const PositionedGlyph& g = r.glyphs[i];
            EXPECT_NEAR(g.advance, t.glyphs[i][0] * box, 1e-9) << i;
            EXPECT_NEAR(g.offset_x, t.glyphs[i][1] * box, 1e-9) << i;
            EXPECT_NEAR(g.slack.shrink_left, t.glyphs[i][2] * box, 1e-9) << i;
            EXPECT_NEAR(g.slack.shrink_right, t.glyphs[i][3] * box, 1e-9) << i;
            EXPECT_TRUE(g.expands_on_justify) << i;
        }
    }
}

TEST(Shaping, SubAndSuperscripts)
{
    Chains c;
    const auto scripted = [&](text::ShiftSettings shift) -> const fnd::StyleChain& {
        return c.make([shift](fnd::Styles& s) {
            families(s, {libertine_family()});
            fnd::set_field<fnd::TextElem, "#shift">(s, shift);
        });
    };
    const fnd::StyleChain& lib = c.make([](fnd::Styles& s) { families(s, {libertine_family()}); });
    const fnd::StyleChain& typographic = scripted({true, std::nullopt, std::nullopt, text::ScriptKind::Super});
    const fnd::StyleChain& synthesized = scripted({false, std::nullopt, std::nullopt, text::ScriptKind::Super});
    const fnd::StyleChain& given = scripted({false, Em(0.3), Em(0.5), text::ScriptKind::Sub});

    const PositionedGlyph two = shape_text_piece(fonts(), "2", 0, lib, Direction::Ltr, {}).glyphs.at(0);
    // The font's superior figure, at full size and unshifted.
    const PositionedGlyph own = shape_text_piece(fonts(), "2", 0, typographic, Direction::Ltr, {}).glyphs.at(0);
    EXPECT_NE(own.glyph_index, two.glyph_index);
    EXPECT_EQ(own.draw_size, 11.0);
    EXPECT_EQ(own.offset_y, 0.0);
    // One character without a superior form: the whole run is synthesized.
    const ShapingResult mixed = shape_text_piece(fonts(), "2@", 0, typographic, Direction::Ltr, {});
    ASSERT_EQ(mixed.glyphs.size(), 2u);
    EXPECT_EQ(mixed.glyphs[0].glyph_index, two.glyph_index);
    EXPECT_LT(mixed.glyphs[0].draw_size, 11.0);
    EXPECT_GT(mixed.glyphs[0].offset_y, 0.0);
    const PositionedGlyph made = shape_text_piece(fonts(), "2", 0, synthesized, Direction::Ltr, {}).glyphs.at(0);
    EXPECT_EQ(made.glyph_index, two.glyph_index);
    EXPECT_EQ(made.draw_size, mixed.glyphs[0].draw_size);
    // Settings that give a size and a shift win over the font's metrics.
    const PositionedGlyph low = shape_text_piece(fonts(), "2", 0, given, Direction::Ltr, {}).glyphs.at(0);
    EXPECT_NEAR(low.draw_size, 5.5, 1e-9);
    EXPECT_NEAR(low.offset_y, 0.3, 1e-9);
    // The feature is taken back after the run: the next run shapes plainly.
    EXPECT_EQ(shape_text_piece(fonts(), "2", 0, lib, Direction::Ltr, {}).glyphs.at(0).glyph_index, two.glyph_index);
}

TEST(Shaping, CjkPunctuationConventions)
{
    const auto lang = [](const char* code) { return *text::Lang::from_code(code); };
    EXPECT_EQ(cjk_punctuation_for(lang("ja"), std::nullopt), CjkPunctuation::Japanese);
    EXPECT_EQ(cjk_punctuation_for(lang("zh"), text::Region::from_code("TW")), CjkPunctuation::TraditionalChinese);
    EXPECT_EQ(cjk_punctuation_for(lang("zh"), text::Region::from_code("hk")), CjkPunctuation::TraditionalChinese);
    EXPECT_EQ(cjk_punctuation_for(lang("zh"), text::Region::from_code("CN")), CjkPunctuation::Default);
    EXPECT_EQ(cjk_punctuation_for(lang("zh"), std::nullopt), CjkPunctuation::Default);
    EXPECT_EQ(cjk_punctuation_for(lang("en"), text::Region::from_code("TW")), CjkPunctuation::Default);
}

} // namespace
} // namespace tessary::layout::inline_
