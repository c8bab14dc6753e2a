// document_test.cpp - whole documents from the writer, read back by qpdf, poppler and
// mupdf: fonts and their text, paints, labels, destinations, versions and determinism,
// and pages drawn ahead of their turn.
#include "platform/pdf/document.hpp"

#include "platform/pdf/testing/checkers.hpp"
#include "platform/pdf/testing/shaping.hpp"

#include "pdf_syntax.hpp"
#include "writer_fixtures.hpp"
#include "writer_state.hpp"

#include <gtest/gtest.h>
#include <hb.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace platform::pdf {
namespace {

using testing::expect_qpdf_clean;
using testing::dejavu;
using testing::libertine;
using testing::load_font;
using testing::pdftotext;
using testing::tool_output;
using testing::write_temp_pdf;

// The text shaped in the face at `path`, in em.
std::vector<Glyph> shape(const char* path, std::string_view text)
{
    hb_blob_t* blob = hb_blob_create_from_file(path);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const double upem = hb_face_get_upem(face);
    std::vector<Glyph> glyphs;
    for (const auto& g : testing::shape_text(font, text))
        glyphs.push_back({g.id, static_cast<float>(g.x_advance / upem), static_cast<float>(g.x_offset / upem),
                          static_cast<float>(g.y_advance / upem), static_cast<float>(g.y_offset / upem), g.text_start,
                          g.text_end, 0});
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return glyphs;
}

std::vector<std::uint8_t> finish(Document&& document)
{
    auto bytes = std::move(document).finish();
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().message);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

void fill_rect(Surface& surface, Paint paint, float x, float y, float w, float h, float opacity = 1)
{
    PathBuilder builder;
    builder.push_rect(x, y, w, h);
    surface.set_fill(Fill{std::move(paint), opacity, FillRule::NonZero});
    surface.set_stroke(std::nullopt);
    surface.draw_path(*std::move(builder).finish());
}

// One page of text in a TrueType face and a CFF face.
std::vector<std::uint8_t> text_document(Settings settings = {})
{
    const Font serif = load_font(libertine);
    const Font sans = load_font(dejavu);
    Document document(std::move(settings));
    Surface page = document.start_page(*PageSettings::make(300, 200));
    page.set_fill(Fill{Color{Grey{0}}});
    const std::string line1 = "office fluffy fiancé";
    page.draw_glyphs({20, 40}, shape(libertine, line1), serif, line1, 12, false);
    const std::string line2 = "Ça déjà vu";
    page.draw_glyphs({20, 80}, shape(dejavu, line2), sans, line2, 12, false);
    document.finish_page(std::move(page));
    return finish(std::move(document));
}

TEST(PdfDocument, TextCopiesAsTextInSubsetFonts)
{
    const auto file = write_temp_pdf(text_document());
    expect_qpdf_clean(file);
    const std::string text = pdftotext(file);
    EXPECT_NE(text.find("office fluffy fiancé"), std::string::npos) << text;  // through the ligatures
    EXPECT_NE(text.find("Ça déjà vu"), std::string::npos) << text;
    // Both faces: embedded, subset, with a Unicode map.
    const auto rows = testing::pdffonts_subset_rows(file);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_NE(rows[0].find("LinLibertine"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("CID Type 0C"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("DejaVuSans"), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find("CID TrueType"), std::string::npos) << rows[1];
    for (const auto& row : rows)
        EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;
    // mupdf reads the fonts and lays the same text out again.
    const std::string mu = tool_output("mutool", "mupdf-tools", {"draw", "-F", "txt", file.string()});
    EXPECT_NE(mu.find("office"), std::string::npos) << mu;
    EXPECT_EQ(mu.find("error"), std::string::npos) << mu;
}

TEST(PdfDocument, GlyphStandingForOtherTextGetsActualText)
{
    // The precomposed é first stands for "é"; the same glyph shaped from e + U+0301 must
    // copy as that text, which the font's map cannot say a second time.
    const Font sans = load_font(dejavu);
    Document document(Settings{Version::Pdf17, false, std::nullopt});
    Surface page = document.start_page(*PageSettings::make(200, 100));
    page.set_fill(Fill{Color{Grey{0}}});
    const std::string composed = "caf\xC3\xA9", decomposed = "cafe\xCC\x81";
    page.draw_glyphs({10, 30}, shape(dejavu, composed), sans, composed, 12, false);
    page.draw_glyphs({10, 60}, shape(dejavu, decomposed), sans, decomposed, 12, false);
    document.finish_page(std::move(page));
    const auto bytes = finish(std::move(document));
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_NE(raw.find("/Span << /ActualText <FEFF00650301> >> BDC\n[<00AB> ] TJ\nEMC"), std::string::npos) << raw;
    const auto file = write_temp_pdf(bytes);
    expect_qpdf_clean(file);
    const std::string text = pdftotext(file);
    EXPECT_NE(text.find(composed), std::string::npos) << text;
    EXPECT_NE(text.find(decomposed), std::string::npos) << text;
}

// The operators of the page's first text object, "BT" to "ET".
std::string first_text_object(const std::vector<std::uint8_t>& bytes, std::size_t page)
{
    const std::string raw(bytes.begin(), bytes.end());
    std::size_t at = 0;
    for (std::size_t i = 0; i <= page; ++i) {
        at = raw.find("\nBT\n", at + 1);
        if (at == std::string::npos)
            return {};
    }
    const std::size_t end = raw.find("ET\n", at);
    return end == std::string::npos ? std::string() : raw.substr(at, end - at);
}

std::size_t count_matches(const std::string& text, const char* pattern)
{
    const std::regex re(pattern);
    return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// A document of two pages, each with the run drawn at (10, 30) in black: on the first, most
// of its glyphs are new to the document; on the second, every one is known.
std::vector<std::uint8_t> draw_run_twice(const Font& font, const std::vector<Glyph>& glyphs, const std::string& text,
                                         float size, float page_width = 300)
{
    Document document(Settings{Version::Pdf17, false, std::nullopt});
    for (int i = 0; i < 2; ++i) {
        Surface page = document.start_page(*PageSettings::make(page_width, 100));
        page.set_fill(Fill{Color{Grey{0}}});
        page.draw_glyphs({10, 30}, glyphs, font, text, size, false);
        document.finish_page(std::move(page));
    }
    return finish(std::move(document));
}

TEST(PdfDocument, RunDrawnAgainWritesTheSameOperators)
{
    // Drawn first, most glyphs are new to the document; drawn again, every one is known.
    // Both write the same: adjustments where the pen and the font's advance part, a new
    // text line for a raised glyph and back, the text of a cluster of two glyphs (one of
    // them led by a glyph known for its own text) and of a glyph standing for other text
    // than before, a glyph beyond the font's count, and nothing for a glyph that cannot be
    // placed.
    const Font sans = load_font(dejavu);
    const std::string text = "Typeset, kerned: AVAVA To. x";
    std::vector<Glyph> glyphs = shape(dejavu, text);
    ASSERT_EQ(glyphs.size(), text.size());
    glyphs[3].y_offset = 0.3F;
    glyphs[5].x_advance += 0.05F;
    glyphs[8].text_start = glyphs[7].text_start;
    glyphs[8].text_end = glyphs[7].text_end;
    glyphs[12].id = 65000;
    glyphs[15].x_offset = std::numeric_limits<float>::quiet_NaN();
    glyphs[20].id = glyphs[0].id;  // "T" again, standing for other text
    glyphs[27].text_start = glyphs[26].text_start;  // " x" as one cluster, after " " stood alone
    glyphs[27].text_end = glyphs[26].text_end;
    const auto bytes = draw_run_twice(sans, glyphs, text, 12);
    const std::string first = first_text_object(bytes, 0), again = first_text_object(bytes, 1);
    EXPECT_EQ(again, first);
    EXPECT_EQ(count_matches(first, " Tm\n"), 5U) << first;  // the start, the raised glyph and back, around the "T"
    EXPECT_EQ(count_matches(first, "/ActualText"), 3U) << first;
    EXPECT_NE(first.find("<FDE8>"), std::string::npos) << first;
    EXPECT_EQ(count_matches(first, "<[0-9A-F]{4}> "), glyphs.size() - 1) << first;  // one glyph left out
    EXPECT_GT(count_matches(first, "<[0-9A-F]{4}> -"), 0U) << first;               // the gap after the sixth
    expect_qpdf_clean(write_temp_pdf(bytes));
}

TEST(PdfDocument, KnownGlyphsWriteAsNewOnesDo)
{
    // Each run is drawn twice: first most of its glyphs are new to the document, then all
    // are known and go the short road of known glyphs wherever they can. Both must write
    // the same operators, also where that road hands a glyph back to the general one,
    // and give the glyphs that stand for other text than they are known for that text.
    struct Case {
        const char* name;
        std::string text;
        void (*change)(std::vector<Glyph>&);
        std::size_t actual_texts;
    };
    std::string long_text;
    while (long_text.size() < 6000)
        long_text += "AVAVA Typeset To. ";
    const Case cases[] = {
        {"a run longer than the chunk it is gathered in", long_text,
         [](std::vector<Glyph>& glyphs) {
             for (std::size_t i = 5; i < glyphs.size(); i += 18)
                 glyphs[i].x_advance += 0.125F;  // a justified space
         },
         0},
        {"an adjustment beyond the common numbers", "Wide gap",
         [](std::vector<Glyph>& glyphs) { glyphs[3].x_advance = 3e7F; }, 0},
        {"a glyph standing for nothing, then for its letter", "ee e",
         [](std::vector<Glyph>& glyphs) { glyphs[0].text_end = glyphs[0].text_start; }, 0},
        {"a glyph standing for its letter, then for nothing", "ee e",
         [](std::vector<Glyph>& glyphs) { glyphs[3].text_start = glyphs[3].text_end; }, 0},
        {"a glyph standing for its letter, then for two", "a ab",
         [](std::vector<Glyph>& glyphs) {
             glyphs[2].text_end = 4;
             glyphs[3].text_start = glyphs[3].text_end = 4;
         },
         1},
        {"a glyph standing for two letters, then for one", "ab a",
         [](std::vector<Glyph>& glyphs) {
             glyphs[0].text_end = 2;
             glyphs[1].text_start = glyphs[1].text_end = 2;
         },
         1},
    };
    const Font sans = load_font(dejavu);
    for (const Case& c : cases) {
        std::vector<Glyph> glyphs = shape(dejavu, c.text);
        ASSERT_EQ(glyphs.size(), c.text.size()) << c.name;
        c.change(glyphs);
        const auto bytes = draw_run_twice(sans, glyphs, c.text, 12);
        const std::string first = first_text_object(bytes, 0), again = first_text_object(bytes, 1);
        EXPECT_FALSE(first.empty()) << c.name;
        EXPECT_EQ(again, first) << c.name;
        EXPECT_EQ(count_matches(first, "/ActualText"), c.actual_texts) << c.name << "\n" << first;
    }
}

// Where a text object's operators put each glyph, read back from them: the pen starts at
// each text matrix's x, moves back by each adjustment (thousandths of the size) and on by
// each glyph's advance in the font.
struct PlacedGlyph {
    std::uint16_t id = 0;
    double x = 0;
};

std::vector<PlacedGlyph> placed_glyphs(const std::string& text_object, const char* font_path, double size)
{
    hb_blob_t* blob = hb_blob_create_from_file(font_path);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    const double upem = hb_face_get_upem(face);
    std::vector<PlacedGlyph> out;
    std::vector<double> numbers;
    bool in_array = false;
    double pen = 0;
    std::istringstream in(text_object);
    for (std::string token; in >> token;) {
        if (token.starts_with('[')) {
            in_array = true;
            token.erase(0, 1);
            if (token.empty())
                continue;
        }
        if (token == "]") {
            in_array = false;
        } else if (token == "Tm" && numbers.size() >= 2) {
            pen = numbers[numbers.size() - 2];
        } else if (in_array && token.size() == 6 && token.front() == '<' && token.back() == '>') {
            const auto id = static_cast<std::uint16_t>(std::stoul(token.substr(1, 4), nullptr, 16));
            out.push_back({id, pen});
            pen += hb_font_get_glyph_h_advance(font, id) / upem * size;
        } else if (char* end = nullptr; !token.empty() && (std::isdigit(static_cast<unsigned char>(token.back())) != 0)) {
            const double value = std::strtod(token.c_str(), &end);
            if (end == token.c_str() + token.size()) {
                if (in_array)
                    pen -= value / 1000 * size;
                else
                    numbers.push_back(value);
            }
        }
    }
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out;
}

TEST(PdfDocument, AdjustmentsPlaceEachGlyphWhereItsRunDoes)
{
    // However a run's adjustments are written (kerning amounts and justified spaces again
    // and again, or a new amount at each glyph, thousands of them), read back they put
    // each glyph where the run does, drawn new to the document and drawn again.
    struct Case {
        const char* name;
        std::string text;
        void (*change)(std::vector<Glyph>&);
    };
    std::string kerned;
    while (kerned.size() < 150)
        kerned += "AVAVA To. Yo, WAVE ";
    std::string plain;
    while (plain.size() < 3000)
        plain += "adjusted at each glyph ";
    // The writer's pen is a float, and so is each place it moves the viewer's pen from: a
    // run's reach is kept short, so that the viewer's pen drifts from it by less than the
    // test allows.
    const Case cases[] = {
        {"kerning and justified spaces again and again", kerned,
         [](std::vector<Glyph>& glyphs) {
             for (std::size_t i = 0; i < glyphs.size(); ++i)
                 if (i % 19 == 18)
                     glyphs[i].x_advance += 0.125F + static_cast<float>(i / 57) * 0.01F;
         }},
        {"a new amount at each glyph, thousands of them", plain,
         [](std::vector<Glyph>& glyphs) {
             for (std::size_t i = 0; i < glyphs.size(); ++i)
                 glyphs[i].x_advance = 0.001F + static_cast<float>(i % 997) * 0.00001F;
         }},
        {"offsets to either side and a raised glyph", "Moved glyphs, one is raised",
         [](std::vector<Glyph>& glyphs) {
             for (std::size_t i = 0; i < glyphs.size(); ++i)
                 glyphs[i].x_offset = static_cast<float>(i % 3) * 0.02F - 0.02F;
             glyphs[9].y_offset = 0.25F;
         }},
    };
    const Font sans = load_font(dejavu);
    const float size = 8;
    for (const Case& c : cases) {
        std::vector<Glyph> glyphs = shape(dejavu, c.text);
        ASSERT_EQ(glyphs.size(), c.text.size()) << c.name;
        c.change(glyphs);
        std::vector<double> expected;
        float pen = 10;
        for (const Glyph& g : glyphs) {
            expected.push_back(pen + g.x_offset * size);
            pen += g.x_advance * size;
        }
        const auto bytes = draw_run_twice(sans, glyphs, c.text, size, 1000);
        for (std::size_t page = 0; page < 2; ++page) {
            const std::vector<PlacedGlyph> placed = placed_glyphs(first_text_object(bytes, page), dejavu, size);
            ASSERT_EQ(placed.size(), glyphs.size()) << c.name << ", page " << page;
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                EXPECT_EQ(placed[i].id, glyphs[i].id) << c.name << ", page " << page << ", glyph " << i;
                ASSERT_NEAR(placed[i].x, expected[i], 2e-3) << c.name << ", page " << page << ", glyph " << i;
            }
        }
    }
}

TEST(PdfDocument, RunsPaintedWithMaskedGradientsMaskTheirArea)
{
    // A gradient whose stops' opacities differ is masked over the area the drawing covers:
    // for a run, its advances and twice its size around them, whether the gradient fills
    // it or strokes it, outlined or not; a colour alone needs no area.
    const LinearGradient fading{0, 0, 1, 0, Transform{50, 0, 0, 50, 0, 0},
                                {{0, Color{Srgb{0, 0, 255}}, 1}, {1, Color{Srgb{0, 0, 255}}, 0.5F}}, true};
    struct Case {
        const char* name;
        std::optional<Paint> fill, stroke;
        bool outline;
        bool masked;
    };
    const Case cases[] = {
        {"filled with the gradient", fading, std::nullopt, false, true},
        {"stroked with the gradient", Paint{Color{Grey{0}}}, fading, false, true},
        {"outlined with the gradient", Paint{Color{Grey{0}}}, fading, true, true},
        {"filled with the gradient but outlined in a colour", fading, Paint{Color{Grey{0}}}, true, false},
        {"in colours alone", Paint{Color{Grey{0}}}, Paint{Color{Grey{0}}}, false, false},
    };
    const Font sans = load_font(dejavu);
    const std::string text = "Fade";
    const std::vector<Glyph> glyphs = shape(dejavu, text);
    const float size = 12;
    float width = 0;
    for (const Glyph& g : glyphs)
        width += g.x_advance * size;
    std::string area;
    detail::write_number(area, 10 - 2 * size);
    area += ' ';
    detail::write_number(area, 30 - 2 * size);
    area += ' ';
    detail::write_number(area, 10 + width + 2 * size);
    area += ' ';
    detail::write_number(area, 30 + 2 * size);
    for (const Case& c : cases) {
        Document document(Settings{Version::Pdf17, false, std::nullopt});
        Surface page = document.start_page(*PageSettings::make(300, 100));
        if (c.fill)
            page.set_fill(Fill{*c.fill});
        if (c.stroke)
            page.set_stroke(Stroke{*c.stroke});
        page.draw_glyphs({10, 30}, glyphs, sans, text, size, c.outline);
        document.finish_page(std::move(page));
        const auto bytes = finish(std::move(document));
        const std::string raw(bytes.begin(), bytes.end());
        const std::string mask = "/Subtype /Form /BBox [" + area + "]";
        EXPECT_EQ(raw.find(mask) != std::string::npos, c.masked) << c.name << ": " << mask;
        EXPECT_EQ(raw.find("/SMask") != std::string::npos, c.masked) << c.name;
    }
}

TEST(PdfDocument, MovesAreWrittenAsTheirNumbersAreSpelt)
{
    // Moves to thousands of places, many of them again and many sharing a slot of the
    // writer's table of numbers spelt lately, and some too large for the short spelling:
    // each number is spelt as the writer spells it anywhere.
    std::vector<std::pair<float, float>> moves;
    for (int i = 0; i < 3000; ++i)
        moves.emplace_back(43.2F + static_cast<float>(i % 7) * 0.5F, 700.0F - static_cast<float>(i) * 0.37F);
    for (int i = 0; i < 3000; i += 3)
        moves.push_back(moves[static_cast<std::size_t>(i)]);
    moves.emplace_back(1e12F, -0.0F);
    moves.emplace_back(1.0F / 3, 3e38F);
    moves.emplace_back(-3e38F, 1.0F / 3);
    Document document(Settings{Version::Pdf17, false, std::nullopt});
    Surface page = document.start_page(*PageSettings::make(300, 100));
    std::string expected;
    for (const auto& [x, y] : moves) {
        page.push_transform(Transform::translate(x, y));
        page.pop();
        expected += "q 1 0 0 1 ";
        detail::write_number(expected, x);
        expected += ' ';
        detail::write_number(expected, y);
        expected += " cm\nQ\n";
    }
    document.finish_page(std::move(page));
    const auto bytes = finish(std::move(document));
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_NE(raw.find(expected), std::string::npos);
}

TEST(PdfDocument, ColourProfilesAreEmbeddedAsTheyAreMade)
{
    // The grey and sRGB profiles are kept deflated as the writer deflates what it keeps;
    // read back from a file, compressed or not, each profile stream is the profile.
    for (const detail::IccProfile& profile : {detail::grey_profile, detail::srgb_profile}) {
        std::string deflated;
        detail::deflate(profile.raw(), deflated);
        EXPECT_EQ(deflated, profile.deflated());
    }
    for (const bool compress : {true, false}) {
        Document document(Settings{Version::Pdf17, compress, std::nullopt});
        Surface page = document.start_page(*PageSettings::make(100, 100));
        fill_rect(page, Color{Grey{128}}, 0, 0, 50, 50);
        fill_rect(page, Color{Srgb{255, 0, 0}}, 50, 0, 50, 50);
        document.finish_page(std::move(page));
        const auto bytes = finish(std::move(document));
        QPDF pdf;
        pdf.processMemoryFile("profiles", reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::map<int, std::string> profiles;  // by their count of components
        for (QPDFObjectHandle object : pdf.getAllObjects()) {
            if (!object.isStream() || !object.getDict().getKey("/N").isInteger())
                continue;
            const auto data = object.getStreamData(qpdf_dl_generalized);
            profiles[object.getDict().getKey("/N").getIntValueAsInt()] =
                std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            EXPECT_EQ(object.getDict().hasKey("/Filter"), compress);
        }
        EXPECT_EQ(profiles[1], detail::grey_profile.raw()) << "compressed: " << compress;
        EXPECT_EQ(profiles[3], detail::srgb_profile.raw()) << "compressed: " << compress;
    }
}

TEST(PdfDocument, PaintsRenderWhereTheyAreDrawn)
{
    Document document({});
    Surface page = document.start_page(*PageSettings::make(100, 100));
    // Quadrants, y-down from the top-left: sRGB red, CMYK cyan, grey, and a green gradient.
    fill_rect(page, Color{Srgb{255, 0, 0}}, 0, 0, 50, 50);
    fill_rect(page, Color{Cmyk{255, 0, 0, 0}}, 50, 0, 50, 50);
    fill_rect(page, Color{Grey{128}}, 0, 50, 50, 50);
    LinearGradient green{0, 0, 1, 0, Transform{50, 0, 0, 50, 50, 50},
                         {{0, Color{Srgb{0, 255, 0}}, 1}, {1, Color{Srgb{0, 255, 0}}, 1}}, true};
    fill_rect(page, green, 50, 50, 50, 50);
    // Drawn over the page's middle, half transparent or masked: they must not break it.
    RadialGradient radial{0.5F, 0.5F, 0, 0.5F, 0.5F, 0.5F, Transform{20, 0, 0, 20, 40, 40},
                          {{0, Color{Srgb{0, 0, 255}}, 1}, {1, Color{Srgb{0, 0, 0}}, 0}}, true};
    fill_rect(page, radial, 40, 40, 20, 20);
    SweepGradient sweep{10, 10, 0, 360, Transform::translate(40, 40),
                        {{0, Color{Cmyk{0, 255, 0, 0}}, 1}, {0.5F, Color{Cmyk{0, 0, 255, 0}}, 1},
                         {1, Color{Cmyk{0, 255, 0, 0}}, 1}},
                        true};
    fill_rect(page, sweep, 45, 45, 10, 10, 0.5F);
    Surface cell = page.new_stream();
    fill_rect(cell, Color{Grey{0}}, 0, 0, 2, 2);
    const StreamId tile = std::move(cell).finish_stream();
    fill_rect(page, TilingPattern{tile, Transform::translate(48, 48), 4, 4, 4, 4}, 48, 48, 4, 4);
    document.finish_page(std::move(page));
    const auto file = write_temp_pdf(finish(std::move(document)));
    expect_qpdf_clean(file);

    if (!testing::have_tool("pdftoppm", "poppler-utils"))
        return;
    const auto ppm = file.string() + ".ppm";
    const auto run = testing::run_tool({"pdftoppm", "-r", "72", "-singlefile", file.string(), file.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");  // no complaints while rendering
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    ASSERT_EQ(width, 100);
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    struct Case {
        const char* name;
        int x, y;
        std::array<int, 3> want;
    };
    const Case cases[] = {
        {"sRGB red, top left", 10, 10, {255, 0, 0}},
        {"grey, bottom left", 10, 90, {128, 128, 128}},
        {"gradient green, bottom right", 90, 90, {0, 255, 0}},
    };
    for (const auto& c : cases) {
        const auto got = at(c.x, c.y);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], c.want[k], 12) << c.name << " channel " << k;
    }
    const auto cyan = at(90, 10);  // device CMYK cyan: no red, green and blue high
    EXPECT_LT(cyan[0], 100);
    EXPECT_GT(cyan[1], 120);
    EXPECT_GT(cyan[2], 180);
}

TEST(PdfDocument, LabelsAndDestinations)
{
    Document document({});
    const std::optional<PageLabel> labels[] = {
        PageLabel{LabelStyle::LowerRoman, std::nullopt, 1},
        PageLabel{LabelStyle::LowerRoman, std::nullopt, 2},  // continues the range: no entry
        std::nullopt,                                        // unlabelled: an empty label, no number
        PageLabel{std::nullopt, std::string("A(1)"), std::nullopt},
    };
    for (const auto& label : labels) {
        auto settings = *PageSettings::make(100, 200);
        settings.label = label;
        Surface page = document.start_page(settings);
        document.finish_page(std::move(page));
    }
    document.set_named_destinations({{"zeta", 1, {10, 50}}, {"alpha (1)", 0, {0, 0}}, {"alpha (1)", 3, {5, 5}}});
    const auto file = write_temp_pdf(finish(std::move(document)));
    expect_qpdf_clean(file);
    const std::string json = tool_output("qpdf", "qpdf", {"--json", "--json-key=pagelabels", file.string()});
    auto entry = [](int index, const std::string& label) {
        return "\"index\": " + std::to_string(index) + ",\n      \"label\": {\n" + label;
    };
    EXPECT_NE(json.find(entry(0, "        \"/S\": \"/r\",\n        \"/St\": 1")), std::string::npos) << json;
    EXPECT_EQ(json.find("\"index\": 1"), std::string::npos) << json;
    // Neither a style nor a prefix: the page shows no number (qpdf adds the default start).
    EXPECT_NE(json.find(entry(2, "        \"/St\": 1\n      }")), std::string::npos) << json;
    EXPECT_NE(json.find(entry(3, "        \"/P\": \"u:A(1)\"")), std::string::npos) << json;
    const std::string labels_text = tool_output("pdfinfo", "poppler-utils", {"-l", "4", file.string()});
    const std::string catalog = tool_output("qpdf", "qpdf", {"--show-object=1", file.string()});
    // Sorted by name, the first of two equal names kept, y flipped from the top.
    EXPECT_NE(catalog.find("/Names [ (alpha \\(1\\)) [ 3 0 R /XYZ 0 200 null ] (zeta) [ 5 0 R /XYZ 10 150 null ] ]"),
              std::string::npos)
        << catalog;
}

TEST(PdfDocument, Outline)
{
    Document document({});
    for (int i = 0; i < 2; ++i)
        document.finish_page(document.start_page(*PageSettings::make(100, 200)));
    std::vector<OutlineItem> roots{
        {"1 Intro", 0, {10, 20}, {{"1.1 Über", 1, {0, 0}, {}}, {"gone", 7, {0, 0}, {{"under gone", 0, {0, 0}, {}}}}}},
        {"2 End", 1, {5, 150}, {}},
    };
    // A deep chain is written without exhausting the stack.
    OutlineItem* deepest = &roots.back();
    for (int i = 0; i < 20000; ++i) {
        deepest->children.push_back({"deep", 0, {0, 0}, {}});
        deepest = &deepest->children.back();
    }
    document.set_outline(std::move(roots));
    const auto file = write_temp_pdf(finish(std::move(document)));
    expect_qpdf_clean(file);
    auto rows = testing::outline_rows(file);
    ASSERT_GT(rows.size(), 5U);  // qpdf itself stops reading at some depth
    rows.resize(5);
    const std::vector<std::string> expected{"0 1 Intro @1 10 180", "1 1.1 Über @2 0 200", "0 2 End @2 5 50",
                                            "1 deep @1 0 200", "2 deep @1 0 200"};
    EXPECT_EQ(rows, expected);
}

// The objects packed into object streams, written again by a later document: each file
// keeps its own, though their streams are deflated once and found again by what they pack.
TEST(PdfDocument, PackedObjectsAreEachDocumentsOwn)
{
    auto with_outline = [](const char* title) {
        Document document({});
        document.finish_page(document.start_page(*PageSettings::make(100, 200)));
        document.set_outline({{title, 0, {10, 20}, {}}});
        const auto file = write_temp_pdf(finish(std::move(document)));
        expect_qpdf_clean(file);
        return testing::outline_rows(file);
    };
    const std::vector<std::string> first{"0 First @1 10 180"};
    const std::vector<std::string> second{"0 Second @1 10 180"};
    EXPECT_EQ(with_outline("First"), first);
    EXPECT_EQ(with_outline("Second"), second);
    EXPECT_EQ(with_outline("First"), first);
}

TEST(PdfDocument, LinkAnnotations)
{
    Document document({});
    for (int i = 0; i < 2; ++i)
        document.finish_page(document.start_page(*PageSettings::make(100, 200)));
    const float inf = std::numeric_limits<float>::infinity();
    document.add_link(0, {{{10, 20, 30, 40}}, UriTarget{"https://a.example/ä b?q=1"}, std::string("Visit a")});
    document.add_link(0, {{{10, 50, 90, 60}, {0, 60, 40, 70}}, PointTarget{1, {5, 15}}, std::nullopt});
    document.add_link(1, {{{1, 2, 3, 4}}, NamedTarget{"intro"}, std::nullopt});
    document.add_link(1, {{{0, 0, inf, 4}}, NamedTarget{"not finite"}, std::nullopt});
    document.add_link(1, {{{0, 0, 4, 4}}, PointTarget{9, {0, 0}}, std::nullopt});  // no such page
    document.add_link(1, {{}, NamedTarget{"no rectangle"}, std::nullopt});
    document.add_link(5, {{{0, 0, 4, 4}}, NamedTarget{"no such page"}, std::nullopt});
    const auto file = write_temp_pdf(finish(std::move(document)));
    expect_qpdf_clean(file);
    const std::string qdf = tool_output("qpdf", "qpdf", {"--qdf", "--object-streams=disable", file.string(), "-"});
    auto has = [&qdf](std::string_view text) { return qdf.find(text) != std::string::npos; };
    EXPECT_TRUE(has("/URI (https://a.example/%C3%A4%20b?q=1)")) << qdf;
    EXPECT_TRUE(has("/Rect [\n    10\n    160\n    30\n    180\n  ]")) << qdf;
    EXPECT_TRUE(has("/Contents (Visit a)"));
    EXPECT_TRUE(has("/QuadPoints [\n    10\n    140\n    90\n    140\n    90\n    150\n    10\n    150\n    0\n    130"))
        << qdf;
    EXPECT_TRUE(has("/XYZ\n    5\n    185\n    null"));
    EXPECT_TRUE(has("/Dest (intro)"));
    EXPECT_FALSE(has("not finite"));
    EXPECT_FALSE(has("no rectangle"));
    EXPECT_FALSE(has("no such page"));
    std::size_t links = 0;
    for (auto at = qdf.find("/Subtype /Link"); at != std::string::npos; at = qdf.find("/Subtype /Link", at + 1))
        ++links;
    EXPECT_EQ(links, 3U);
}

TEST(PdfDocument, VersionsIdentifiersAndDeterminism)
{
    struct Case {
        const char* name;
        Version version;
        const char* header;
        bool xref_stream;
    };
    const Case cases[] = {
        {"PDF 1.4: a classic table", Version::Pdf14, "%PDF-1.4", false},
        {"PDF 1.7: object streams", Version::Pdf17, "%PDF-1.7", true},
        {"PDF 2.0", Version::Pdf20, "%PDF-2.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = text_document(Settings{c.version, true, std::nullopt});
        const std::string raw(bytes.begin(), bytes.end());
        EXPECT_EQ(raw.rfind(c.header, 0), 0U);
        EXPECT_EQ(raw.find("/Type /XRef") != std::string::npos, c.xref_stream);
        EXPECT_EQ(raw.find("\nxref\n") != std::string::npos, !c.xref_stream);
        expect_qpdf_clean(write_temp_pdf(bytes));
        EXPECT_EQ(bytes, text_document(Settings{c.version, true, std::nullopt}));  // the same bytes again
    }
    auto id = [](const std::vector<std::uint8_t>& bytes) {
        const std::string raw(bytes.begin(), bytes.end());
        const auto at = raw.find("/ID [");
        return raw.substr(at, 5 + 2 * 34 + 2);
    };
    const auto plain = text_document();
    const auto named = text_document(Settings{Version::Pdf17, true, std::string("book-1")});
    EXPECT_NE(id(plain).substr(0, 39), id(named).substr(0, 39));  // the first half from the identifier
    EXPECT_EQ(id(plain).substr(39), id(named).substr(39));          // the second from the content
}

// A book's worth of pages, each with its own line ("page n + first - 1"): their contents
// are deflated together at the end, on several threads when there are enough of them.
std::vector<std::uint8_t> many_pages_document(std::size_t pages, bool compress, std::size_t first = 1)
{
    const Font sans = load_font(dejavu);
    Document document(Settings{Version::Pdf17, compress, std::nullopt});
    for (std::size_t n = 1; n <= pages; ++n) {
        Surface page = document.start_page(*PageSettings::make(200, 100));
        page.set_fill(Fill{Color{Grey{0}}});
        const std::string line = "page " + std::to_string(n + first - 1) + " of the book";
        page.draw_glyphs({10, 30}, shape(dejavu, line), sans, line, 12, false);
        document.finish_page(std::move(page));
    }
    return finish(std::move(document));
}

TEST(PdfDocument, ManyPagesKeepTheirOwnContents)
{
    for (const std::size_t pages : {std::size_t{3}, std::size_t{90}}) {
        SCOPED_TRACE(pages);
        const auto deflated = many_pages_document(pages, true);
        EXPECT_EQ(deflated, many_pages_document(pages, true));  // whichever thread deflated what
        const auto file = write_temp_pdf(deflated);
        expect_qpdf_clean(file);
        const std::string text = pdftotext(file);
        std::size_t at = 0;
        for (std::size_t n = 1; n <= pages; ++n) {
            const std::string line = "page " + std::to_string(n) + " of the book";
            at = text.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << "\n" << text;
        }
        // Stored as drawn, the pages read the same.
        EXPECT_EQ(pdftotext(write_temp_pdf(many_pages_document(pages, false))), text);
    }
    // A later document whose pages drew what earlier ones did, each at another place, and
    // one new page: every page keeps what it drew (deflated contents are found again by
    // what was drawn, not by where).
    const std::string shifted = pdftotext(write_temp_pdf(many_pages_document(90, true, 2)));
    std::size_t at = 0;
    for (std::size_t n = 2; n <= 91; ++n) {
        const std::string line = "page " + std::to_string(n) + " of the book";
        at = shifted.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << shifted;
    }
    EXPECT_EQ(shifted.find("page 1 of the book"), std::string::npos);
}

// --- pages drawn ahead of their turn ---

// A line of text: shaped in the face, standing for `text` (the shaped text when empty),
// filled with the colour.
struct DraftLine {
    const char* face;
    std::string shaped;
    std::string text;
    Color color = Grey{0};
};
using DraftPage = std::vector<DraftLine>;

const Font& draft_font(const char* face)
{
    static const Font serif = load_font(libertine);
    static const Font sans = load_font(dejavu);
    return face == libertine ? serif : sans;
}

void draw_lines(Surface& page, const DraftPage& lines)
{
    float y = 30;
    for (const DraftLine& line : lines) {
        page.content_point();
        page.set_fill(Fill{line.color});
        const std::string& text = line.text.empty() ? line.shaped : line.text;
        page.draw_glyphs({10, y}, shape(line.face, line.shaped), draft_font(line.face), text, 12, false);
        page.content_point();
        y += 20;
    }
}

const PageSettings draft_page_size = *PageSettings::make(200, 200);

// The faces brought in before the first page, in order.
using FacesFirst = std::vector<const char*>;

std::vector<std::uint8_t> drawn_in_order(const std::vector<DraftPage>& pages, bool compress, const FacesFirst& faces)
{
    Document document(Settings{.compress = compress});
    for (const char* face : faces)
        document.bring_in_font(draft_font(face));
    for (const DraftPage& lines : pages) {
        Surface page = document.start_page(draft_page_size);
        draw_lines(page, lines);
        (void)document.finish_page(std::move(page));
    }
    return finish(std::move(document));
}

// The page drafted from the snapshot, and what checking the draft there found.
void draft_from(const Document& snapshot, const DraftPage& lines, std::shared_ptr<const PageRecording>& draft,
                ReplayCheck& check)
{
    Document document = snapshot.draft();
    Surface page = document.start_recorded_page(draft_page_size);
    draw_lines(page, lines);
    draft = document.finish_page(std::move(page));
    if (draft)
        check = snapshot.check_replay(*draft);
}

// A document with its faces brought in first, whose pages are drawn or taken from drafts.
struct DraftedDocument {
    Document document;

    DraftedDocument(bool compress, const FacesFirst& faces) : document(Settings{.compress = compress})
    {
        for (const char* face : faces)
            document.bring_in_font(draft_font(face));
    }

    void draw(const DraftPage& lines)
    {
        Surface page = document.start_recorded_page(draft_page_size);
        draw_lines(page, lines);
        (void)document.finish_page(std::move(page));
    }

    // The pages from the third on, in order: replayed where their drafts hold, else drawn.
    // Gives the count of the replayed pages.
    std::size_t take_drafts(const std::vector<DraftPage>& pages,
                            const std::vector<std::shared_ptr<const PageRecording>>& drafts,
                            const std::vector<ReplayCheck>& checks)
    {
        std::size_t replayed = 0;
        for (std::size_t i = 2; i < pages.size(); ++i) {
            std::optional<Surface> page = document.start_replayed_page(draft_page_size, drafts[i], checks[i]);
            if (!page) {
                draw(pages[i]);
                continue;
            }
            ++replayed;
            draw_lines(*page, pages[i]);
            (void)document.finish_page(std::move(*page));
        }
        return replayed;
    }
};

// The first page drawn and the document's snapshot taken; the second page drawn while the
// others are drafted from the snapshot at the same time, each on a thread of its own, and
// checked there; then the others taken in order: replayed where the draft holds (what the
// check found stands, but for the glyphs the second page learnt of, which are checked
// again), else drawn. Counts the replayed pages.
std::vector<std::uint8_t> drawn_from_drafts(const std::vector<DraftPage>& pages, bool compress, const FacesFirst& faces,
                                            std::size_t& replayed)
{
    DraftedDocument drafted(compress, faces);
    drafted.draw(pages[0]);
    const Document snapshot = drafted.document.snapshot();
    std::vector<std::shared_ptr<const PageRecording>> drafts(pages.size());
    std::vector<ReplayCheck> checks(pages.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 2; i < pages.size(); ++i)
        threads.emplace_back([&, i] { draft_from(snapshot, pages[i], drafts[i], checks[i]); });
    drafted.draw(pages[1]);
    for (std::thread& thread : threads)
        thread.join();
    replayed = drafted.take_drafts(pages, drafts, checks);
    return finish(std::move(drafted.document));
}

// The first two pages drawn, then the others drafted from a snapshot taken after them
// and taken in order, replayed where the drafts hold. The snapshot is made anew, or from
// the one taken after the first page.
std::vector<std::uint8_t> drawn_after_snapshot(const std::vector<DraftPage>& pages, bool compress,
                                               const FacesFirst& faces, bool from_earlier, std::size_t& replayed)
{
    DraftedDocument drafted(compress, faces);
    drafted.draw(pages[0]);
    Document earlier = drafted.document.snapshot();
    drafted.draw(pages[1]);
    const Document snapshot =
        from_earlier ? drafted.document.snapshot(std::move(earlier)) : drafted.document.snapshot();
    std::vector<std::shared_ptr<const PageRecording>> drafts(pages.size());
    std::vector<ReplayCheck> checks(pages.size());
    for (std::size_t i = 2; i < pages.size(); ++i)
        draft_from(snapshot, pages[i], drafts[i], checks[i]);
    replayed = drafted.take_drafts(pages, drafts, checks);
    return finish(std::move(drafted.document));
}

struct DraftCase {
    const char* name;
    std::vector<DraftPage> pages;
    std::size_t replayed;  // of the pages after the second, drafted while it is drawn
    FacesFirst faces = {};
};

std::vector<DraftCase> draft_cases()
{
    const Color red = Srgb{200, 0, 0};
    return {
        {"one face throughout",
         {{{dejavu, "Alpha beta"}}, {{dejavu, "gamma delta"}}, {{dejavu, "alpha gamma"}}, {{dejavu, "beta delta"}}},
         2},
        // Nothing is learnt between, or nothing of the glyphs drawn after.
        {"nothing learnt between", {{{dejavu, "Alpha"}}, {{dejavu, "Alpha"}}, {{dejavu, "Alpha"}}}, 1},
        {"other glyphs learnt between", {{{dejavu, "Alpha"}}, {{dejavu, "Beta"}}, {{dejavu, "Alpha"}}}, 1},
        // The second page gives its glyphs their text before the third draws them: the
        // same text, the same drawing.
        {"a glyph's text given between", {{{dejavu, "Alpha"}}, {{dejavu, "Beta"}}, {{dejavu, "Beta"}}}, 1},
        // The B of the second page stands for Z first: the third page's B names its own text.
        {"a glyph's other text given between", {{{dejavu, "Alpha"}}, {{dejavu, "Beta", "Zeta"}}, {{dejavu, "Beta"}}}, 0},
        // The snapshot knows the first face only.
        {"a face drawn with first between",
         {{{dejavu, "Alpha"}}, {{libertine, "Alpha"}}, {{dejavu, "Alpha"}}, {{libertine, "Alpha"}}},
         1},
        // Brought in before the first page, both faces are in the snapshot.
        {"both faces brought in first",
         {{{dejavu, "Alpha"}}, {{libertine, "Alpha"}}, {{dejavu, "Alpha"}}, {{libertine, "Alpha"}}},
         2,
         {dejavu, libertine}},
        {"a colour space used first between",
         {{{dejavu, "Alpha"}}, {{dejavu, "Alpha", "", red}}, {{dejavu, "Alpha"}}, {{dejavu, "Alpha", "", red}}},
         1},
    };
}

TEST(PdfDocument, DraftedPagesGiveTheBytesOfPagesDrawnInOrder)
{
    for (const DraftCase& c : draft_cases())
        for (const bool compress : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (compress ? ", deflated" : ", stored as drawn"));
            std::size_t replayed = 0;
            EXPECT_EQ(drawn_from_drafts(c.pages, compress, c.faces, replayed), drawn_in_order(c.pages, compress, c.faces));
            EXPECT_EQ(replayed, c.replayed);
        }
}

// A snapshot made from an earlier one learns what the document learnt since (glyphs, the
// texts given them, faces and colour spaces brought in): its drafts replay as a new
// snapshot's do, to the same bytes.
TEST(PdfDocument, ASnapshotMadeFromAnEarlierOneDraftsAsANewOne)
{
    for (const DraftCase& c : draft_cases())
        for (const bool compress : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (compress ? ", deflated" : ", stored as drawn"));
            std::size_t anew = 0, from_earlier = 0;
            const auto expected = drawn_in_order(c.pages, compress, c.faces);
            EXPECT_EQ(drawn_after_snapshot(c.pages, compress, c.faces, false, anew), expected);
            EXPECT_EQ(drawn_after_snapshot(c.pages, compress, c.faces, true, from_earlier), expected);
            EXPECT_EQ(from_earlier, anew);
            EXPECT_EQ(from_earlier, c.pages.size() - 2);
        }
}

// The pages drawn in order into a document, the last one replayed from `last_from` when
// that holds; its recording, and whether it was replayed.
struct LastPageDrawn {
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<const PageRecording> recording;
    bool replayed = false;
};

LastPageDrawn drawn_with_last_from(const std::vector<DraftPage>& pages, std::shared_ptr<const PageRecording> last_from)
{
    Document document(Settings{.compress = false});
    LastPageDrawn out;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const bool last = i + 1 == pages.size();
        std::optional<Surface> page;
        if (last && last_from)
            page = document.start_replayed_page(draft_page_size, last_from);
        out.replayed = page.has_value();
        if (!page)
            page = document.start_recorded_page(draft_page_size);
        draw_lines(*page, pages[i]);
        out.recording = document.finish_page(std::move(*page));
    }
    out.bytes = finish(std::move(document));
    return out;
}

// An export after an edit that brings a face in on an earlier page: the face's font takes
// another object number, and a page recorded in the export before, drawn with it at the
// same slot, still replays, naming the font's new object.
TEST(PdfDocument, ARecordingReplaysWhereItsFontTookAnotherObject)
{
    const DraftPage last = {{libertine, "Gamma"}, {dejavu, "Alpha"}};
    const std::vector<DraftPage> before = {{{dejavu, "Alpha"}}, {{dejavu, "Beta"}}, {{libertine, "Gamma"}}, last};
    const std::vector<DraftPage> after = {
        {{dejavu, "Alpha"}, {libertine, "Delta"}}, {{dejavu, "Beta"}}, {{libertine, "Gamma"}}, last};
    const LastPageDrawn recorded = drawn_with_last_from(before, nullptr);
    ASSERT_TRUE(recorded.recording);
    const LastPageDrawn replayed = drawn_with_last_from(after, recorded.recording);
    EXPECT_TRUE(replayed.replayed);
    EXPECT_EQ(replayed.bytes, drawn_with_last_from(after, nullptr).bytes);
}

// One document after another in a process draws the same glyphs of a face, standing for
// other text: each document's fonts say its own text, whatever was made for the one before.
TEST(PdfDocument, AFaceDrawnAgainInALaterDocumentSaysThatDocumentsText)
{
    const auto text_of = [](const DraftPage& lines) {
        Document document({});
        Surface page = document.start_page(draft_page_size);
        draw_lines(page, lines);
        (void)document.finish_page(std::move(page));
        return pdftotext(write_temp_pdf(finish(std::move(document))));
    };
    const std::string first = text_of({{dejavu, "Beta", "Zeta"}});
    EXPECT_NE(first.find("Zeta"), std::string::npos) << first;
    const std::string again = text_of({{dejavu, "Beta"}});
    EXPECT_NE(again.find("Beta"), std::string::npos) << again;
}

// --- sections walked apart from the drawing ---

// Each line in a tagged section of its own, and the last one left open for finishing to
// end, on the page itself or on a surface of sections alone.
void open_line_sections(Surface& surface, std::size_t lines)
{
    for (std::size_t i = 0; i < lines; ++i) {
        surface.content_point();
        (void)surface.begin_tagged(i == 1 ? std::optional<std::string_view>("de") : std::nullopt);
        surface.content_point();
        if (i + 1 < lines)
            (void)surface.end_marked();
    }
}

// The page drawn with its sections opened as it goes; or with the sections of a surface
// of sections alone, taken into the page drawn now or replayed from a recording.
enum class SectionsTaken : std::uint8_t { AsDrawn, IntoDrawnPage, IntoReplayedPage };

// A document whose first page, drawn as it goes, brings in what the lines draw with; the
// page under test is its second.
Document document_after_first_page(const DraftPage& lines)
{
    Document document(Settings{.compress = false});
    Surface first = document.start_page(draft_page_size);
    draw_lines(first, lines);
    (void)document.finish_page(std::move(first));
    return document;
}

std::vector<std::uint8_t> drawn_with_sections(const DraftPage& lines, SectionsTaken how)
{
    std::shared_ptr<const PageRecording> recording;
    if (how == SectionsTaken::IntoReplayedPage) {
        Document before = document_after_first_page(lines);
        Surface page = before.start_recorded_page(draft_page_size);
        draw_lines(page, lines);
        recording = before.finish_page(std::move(page));
        EXPECT_TRUE(recording);
    }
    Document document = document_after_first_page(lines);
    if (how == SectionsTaken::AsDrawn) {
        Surface page = document.start_page(draft_page_size);
        float y = 30;
        for (std::size_t i = 0; i < lines.size(); ++i, y += 20) {
            page.content_point();
            (void)page.begin_tagged(i == 1 ? std::optional<std::string_view>("de") : std::nullopt);
            page.set_fill(Fill{lines[i].color});
            page.draw_glyphs({10, y}, shape(lines[i].face, lines[i].shaped), draft_font(lines[i].face),
                             lines[i].shaped, 12, false);
            page.content_point();
            if (i + 1 < lines.size())
                (void)page.end_marked();
        }
        (void)document.finish_page(std::move(page));
        return finish(std::move(document));
    }
    Surface sections = Document::start_marks(1);
    open_line_sections(sections, lines.size());
    std::optional<Surface> page = how == SectionsTaken::IntoReplayedPage
                                      ? document.start_replayed_page(draft_page_size, recording)
                                      : std::optional(document.start_recorded_page(draft_page_size));
    if (!page) {
        ADD_FAILURE() << "the recording does not replay";
        return {};
    }
    page->take_marks(std::move(sections));
    if (how == SectionsTaken::IntoDrawnPage)
        draw_lines(*page, lines);
    (void)document.finish_page(std::move(*page));
    return finish(std::move(document));
}

// The structure can be walked on one thread while the pages are drawn on another: the
// sections a page takes give the bytes of opening them as it is drawn, whether the page
// is drawn then or replayed.
TEST(PdfDocument, SectionsWalkedApartAreThePagesOwn)
{
    const DraftPage lines = {{dejavu, "Alpha beta"}, {dejavu, "gamma"}, {dejavu, "delta alpha"}};
    const std::vector<std::uint8_t> as_drawn = drawn_with_sections(lines, SectionsTaken::AsDrawn);
    const std::string text(as_drawn.begin(), as_drawn.end());
    EXPECT_NE(text.find("/Span << /MCID 2 >> BDC"), std::string::npos);
    EXPECT_NE(text.find("/Lang (de)"), std::string::npos);
    EXPECT_EQ(drawn_with_sections(lines, SectionsTaken::IntoDrawnPage), as_drawn);
    EXPECT_EQ(drawn_with_sections(lines, SectionsTaken::IntoReplayedPage), as_drawn);
}

// Sections go only into the page they were walked for, before it is begun, and a drawn
// page that took them must meet the very content points they were cut at.
TEST(PdfDocument, SectionsTakenIntoAnotherPageOrOtherPointsFail)
{
    const DraftPage lines = {{dejavu, "Alpha"}, {dejavu, "beta"}};
    const auto sections = [](std::size_t page, std::size_t count) {
        Surface out = Document::start_marks(page);
        open_line_sections(out, count);
        return out;
    };
    Document document({});
    Surface first = document.start_recorded_page(draft_page_size);
    EXPECT_THROW(first.take_marks(sections(1, 2)), std::logic_error);
    first.content_point();
    EXPECT_THROW(first.take_marks(sections(0, 2)), std::logic_error);

    Document more({});
    Surface page = more.start_recorded_page(draft_page_size);
    page.take_marks(sections(0, 1));
    page.content_point();
    page.content_point();
    EXPECT_THROW(page.content_point(), std::logic_error);

    Document fewer({});
    Surface short_page = fewer.start_recorded_page(draft_page_size);
    short_page.take_marks(sections(0, 2));
    draw_lines(short_page, {lines[0]});
    EXPECT_THROW((void)fewer.finish_page(std::move(short_page)), std::logic_error);

    Surface marks = Document::start_marks(0);
    EXPECT_THROW((void)marks.new_stream(), std::logic_error);  // it belongs to no document
}

TEST(PdfDocument, ClipsAndTransformsStayBalanced)
{
    Document document({});
    Surface page = document.start_page(*PageSettings::make(100, 100));
    PathBuilder clip;
    clip.push_rect(10, 10, 20, 20);
    const Path path = *std::move(clip).finish();
    page.push_transform(Transform::translate(5, 5));
    page.push_clip(path, FillRule::EvenOdd);
    EXPECT_EQ(page.depth(), 2U);
    page.pop();
    page.pop();
    page.pop();  // one pop too many changes nothing
    EXPECT_EQ(page.depth(), 0U);
    page.push_transform(Transform::scale(2, 2));  // left open: finishing the page pops it
    document.finish_page(std::move(page));
    expect_qpdf_clean(write_temp_pdf(finish(std::move(document))));
}

TEST(PdfDocument, Strokes)
{
    const Font sans = load_font(dejavu);
    Document document(Settings{Version::Pdf17, false, std::nullopt});
    Surface page = document.start_page(*PageSettings::make(100, 100));
    PathBuilder line;
    line.move_to({10, 10});
    line.cubic_to({30, 0}, {60, 20}, {90, 10});
    const Path path = *std::move(line).finish();
    struct Case {
        const char* name;
        std::optional<Dash> dash;
        const char* want;  // the stroke's parameters as written
    };
    const Case cases[] = {
        {"solid", std::nullopt, "2 w 1 J 2 j 4 M\n"},
        {"dashed", Dash{{3, 1}, 0.5F}, "2 w 1 J 2 j 4 M\n[3 1] 0.5 d\n"},
        {"a dash of no length is drawn solid", Dash{{0, 0}, 0}, "2 w 1 J 2 j 4 M\nm"},
    };
    for (const auto& c : cases) {
        page.set_fill(std::nullopt);
        page.set_stroke(Stroke{Color{Srgb{0, 0, 255}}, 2, 4, LineCap::Round, LineJoin::Bevel, 1, c.dash});
        page.draw_path(path);
    }
    // Outlined glyphs: stroked only.
    const std::string word = "Ok";
    page.set_fill(Fill{Color{Grey{0}}});
    page.draw_glyphs({10, 60}, shape(dejavu, word), sans, word, 20, true);
    document.finish_page(std::move(page));
    const auto bytes = finish(std::move(document));
    const std::string raw(bytes.begin(), bytes.end());
    for (const auto& c : cases)
        EXPECT_NE(raw.find(std::string(c.want).substr(0, std::string(c.want).size() - 1)), std::string::npos) << c.name;
    EXPECT_EQ(raw.find("[0 0]"), std::string::npos);
    EXPECT_NE(raw.find("1 Tr"), std::string::npos);
    const auto file = write_temp_pdf(bytes);
    expect_qpdf_clean(file);
    EXPECT_NE(pdftotext(file).find(word), std::string::npos);
    const std::string mu = tool_output("mutool", "mupdf-tools", {"draw", "-o", file.string() + ".png", file.string()});
    EXPECT_EQ(mu.find("error"), std::string::npos) << mu;
}

TEST(PdfFont, UnreadableFaces)
{
    auto garbage = std::make_shared<std::vector<std::uint8_t>>(64, 0x41);
    EXPECT_FALSE(Font::load({std::span<const std::uint8_t>(*garbage), garbage}, 0));
    EXPECT_FALSE(Font::load({}, 0));
}

TEST(PdfPath, RefusesWhatIsNotFinite)
{
    PathBuilder nan_side;
    EXPECT_FALSE(nan_side.push_rect(0, 0, std::nanf(""), 10));
    EXPECT_FALSE(std::move(nan_side).finish());
    PathBuilder negative;
    EXPECT_FALSE(negative.push_rect(0, 0, -1, 10));
    PathBuilder ok;
    ok.push_rect(0, 0, 10, 10);
    const Path path = *std::move(ok).finish();
    EXPECT_FALSE(path.transformed(Transform{std::numeric_limits<float>::infinity(), 0, 0, 1, 0, 0}));
    EXPECT_EQ(path.transformed(Transform::translate(1, 2))->bounds(), (Rect{1, 2, 11, 12}));
}

} // namespace
} // namespace platform::pdf
