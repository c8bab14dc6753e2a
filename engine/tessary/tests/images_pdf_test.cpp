// A document with a JPEG cover, a transparent PNG, an SVG logo and a page of a PDF,
// compiled and exported, read back by pdfimages and pdftotext: the JPEG passes through as
// JPEG data, the PNG carries a soft mask, the SVG logo is vector content, and the embedded
// page's text is found.
#include "compiled_pdf.hpp"

#include "tessary/compile/compile.hpp"
#include "tessary/pdf_export/export.hpp"

#include "platform/pdf/testing/checkers.hpp"
#include "raster_fixtures.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// Pango loses a few kilobytes inside fontconfig whenever the SVG reader's font map over a
// private font set loads a face; the leak checker of the sanitizer build reads this hook,
// other builds never call it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;
namespace fix = tessary::visualize::testing;

std::vector<std::uint8_t> compile_pdf(const std::string& markup, std::span<const as_lib::StaticFile> files)
{
    return testing::compile_markup_pdf(markup, files);
}

// The type column of every row of `pdfimages -list`.
std::vector<std::string> image_types(const std::filesystem::path& file)
{
    std::istringstream lines(pdft::tool_output("pdfimages", "poppler-utils", {"-list", file.string()}));
    std::vector<std::string> types;
    std::string line;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        std::istringstream row(line);
        std::string page, num, type, width, height, color, comp, bpc, enc;
        if (row >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc)
            types.push_back(type + " " + enc);
    }
    return types;
}

TEST(ImagesPdf, CoverPngLogoAndEmbeddedPage)
{
    const std::vector<std::uint8_t> page =
        compile_pdf("#set page(width: 200pt, height: 100pt)\nEmbedded page text", {});
    ASSERT_FALSE(page.empty());
    const fix::ByteVec jpeg = fix::make_jpeg({.width = 8, .height = 4});
    const fix::ByteVec png = fix::make_png({.width = 4, .height = 4, .channels = 4});
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                            R"(<rect width="40" height="20" fill="#00aa00"/></svg>)";
    const std::vector<std::uint8_t> svg_bytes(svg.begin(), svg.end());
    const as_lib::StaticFile files[] = {
        {"cover.jpg", jpeg}, {"alpha.png", png}, {"logo.svg", svg_bytes}, {"page.pdf", page}};
    const std::vector<std::uint8_t> pdf = compile_pdf(
        "#image(\"cover.jpg\", width: 80pt)\n#image(\"alpha.png\", width: 20pt)\n#image(\"logo.svg\")\n"
        "#image(\"page.pdf\", width: 150pt)\n",
        files);
    ASSERT_FALSE(pdf.empty());
    const auto file = pdft::write_temp_pdf(pdf);
    pdft::expect_qpdf_clean(file);
    const std::vector<std::string> types = image_types(file);
    // The JPEG as it came, the PNG's pixels and their soft mask; nothing for the logo or the page.
    ASSERT_EQ(types.size(), 3U);
    EXPECT_EQ(types[0], "image jpeg");
    EXPECT_EQ(types[1], "image image");
    EXPECT_EQ(types[2], "smask image");
    EXPECT_NE(pdft::pdftotext(file).find("Embedded page text"), std::string::npos);
}

} // namespace
} // namespace tessary::compile
