// Shapes, stacks, transforms and term lists end to end: compiled with the program's own
// fonts, exported, and read back by qpdf, pdftotext and pdftoppm.
#include "compiled_pdf.hpp"

#include "tessary/compile/compile.hpp"
#include "tessary/pdf_export/export.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;

// One page rendered at 72 dpi (a pixel per point) in RGB.
struct Rendered {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    [[nodiscard]] std::array<int, 3> at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Rendered render_first_page(const std::filesystem::path& file)
{
    const std::string prefix = file.string() + "-page";
    pdft::tool_output("pdftoppm", "poppler-utils", {"-r", "72", "-f", "1", "-l", "1", "-singlefile", file.string(), prefix});
    std::ifstream in(prefix + ".ppm", std::ios::binary);
    Rendered r;
    std::string magic;
    int max = 0;
    in >> magic >> r.width >> r.height >> max;
    in.get();
    r.rgb.resize(static_cast<std::size_t>(r.width) * r.height * 3);
    in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
    EXPECT_EQ(magic, "P6");
    return r;
}

// The bounds of the pixels that are pure blue.
struct Bounds {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

Bounds blue_bounds(const Rendered& page)
{
    Bounds b;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.at(x, y) == std::array<int, 3>{0, 0, 255}) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

std::vector<std::uint8_t> compile_to_pdf(const std::string& markup)
{
    return testing::compile_markup_pdf(markup, {}, testing::Warnings::Fail);
}

// The pure blue pixels of the markup's first page span width x height points (within 1).
void expect_blue_size(const std::string& markup, int width, int height)
{
    const auto bytes = compile_to_pdf(markup);
    ASSERT_FALSE(bytes.empty());
    const Bounds got = blue_bounds(render_first_page(pdft::write_temp_pdf(bytes)));
    EXPECT_NEAR(got.x1 - got.x0 + 1, width, 1);
    EXPECT_NEAR(got.y1 - got.y0 + 1, height, 1);
}

TEST(ShapesPdf, FillsRotationsAndTermLists)
{
    struct Case {
        const char* name;
        std::string body;
        Bounds blue;  // of the blue fill, in points from the page's top-left corner (within 1)
        const char* text;  // a word pdftotext finds
    };
    const std::string page = "#set page(width: 200pt, height: 200pt, margin: 10pt)\n";
    const Case cases[] = {
        {"a filled rectangle with its body", page + "#rect(width: 100pt, height: 40pt, fill: rgb(\"#0000ff\"))[Inside]",
         {10, 10, 109, 49}, "Inside"},
        {"a rotated block reflows to its turned size",
         page + "#rotate(90deg, reflow: true, block(width: 60pt, height: 20pt, fill: rgb(\"#0000ff\")))",
         {10, 10, 29, 69}, nullptr},
        {"a horizontal stack spread by a fraction",
         page + "#stack(dir: ltr, spacing: 1fr, rect(width: 20pt, height: 20pt, fill: rgb(\"#0000ff\")), [Right])",
         {10, 10, 29, 29}, "Right"},
        {"a term list", page + "/ Term: the description\n\n#square(size: 10pt, fill: rgb(\"#0000ff\"))", {}, "Term"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = compile_to_pdf(c.body);
        ASSERT_FALSE(bytes.empty());
        const auto file = pdft::write_temp_pdf(bytes);
        pdft::expect_qpdf_clean(file);
        if (c.text)
            EXPECT_NE(pdft::pdftotext(file).find(c.text), std::string::npos);
        if (c.blue.x1 < 0)
            continue;
        const Bounds got = blue_bounds(render_first_page(file));
        EXPECT_NEAR(got.x0, c.blue.x0, 1);
        EXPECT_NEAR(got.y0, c.blue.y0, 1);
        EXPECT_NEAR(got.x1, c.blue.x1, 1);
        EXPECT_NEAR(got.y1, c.blue.y1, 1);
    }
}

// An em inside a math script is an em of the script's smaller text: the size of a box or
// a shape given in em shrinks with it, 70% in a script and 50% in a script's script.
TEST(ShapesPdf, EmsInsideMathScriptsAreEmsOfTheScript)
{
    const std::string page = "#set page(width: 200pt, height: 100pt, margin: 10pt)\n#set text(size: 10pt)\n";
    const std::string blue = "fill: rgb(\"#0000ff\")";
    const struct {
        const char* name;
        std::string body;
        int width, height;  // of the blue fill, in points (within 1)
    } cases[] = {
        {"a box in the text", "#box(width: 2em, height: 1em, " + blue + ")", 20, 10},
        {"a box in a superscript", "$x^#box(width: 2em, height: 1em, " + blue + ")$", 14, 7},
        {"a box in a subscript of a subscript", "$x_(y_#box(width: 2em, height: 1em, " + blue + "))$", 10, 5},
        {"a rectangle in a superscript", "$x^#rect(width: 2em, height: 1em, stroke: none, " + blue + ")$", 14, 7},
        {"a square in a subscript", "$x_#square(size: 1em, stroke: none, " + blue + ")$", 7, 7},
        {"a box padded in em in a superscript", "$x^#box(inset: 1em, " + blue + ")$", 14, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_blue_size(page + c.body, c.width, c.height);
    }
}

// The stroke, inset and outset of a box or a block fold side by side over their set rules:
// a side the element leaves unset, or a stroke's paint it leaves out, comes from the set
// rule around it.
TEST(ShapesPdf, BoxesAndBlocksFoldTheirSidesOverSetRules)
{
    const std::string page = "#set page(width: 200pt, height: 100pt, margin: 10pt)\n";
    const std::string blue = "rgb(\"#0000ff\")";
    const struct {
        const char* name;
        std::string body;
        int width, height;  // of the blue pixels, in points (within 1)
    } cases[] = {
        {"a block's inset", "#set block(inset: (left: 30pt))\n#block(fill: " + blue +
                                ", inset: (top: 10pt), box(width: 20pt, height: 10pt))",
         50, 20},
        {"a box's inset", "#set box(inset: (left: 15pt))\n#box(fill: " + blue +
                              ", inset: (top: 5pt), rect(width: 10pt, height: 10pt, stroke: none))",
         25, 15},
        {"a block's outset", "#set block(outset: (left: 5pt))\n#block(width: 20pt, height: 10pt, fill: " + blue +
                                 ", outset: (top: 5pt))",
         25, 15},
        {"a block's stroke", "#set block(stroke: (left: " + blue + "))\n#block(width: 50pt, height: 20pt, stroke: (left: 4pt))",
         4, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_blue_size(page + c.body, c.width, c.height);
    }
}

} // namespace
} // namespace tessary::compile
