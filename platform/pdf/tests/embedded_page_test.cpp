// embedded_page_test.cpp - pages of other PDF files drawn as forms: their text stays
// text, their objects are copied once (cycles included), their rotation is kept.
#include "platform/pdf/document.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include "writer_fixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <string>

namespace platform::pdf {
namespace {

using testing::expect_qpdf_clean;
using testing::pdftotext;
using testing::Source;
using testing::source_pdf;
using testing::tool_output;
using testing::write_temp_pdf;
using Bytes = std::vector<std::uint8_t>;

// Each entry draws page 0 of its source into a rectangle of the size, at the origin.
Bytes embedding(Source& source, std::vector<std::pair<float, float>> sizes, float page_w = 200, float page_h = 200)
{
    Document document{Settings{}};
    Surface surface = document.start_page(*PageSettings::make(page_w, page_h));
    // Every draw passes the same key and the same page index, so a list of two sizes asks for the
    // same source page twice at different scales.
    for (const auto [w, h] : sizes)
        surface.draw_pdf_page(*source.pdf, memo::Hash128{1, 2}, 0, w, h);
    // The surface has to be handed back before the document is finished, and finishing consumes
    // the document.
    document.finish_page(std::move(surface));
    auto bytes = std::move(document).finish();
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().message);
    // A failed finish is recorded without stopping the test. The caller then gets empty bytes, so
    // its own checks on the file fail too.
    return bytes ? *bytes : Bytes{};
}

// The entries of a 200 × 100 source page. The content streams select the font by the name /F1, so
// that name must stay the same in both places.
const std::string text_resources =
    "/MediaBox [0 0 200 100] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

TEST(PdfEmbeddedPage, TextStaysTextAndTheFormIsCopiedOnce)
{
    Source source(source_pdf(text_resources, "BT /F1 12 Tf 10 50 Td (Embedded words) Tj ET"));
    // The first size is the source page's own and the second is half of it. One form can serve
    // both only if the scale is applied where the form is drawn and not inside it.
    const Bytes pdf = embedding(source, {{200, 100}, {100, 50}});
    const auto file = write_temp_pdf(pdf);
    expect_qpdf_clean(file);
    // The words can be extracted only if the glyphs are still shown by text operators with a
    // usable font. Outlines or a picture would give no text.
    const std::string text = pdftotext(file);
    EXPECT_NE(text.find("Embedded words"), std::string::npos) << text;
    const std::string body(pdf.begin(), pdf.end());
    // Raw bytes can be searched here because a form is a stream, and the dictionary of a stream is
    // never packed into an object stream. Stepping one byte past each match keeps find from
    // returning it again.
    std::size_t forms = 0;
    for (std::size_t at = 0; (at = body.find("/Subtype /Form", at)) != std::string::npos; ++at)
        ++forms;
    EXPECT_EQ(forms, 1U);
}

TEST(PdfEmbeddedPage, ReferenceCyclesAreCopiedOnce)
{
    // The graphics state names itself and a second state that names it back.
    Source source(source_pdf("/MediaBox [0 0 100 100] /Resources << /ExtGState << /G 5 0 R >> >>",
                             "/G gs 0 0 50 50 re f",
                             {"<< /Type /ExtGState /CA 1 /Self 5 0 R /Other 6 0 R >>",
                              "<< /Type /ExtGState /CA 1 /Back 5 0 R >>"}));
    // The references run 5 to 5 and 5 to 6 to 5. A copy that followed them without remembering the
    // objects already taken would not come to an end here.
    const auto file = write_temp_pdf(embedding(source, {{100, 100}}));
    expect_qpdf_clean(file);
    // Graphics states are plain dictionaries and may sit in compressed object streams, so qpdf
    // first rewrites the file as readable text on its standard output.
    const std::string body =
        tool_output("qpdf", "qpdf", {"--qdf", "--object-streams=disable", file.string(), "-"});
    auto count = [&](std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = body.find(what, at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    // Each of these keys stands in one of the two source objects, so a second match would mean a
    // second copy. The type is expected twice, once for each state.
    EXPECT_EQ(count("/Self"), 1U);
    EXPECT_EQ(count("/Back"), 1U);
    EXPECT_EQ(count("/Type /ExtGState"), 2U);
}

TEST(PdfEmbeddedPage, RotationTurnsThePageClockwise)
{
    // A 200 × 100 page black on its left half; drawn into 100 × 100 (turned: 50 wide,
    // 100 tall) at the origin of a 100 × 100 page, rendered at 72 dpi.
    struct Case {
        int rotation;
        // The size after turning: at 90 degrees the 200 × 100 page stands upright, and at half
        // scale it is 50 wide and 100 tall.
        float w, h;
        // Pixels of the rendered page, counted from the left and from the top row. Both samples
        // lie inside the drawn rectangle, 25 pixels from the edge between black and white.
        int dark_x, dark_y, light_x, light_y;
    };
    const Case cases[] = {
        {0, 100, 50, 25, 25, 75, 25},   // left dark
        {90, 50, 100, 25, 25, 25, 75},  // top dark
        {180, 100, 50, 75, 25, 25, 25}, // right dark
        {270, 50, 100, 25, 75, 25, 25}, // bottom dark
        {-90, 50, 100, 25, 75, 25, 25}, // the same as 270
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Source source(source_pdf(fmt::format("/MediaBox [0 0 200 100] /Rotate {}", c.rotation), "0 0 100 100 re f"));
        const auto file = write_temp_pdf(embedding(source, {{c.w, c.h}}, 100, 100));
        const std::string prefix = file.string() + "-page";
        // At 72 dpi one point becomes one pixel, so the page gives 100 × 100 pixels. With
        // -singlefile the output name has no page number, which is why the prefix plus .pgm finds
        // it.
        tool_output("pdftoppm", "poppler-utils", {"-r", "72", "-gray", "-singlefile", file.string(), prefix});
        std::ifstream in(prefix + ".pgm", std::ios::binary);
        std::string magic;
        int width = 0, height = 0, max = 0;
        in >> magic >> width >> height >> max;
        // One whitespace byte parts the header from the samples, and the extraction of the maximum
        // leaves it unread. Without this call each sample would land one place too late.
        in.get();
        std::vector<unsigned char> grey(static_cast<std::size_t>(width) * height);
        in.read(reinterpret_cast<char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
        // This must stop the test before the samples are indexed: if the picture could not be
        // opened, the width is still 0 and the vector is empty.
        ASSERT_EQ(width, 100);
        // Rows follow each other without padding, so column 25 of row 75 is at 75 * 100 + 25 =
        // 7525. The wide limits leave room for the renderer's rounding.
        EXPECT_LT(grey[c.dark_y * width + c.dark_x], 64);
        EXPECT_GT(grey[c.light_y * width + c.light_x], 192);
    }
}

TEST(PdfEmbeddedPage, ADrawingKeepsItsTransparencyGroupOnlyWhenItHasTransparency)
{
    const std::string group = "/MediaBox [0 0 100 100] /Group << /Type /Group /S /Transparency /CS /DeviceRGB >> ";
    struct Case {
        const char* name;
        std::string entries;
        EmbeddedPage origin;
        bool grouped;
    };
    // The content never selects /G, so an opacity that is merely listed in the resources is enough
    // to keep the group. A page of a file keeps its group even when it is opaque.
    const Case cases[] = {
        {"an opaque drawing", group, EmbeddedPage::Drawing, false},
        {"a drawing with an opacity", group + "/Resources << /ExtGState << /G << /ca 0.5 >> >> >>",
         EmbeddedPage::Drawing, true},
        {"a page of a file", group, EmbeddedPage::File, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source(source_pdf(c.entries, "0 0 50 50 re f"));
        Document document{Settings{}};
        Surface surface = document.start_page(*PageSettings::make(100, 100));
        // A refused draw would leave no group in the output either, and the opaque case would then
        // pass for the wrong reason.
        ASSERT_TRUE(surface.draw_pdf_page(*source.pdf, memo::Hash128{3, 4}, 0, 100, 100, c.origin));
        document.finish_page(std::move(surface));
        auto bytes = std::move(document).finish();
        ASSERT_TRUE(bytes);
        const auto file = write_temp_pdf(*bytes);
        expect_qpdf_clean(file);
        const std::string body = tool_output("qpdf", "qpdf", {"--qdf", "--object-streams=disable", file.string(), "-"});
        // The whole file is searched, so the first case also requires that the page around the
        // drawing has no transparency group of its own.
        EXPECT_EQ(body.find("/Transparency") != std::string::npos, c.grouped);
    }
}

TEST(PdfEmbeddedPage, MissingPagesAndEmptySizesDrawNothing)
{
    Source source(source_pdf(text_resources, "BT /F1 12 Tf 10 50 Td (x) Tj ET"));
    Document document{Settings{}};
    Surface surface = document.start_page(*PageSettings::make(100, 100));
    // Page indices start at 0, so index 1 is the first one past the end of the source.
    EXPECT_FALSE(surface.draw_pdf_page(*source.pdf, memo::Hash128{}, 1, 10, 10));
    EXPECT_FALSE(surface.draw_pdf_page(*source.pdf, memo::Hash128{}, 0, 0, 10));
    document.finish_page(std::move(surface));
    auto bytes = std::move(document).finish();
    // Refused draws are reported by their return value alone: the document can still be finished.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()).find("/Form"), std::string::npos);
}

} // namespace
} // namespace platform::pdf
