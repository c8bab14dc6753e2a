// Tables and lists end to end: compiled with the program's own fonts, exported, and read
// back by the independent checkers. A table broken across pages repeats its header; a
// cell's fill lies beneath its text; list items show their markers and numbers.
#include "compiled_pdf.hpp"

#include "tessary/compile/compile.hpp"
#include "tessary/compile/sample_book.hpp"
#include "tessary/pdf_export/export.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;

// Gives an empty path when the compile or the export fails. The helper has recorded that failure
// by then, so each test asserts a non-empty path before it hands the file to a tool.
std::filesystem::path compiled(const std::string& source) { return testing::compile_markup_file(source); }

// The first page rendered at 72 dpi: one RGB triple per point.
struct Raster {
    // Both stay 0 when no image could be read, which a caller can test before it calls at().
    std::size_t width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    // Rows run from the top with no padding, and nothing checks the range: x must be below width
    // and y below height. In a raster 100 wide, at(12, 2) starts at byte (2 * 100 + 12) * 3 = 636.
    [[nodiscard]] const std::uint8_t* at(std::size_t x, std::size_t y) const { return &rgb[(y * width + x) * 3]; }
};

Raster grid_pdf_render_first_page(const std::filesystem::path& pdf)
{
    Raster raster;
    // With -singlefile, pdftoppm adds only ".ppm" to this stem and no page number, so the name to
    // open is known beforehand.
    const std::filesystem::path stem = pdf.string() + "-page";
    pdft::tool_output("pdftoppm", "poppler-utils",
                      {"-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf.string(), stem.string()});
    std::ifstream in(stem.string() + ".ppm", std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> raster.width >> raster.height >> max;
    // The extraction of max stops at the single whitespace byte that ends the header. Left in
    // place, it would become the first colour byte and shift every triple by one.
    in.get();
    // The stream buffer is read directly because formatted extraction would skip pixel bytes that
    // happen to equal whitespace.
    raster.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // This is the check that catches a missing image: the size check below would pass then, as 0
    // equals 0 * 0 * 3.
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(raster.rgb.size(), raster.width * raster.height * 3);
    return raster;
}

TEST(TablePdf, ABrokenTableRepeatsItsHeader)
{
    // The margins leave 160pt of height for thirteen rows, header included, so the table has to
    // run on to a second page.
    const auto pdf = compiled("#set page(width: 200pt, height: 200pt, margin: 20pt)\n"
                              "#table(columns: 2, table.header[Name][Value],\n"
                              "  ..range(12).map(i => ([Row #i], [V #i])).flatten())\n");
    ASSERT_FALSE(pdf.empty());
    pdft::expect_qpdf_clean(pdf);
    const std::string first = pdft::pdftotext(pdf, {"-layout", "-f", "1", "-l", "1"});
    const std::string second = pdft::pdftotext(pdf, {"-layout", "-f", "2", "-l", "2"});
    EXPECT_NE(first.find("Name"), std::string::npos) << first;
    EXPECT_NE(first.find("Row 0"), std::string::npos) << first;
    EXPECT_NE(second.find("Name"), std::string::npos) << second;
    EXPECT_NE(second.find("Row 11"), std::string::npos) << second;
    // The body rows must not repeat with the header. The trailing space matches the gap that
    // -layout keeps between the two columns.
    EXPECT_EQ(second.find("Row 0 "), std::string::npos) << second;
}

TEST(TablePdf, ACellFillLiesUnderItsText)
{
    const auto pdf = compiled("#set page(width: 100pt, height: 100pt, margin: 10pt)\n"
                              "#set text(size: 30pt)\n"
                              "#table(columns: 80pt, rows: 80pt, stroke: none, fill: rgb(255, 0, 0))[MW]\n");
    ASSERT_FALSE(pdf.empty());
    const Raster page = grid_pdf_render_first_page(pdf);
    // Stops the test before at() indexes an image that is empty or of another width.
    ASSERT_EQ(page.width, 100u);
    std::size_t red = 0, dark = 0;
    // The cell spans 10 to 90 both ways. Starting 2 points inside keeps its edges out and leaves
    // 76 * 76 = 5776 pixels, so the red limit below is over half of them. Blended pixels at glyph
    // edges may count as neither colour.
    for (std::size_t y = 12; y < 88; ++y) {
        for (std::size_t x = 12; x < 88; ++x) {
            const std::uint8_t* p = page.at(x, y);
            if (p[0] > 200 && p[1] < 60 && p[2] < 60)
                ++red;
            else if (p[0] < 80 && p[1] < 80 && p[2] < 80)
                ++dark;
        }
    }
    EXPECT_GT(red, 3000u);  // the fill covers the cell
    EXPECT_GT(dark, 20u);   // and the text is drawn over it
}

// The words of the text, one line per line of the page, single spaces between words.
std::string words(const std::string& text)
{
    std::string out;
    // A space is held back until a character follows it, so runs shrink to one and spaces at
    // either end of a line vanish: "  1.   x  \n\n" becomes "1. x\n".
    bool space = false;
    for (char ch : text) {
        // pdftotext ends each page with a form feed, which is not part of any line.
        if (ch == '\f')
            continue;
        if (ch == ' ') {
            space = !out.empty() && out.back() != '\n';
            continue;
        }
        // Drops blank lines, whose number depends on the vertical spacing of the page.
        if (ch == '\n' && (out.empty() || out.back() == '\n')) {
            space = false;
            continue;
        }
        if (space && ch != '\n')
            out += ' ';
        space = false;
        out += ch;
    }
    return out;
}

// The generated book with its lists and its appendix table: every page of the table
// repeats the header.
TEST(TablePdf, TheSampleBookWithListsAndATable)
{
    SampleBookOptions options;
    options.chapters = 2;
    options.paragraphs_per_chapter = 3;
    options.lists_and_table = true;
    options.table_rows = 120;
    const auto pdf = compiled(sample_book(options).markup);
    ASSERT_FALSE(pdf.empty());
    pdft::expect_qpdf_clean(pdf);
    const std::string text = pdft::pdftotext(pdf, {"-layout"});
    // The pages from the appendix's heading to the end each show the header.
    std::vector<std::string> pages;
    // Each form feed closes a page, so whatever follows the last one is not counted as a page.
    std::size_t start = 0;
    for (std::size_t end = text.find('\f'); end != std::string::npos; start = end + 1, end = text.find('\f', start))
        pages.push_back(text.substr(start, end - start));
    // The page count stands for "not found" and also fails the assertion below. With 9 pages, a
    // table starting at index 7 passes, as 8 < 9, while one starting at index 8 does not.
    std::size_t first = pages.size();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].find("appendix of words") != std::string::npos && pages[i].find("Length") != std::string::npos)
            first = std::min(first, i);
    ASSERT_LT(first + 1, pages.size()) << "the table is not over two pages or more";
    for (std::size_t i = first; i < pages.size(); ++i)
        EXPECT_NE(pages[i].find("Row"), std::string::npos) << "page " << i + 1 << ":\n" << pages[i];
    EXPECT_NE(pages.back().find("120"), std::string::npos);
    EXPECT_NE(text.find("• "), std::string::npos);
    EXPECT_NE(text.find("1. "), std::string::npos);
}

TEST(ListPdf, ItemsShowTheirMarkersAndNumbers)
{
    // The text is compared with the output of words(), so it needs single spaces and a newline
    // after every line, the last included.
    struct Case {
        const char* name;
        const char* markup;
        const char* text;
    };
    const Case cases[] = {
        {"bullets by nesting depth, round again after the third",
         "- a\n  - b\n    - c\n      - d\n- e\n", "• a\n‣ b\n– c\n• d\n• e\n"},
        {"a reversed enumeration counts down from its length",
         "#enum(reversed: true)[x][y][z]\n", "3. x\n2. y\n1. z\n"},
        {"counting down stops at 0", "#enum(reversed: true, start: 1)[x][y][z]\n", "1. x\n0. y\n0. z\n"},
        {"an item's own number continues the count", "#enum[x][#enum.item(10)[y]][z]\n", "1. x\n10. y\n11. z\n"},
        {"full numbers name the enclosing item", "#set enum(numbering: \"1.a)\", full: true)\n+ x\n  + y\n",
         "1) x\n1.a) y\n"},
        {"without full, the nested level's own symbol", "#set enum(numbering: \"1.a)\")\n+ x\n  + y\n",
         "1) x\na) y\n"},
    };
    for (const Case& c : cases) {
        const auto pdf = compiled(std::string("#set page(width: 200pt, height: 300pt)\n") + c.markup);
        // A case without a PDF ends the whole test, while a mismatch in the text below lets the
        // remaining cases run.
        ASSERT_FALSE(pdf.empty()) << c.name;
        pdft::expect_qpdf_clean(pdf);
        EXPECT_EQ(words(pdft::pdftotext(pdf, {"-layout"})), c.text) << c.name;
    }
}

} // namespace
} // namespace tessary::compile
