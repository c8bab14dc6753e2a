// The layout function end to end: what its function is handed where it stands (a page, a
// sized block, a column, a box in a paragraph), what it returns laid out in the same
// place and breaking across pages, and a function that fails failing at its place.
#include "compiled_pdf.hpp"

#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/as_lib/engine_host.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/compile/diagnostic_text.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;

const std::string page = "#set page(width: 200pt, height: 300pt, margin: 20pt)\n";

std::string pdf_text(const std::string& markup)
{
    const auto file = testing::compile_markup_file(markup, {}, testing::Warnings::Fail);
    if (file.empty())
        return {};
    pdft::expect_qpdf_clean(file);
    return pdft::pdftotext(file);
}

TEST(LayoutFunctionPdf, TheFunctionIsHandedTheSizeOfWhereItStands)
{
    const struct {
        const char* name;
        std::string markup;
        const char* text;  // what pdftotext reads
    } cases[] = {
        // The page's area inside its margins; below other content the height is still
        // the region's whole height, the size relative lengths resolve against.
        {"on the page", page + "Before.\n\n#layout(size => [Sees #size.width by #size.height])", "Sees 160pt by 260pt"},
        {"in a block of fixed width", page + "#block(width: 100pt, layout(size => [Sees #size.width]))", "Sees 100pt"},
        {"in a block of fixed height",
         page + "#block(height: 50pt, layout(size => [Sees #size.height]))", "Sees 50pt"},
        {"in a column", page + "#columns(2, gutter: 10pt, layout(size => [Sees #size.width]))", "Sees 75pt"},
        {"inside a box in a paragraph", page + "Text #box(width: 50pt, layout(size => [Sees #size.width])) after.",
         "Sees 50pt"},
        // The function runs in context: measure needs no `context` of its own.
        {"measuring inside it",
         page + "#layout(size => { let m = measure(block(width: size.width / 2)[Word]); [Half is #m.width] })",
         "Half is 80pt"},
        {"a relative width from the size", page + "#layout(size => block(width: size.width * 50%, fill: red)[Half])",
         "Half"},
        {"returning a value that is not content", page + "#layout(size => size.width / 2)", "80pt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(pdf_text(c.markup).find(c.text), std::string::npos) << pdf_text(c.markup);
    }
}

TEST(LayoutFunctionPdf, WhatItReturnsTakesItsPlaceInTheLine)
{
    const auto file = testing::compile_markup_file(
        page + "Before #box(width: 50pt, layout(size => [W])) after.", {}, testing::Warnings::Fail);
    ASSERT_FALSE(file.empty());
    const auto words = testing::placed_words(file);
    const auto* before = testing::find_word(words, "Before");
    const auto* w = testing::find_word(words, "W");
    const auto* after = testing::find_word(words, "after.");
    ASSERT_TRUE(before && w && after);
    // One line: the box's content where the box starts, the next word after its 50pt.
    EXPECT_NEAR(w->y_min, before->y_min, 1.0);
    EXPECT_NEAR(after->y_min, before->y_min, 1.0);
    EXPECT_GE(after->x_min, w->x_min + 50.0);
}

TEST(LayoutFunctionPdf, WhatItReturnsBreaksAcrossPages)
{
    const auto file = testing::compile_markup_file(
        "#set page(width: 200pt, height: 100pt, margin: 10pt)\n"
        "#layout(size => range(12).map(i => [Line #i]).join(parbreak()))",
        {}, testing::Warnings::Fail);
    ASSERT_FALSE(file.empty());
    const auto words = testing::placed_words(file);
    const auto* first = testing::find_word(words, "0");
    const auto* last = testing::find_word(words, "11");
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->page, 0u);
    EXPECT_GT(last->page, 0u);
}

// The errors of a compile, "line:column: message" each.
std::string compile_errors(const std::string& markup)
{
    auto builder = as_lib::new_engine_builder(markup);
    EXPECT_TRUE(builder.has_value());
    builder->font_slots = testing::fonts_folder_faces();
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const as_lib::EmbeddedHost host(engine, std::chrono::system_clock::now());
    const CompileResult result = compile_host(host, engine.eviction_age(), CompileOptions{});
    if (result.output)
        return "ok";
    std::string out;
    for (const auto& error : result.output.error().diagnostics)
        out += diagnostic_place(host, error.span) + ": " + std::string(error.message.view()) + "\n";
    return out;
}

TEST(LayoutFunctionPdf, AFailingFunctionFailsAtItsPlace)
{
    const struct {
        const char* markup;
        const char* errors;
    } cases[] = {
        {"Text\n\n#layout(size => size.depth)", "main.tsr:3:22: dictionary does not contain key \"depth\"\n"},
        {"#layout(size => panic(\"no room\"))", "main.tsr:1:17: panicked with: \"no room\"\n"},
        // The function is called with the size alone, at the function's own place.
        {"#layout((a, b) => a)", "main.tsr:1:9: missing argument: b\n"},
        {"#layout(1)", "main.tsr:1:9: expected function, found integer\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compile_errors(c.markup), c.errors) << c.markup;
}

} // namespace
} // namespace tessary::compile
