// Text styles end to end: decorations, scripts, small capitals and raw text compiled with
// the program's own fonts, exported, and read back by pdftotext and from pdftoppm's
// pixels: nothing is left out, the text reads as written, an underline is ink below the
// words and a highlight is yellow behind them.
#include "compiled_pdf.hpp"

#include "tessary/compile/compile.hpp"
#include "tessary/pdf_export/export.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;

// The exported PDF of `markup`, set in the bundled fonts; no warning expected.
std::filesystem::path compiled_pdf(const std::string& markup)
{
    return testing::compile_markup_file(markup, {}, testing::Warnings::Fail);
}

// A page rendered by pdftoppm as a binary PPM: width × height pixels of three bytes.
struct Pixels {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint8_t> rgb;
    [[nodiscard]] const std::uint8_t* at(std::size_t x, std::size_t y) const { return &rgb[3 * (y * width + x)]; }
};

Pixels rendered(const std::filesystem::path& pdf)
{
    Pixels pixels;
    if (!pdft::have_tool("pdftoppm", "poppler-utils"))
        return pixels;
    const std::filesystem::path stem = pdf.string() + "-page";
    pdft::run_tool({"pdftoppm", "-r", "100", "-singlefile", pdf.string(), stem.string()});
    const std::filesystem::path file = stem.string() + ".ppm";
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    std::size_t max = 0;
    in >> magic >> pixels.width >> pixels.height >> max;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(max, 255U);
    pixels.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_EQ(pixels.rgb.size(), 3 * pixels.width * pixels.height);
    std::filesystem::remove(file);
    return pixels;
}

bool dark(const std::uint8_t* p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; }
bool yellow(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 150; }

// The lowest row with dark ink, and the longest run of dark pixels in any row below `from`.
struct Ink {
    std::size_t bottom = 0;
    std::size_t longest_run_below = 0;
    std::size_t yellow_pixels = 0;
};

Ink ink(const Pixels& pixels, std::size_t from)
{
    Ink out;
    for (std::size_t y = 0; y < pixels.height; ++y) {
        std::size_t run = 0;
        for (std::size_t x = 0; x < pixels.width; ++x) {
            const std::uint8_t* p = pixels.at(x, y);
            out.yellow_pixels += yellow(p);
            run = dark(p) ? run + 1 : 0;
            if (dark(p))
                out.bottom = y;
            if (y > from && run > out.longest_run_below)
                out.longest_run_below = run;
        }
    }
    return out;
}

TEST(TextStylesPdf, StyledTextIsSetAndReadsBack)
{
    const auto file = compiled_pdf(
        "Plain #underline[under] #overline[over] #strike[struck] #highlight[marked].\n\n"
        "H#sub[2]O and x#super[2] in #smallcaps[Small Caps], `inline code`.\n\n"
        "```\nfirst\n\tsecond\n```\n");
    ASSERT_FALSE(file.empty());
    pdft::expect_qpdf_clean(file);
    EXPECT_EQ(pdft::pdftotext(file),
              "Plain under over struck marked.\nH2O and x2 in Small Caps, inline code.\nfirst\nsecond\n\n\f");
    // The tab became two spaces of the monospaced face: the line starts two columns in.
    EXPECT_NE(pdft::pdftotext(file, {"-layout"}).find("\nfirst\n  second\n"), std::string::npos);
}

// Words without descenders: plain, their ink ends at the baseline; underlined, a line of
// ink about as wide as the words runs below it. Highlighted, they sit on yellow.
TEST(TextStylesPdf, AnUnderlineIsInkBelowTheWords)
{
    const Pixels plain = rendered(compiled_pdf("#text(size: 30pt)[mmmm mmmm]"));
    const Pixels under = rendered(compiled_pdf("#text(size: 30pt)[#underline[mmmm mmmm]]"));
    const Pixels marked = rendered(compiled_pdf("#text(size: 30pt)[#highlight[mmmm mmmm]]"));
    ASSERT_GT(plain.width, 0U);
    const Ink words = ink(plain, 0);
    ASSERT_GT(words.bottom, 0U);
    EXPECT_EQ(ink(plain, words.bottom).longest_run_below, 0U);
    EXPECT_EQ(words.yellow_pixels, 0U);

    // Eight "m" and a space at 30 pt and 100 dpi are about 270 pixels wide; the line
    // under them is unbroken.
    const Ink line = ink(under, words.bottom);
    EXPECT_GT(line.bottom, words.bottom);
    EXPECT_GT(line.longest_run_below, 250U);

    // The highlight spans ascender to descender (over 40 pixels) behind both words.
    EXPECT_GT(ink(marked, 0).yellow_pixels, 250U * 40U);
}

} // namespace
} // namespace tessary::compile
