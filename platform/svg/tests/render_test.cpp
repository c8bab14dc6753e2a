// SVG drawings rendered into PDF pages: the page size from the drawing's size or view
// box, refused sizes and documents, and text set only in the fonts of the private set,
// checked with pdffonts.
#include "platform/svg/render.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// Pango loses a few kilobytes inside fontconfig whenever a font map over a private font
// set loads a face (a small program that only makes such a map, loads one font and frees
// everything shows the same); the leak checker of the sanitizer build reads this hook,
// other builds never call it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace platform::svg;

std::span<const std::uint8_t> bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::uint64_t budget = 512ULL * 1024 * 1024;

// Whether a shared object whose file name holds `name` is mapped into this process.
bool mapped(std::string_view name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

// Runs first in the file, so that no drawing of this process came before it.
TEST(SvgRender, LoadsTheDrawingLibrariesOnlyForTheFirstDrawing)
{
    EXPECT_FALSE(mapped("librsvg"));
    EXPECT_FALSE(mapped("libpoppler"));
    EXPECT_EQ(drawing_module_error(), std::nullopt);
    EXPECT_TRUE(mapped("librsvg"));
    EXPECT_TRUE(mapped("libpoppler"));
}

TEST(SvgRender, SizesThePageFromTheDrawing)
{
    struct Case {
        const char* name;
        std::string svg;
        double width;
        double height;
    };
    const Case cases[] = {
        {"width and height", "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='48'/>", 96, 48},
        {"units", "<svg xmlns='http://www.w3.org/2000/svg' width='1in' height='72pt'/>", 96, 96},
        {"view box alone", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 20'/>", 30, 20},
        {"relative sizes take the view box",
         "<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='50%' viewBox='0 0 40 10'/>", 40, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rendered = render_svg_to_pdf(bytes(c.svg), {}, false, budget);
        ASSERT_TRUE(rendered.has_value());
        EXPECT_NEAR(rendered->width, c.width, 1e-9);
        EXPECT_NEAR(rendered->height, c.height, 1e-9);
        ASSERT_GT(rendered->pdf.size(), 5U);
        EXPECT_EQ(std::string(rendered->pdf.begin(), rendered->pdf.begin() + 5), "%PDF-");
    }
}

TEST(SvgRender, RefusesUnusableDrawings)
{
    struct Case {
        const char* name;
        std::string svg;
        bool filters;
        RenderFailure failure;
    };
    const Case cases[] = {
        {"zero width", "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>", false,
         RenderFailure::InvalidSize},
        {"no size at all", "<svg xmlns='http://www.w3.org/2000/svg'/>", false, RenderFailure::InvalidSize},
        {"negative view box", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 -5 10'/>", false,
         RenderFailure::InvalidSize},
        {"not SVG", "<html/>", false, RenderFailure::Malformed},
        {"beyond a page", "<svg xmlns='http://www.w3.org/2000/svg' width='1e8' height='10'/>", false,
         RenderFailure::TooLarge},
        // 20000 × 20000 units are 15000 points a side, 60000 pixels at the filter resolution.
        {"filter canvas", "<svg xmlns='http://www.w3.org/2000/svg' width='20000' height='20000'/>", true,
         RenderFailure::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rendered = render_svg_to_pdf(bytes(c.svg), {}, c.filters, budget);
        ASSERT_FALSE(rendered.has_value());
        EXPECT_EQ(rendered.error(), c.failure);
    }
}

TEST(PdfPageSvg, DrawsAPageOfAFileAndRefusesWhatItCannotDraw)
{
    auto rendered = render_svg_to_pdf(bytes("<svg xmlns='http://www.w3.org/2000/svg' width='96' height='48'>"
                                            "<rect width='40' height='20' fill='blue'/></svg>"),
                                      {}, false, budget);
    ASSERT_TRUE(rendered.has_value());
    auto svg = pdf_page_to_svg(rendered->pdf, 0);
    ASSERT_TRUE(svg.has_value()) << svg.error();
    EXPECT_NE(svg->find("<svg"), std::string::npos);
    EXPECT_NE(svg->find("width=\"72pt\" height=\"36pt\""), std::string::npos) << *svg;

    auto past_the_end = pdf_page_to_svg(rendered->pdf, 1);
    ASSERT_FALSE(past_the_end.has_value());
    EXPECT_EQ(past_the_end.error(), "the page is not in the PDF file");
    auto not_pdf = pdf_page_to_svg(bytes("not a PDF file"), 0);
    ASSERT_FALSE(not_pdf.has_value());
    EXPECT_TRUE(not_pdf.error().starts_with("the PDF file cannot be read: ")) << not_pdf.error();
}

// What a poppler tool prints for the PDF file.
std::string poppler(const char* tool, const std::vector<std::uint8_t>& pdf)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("svg-render-" + std::to_string(::getpid()) + ".pdf");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()),
                                                static_cast<std::streamsize>(pdf.size()));
    std::string out;
    const std::string command = std::string(tool) + " '" + file.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    if (pipe) {
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
            out += buffer.data();
    }
    fs::remove(file);
    return out;
}

// A blurred square of 50 units (37.5 points) comes out as an image of four pixels a
// point, on a page of the drawing's size.
TEST(SvgRender, DrawsFiltersAtFourPixelsAPoint)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><filter id='b'>"
                            "<feGaussianBlur stdDeviation='3'/></filter><rect x='20' y='20' width='50' height='50' "
                            "fill='red' filter='url(#b)'/></svg>";
    auto rendered = render_svg_to_pdf(bytes(svg), {}, true, budget);
    ASSERT_TRUE(rendered.has_value());
    const std::string images = poppler("pdfimages -list", rendered->pdf);
    ASSERT_NE(images.find("x-ppi"), std::string::npos) << "pdfimages is missing (Debian package poppler-utils): "
                                                        << images;
    EXPECT_NE(images.find(" 288   288 "), std::string::npos) << images;
    const std::string info = poppler("pdfinfo", rendered->pdf);
    EXPECT_NE(info.find("75 x 75 pts"), std::string::npos) << info;
}

TEST(SvgRender, SetsTextInThePrivateFonts)
{
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string libertine = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
    ASSERT_TRUE(std::filesystem::exists(dejavu)) << "install the Debian package fonts-dejavu-core";
    ASSERT_TRUE(std::filesystem::exists(libertine)) << "install the Debian package fonts-linuxlibertine";
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='60'>"
        "<text x='0' y='20' font-family='DejaVu Sans'>Named</text>"
        "<text x='0' y='50' font-family='No Such Family, serif'>Missing</text></svg>";
    auto rendered = render_svg_to_pdf(bytes(svg), FontSet{{dejavu, libertine}, {"Linux Libertine O"}}, false, budget);
    ASSERT_TRUE(rendered.has_value());
    const std::string fonts = poppler("pdffonts", rendered->pdf);
    ASSERT_NE(fonts.find("name"), std::string::npos) << "pdffonts is missing (Debian package poppler-utils): " << fonts;
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LinLibertine"), std::string::npos) << fonts;

    // Without files the system's fonts serve, and the families still stand in for a
    // missing one.
    auto system = render_svg_to_pdf(bytes(svg), FontSet{{}, {"DejaVu Serif"}}, false, budget);
    ASSERT_TRUE(system.has_value());
    const std::string system_fonts = poppler("pdffonts", system->pdf);
    EXPECT_NE(system_fonts.find("DejaVuSans "), std::string::npos) << system_fonts;
    EXPECT_NE(system_fonts.find("DejaVuSerif"), std::string::npos) << system_fonts;
}

} // namespace
