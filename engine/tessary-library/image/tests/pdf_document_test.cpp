// The PDF pages used as images: opening from memory (encrypted, truncated and malformed
// files refused by kind), page lookup, and the display size of a page from its boxes and
// rotation.
#include "pdf_fixtures.hpp"

#include "tessary/image/pdf_document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tessary;
using namespace tessary::visualize;
namespace fixtures = tessary::visualize::testing;
using fixtures::encrypt_with_qpdf;
using fixtures::make_pdf;

// Copies the text, so the result may outlive the string it came from, and two calls give equal
// contents in separate buffers.
foundations::Bytes bytes_of(const std::string& text)
{
    return foundations::Bytes::copy_of(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(PdfPageSize, FollowsTheBoxesAndTheRotation)
{
    struct Case {
        const char* name;
        PdfBox media;
        PdfBox crop;
        std::int64_t rotation;
        float width;
        float height;
    };
    const PdfBox page{0, 0, 200, 100};
    // The size is that of the overlap of both boxes: media 0 to 200 by 0 to 100 with crop -50 to
    // 100 by -50 to 500 leaves 100 by 100. Rotations are taken modulo 360, so 450 acts as 90, and
    // a value that is no multiple of 90 is ignored. A NaN bound is replaced by that of the other
    // box. A width of 0.5 is raised to 1, whereas 0.0001 counts as degenerate and gives A4.
    const Case cases[] = {
        {"upright", page, page, 0, 200, 100},
        {"quarter turn", page, page, 90, 100, 200},
        {"half turn", page, page, 180, 200, 100},
        {"three quarters", page, page, 270, 100, 200},
        {"negative quarter turn", page, page, -90, 100, 200},
        {"beyond a full turn", page, page, 450, 100, 200},
        {"not a quarter turn", page, page, 45, 200, 100},
        {"corners reversed", {200, 100, 0, 0}, page, 0, 200, 100},
        {"crop inside media", page, {50, 10, 150, 60}, 0, 100, 50},
        {"crop beyond media", page, {-50, -50, 100, 500}, 0, 100, 100},
        {"half a point wide", {0, 0, 0.5, 100}, {0, 0, 0.5, 100}, 0, 1, 100},
        {"NaN bound from the other box", {0, 0, nan, 100}, page, 0, 200, 100},
        // Degenerate pages are A4, turned like any other.
        {"no overlap", page, {300, 0, 400, 100}, 0, 595.2756F, 841.8898F},
        {"no overlap turned", page, {300, 0, 400, 100}, 90, 841.8898F, 595.2756F},
        {"NaN in both", {nan, 0, 200, 100}, {nan, 0, 200, 100}, 0, 595.2756F, 841.8898F},
        {"infinite bound", {0, 0, inf, 100}, {0, 0, inf, 100}, 0, 595.2756F, 841.8898F},
        {"beyond a 32-bit float", {0, 0, 1e39, 100}, {0, 0, 1e39, 100}, 0, 595.2756F, 841.8898F},
        {"a sliver", {0, 0, 1e-4, 100}, {0, 0, 1e-4, 100}, 0, 595.2756F, 841.8898F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PdfPageSize size = pdf_page_display_size(c.media, c.crop, c.rotation);
        // Compares within a few units in the last place, as A4 in points has no exact value in a
        // float.
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
    }
}

TEST(PdfDocument, OpensPagesFromMemory)
{
    // The second page is turned, so its 300 by 400 must be reported as 400 by 300.
    const std::string two = make_pdf({"/MediaBox [0 0 200 100]", "/MediaBox [0 0 300 400] /Rotate 90"});
    auto document = load_pdf_document(bytes_of(two));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->page_count(), 2U);
    EXPECT_FALSE(document->has_optional_content());

    // Page indices start at 0 here, while the `page` field in scripts starts at 1.
    auto first = pdf_page_image(*document, 0);
    ASSERT_TRUE(first.has_value());
    EXPECT_FLOAT_EQ(first->width(), 200);
    EXPECT_FLOAT_EQ(first->height(), 100);
    auto second = pdf_page_image(*document, 1);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->page(), 1U);
    EXPECT_FLOAT_EQ(second->width(), 400);
    EXPECT_FLOAT_EQ(second->height(), 300);
    // An index equal to the page count is the first one out of range and gives an empty result.
    EXPECT_FALSE(pdf_page_image(*document, 2).has_value());

    // Equal bytes share one opened document.
    auto again = load_pdf_document(bytes_of(two));
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->same_document(*document));
    // The callback receives the open QPDF object, and its return value is passed through.
    EXPECT_EQ(document->with_document([](QPDF&) { return 7; }), 7);
}

TEST(PdfDocument, InheritsBoxesAndReportsOptionalContent)
{
    // The media box and the rotation come from the page tree; the crop box is the page's.
    const std::string pdf = make_pdf({"/CropBox [10 10 110 60]"}, "/OCProperties << /OCGs [] /D << >> >> ",
                                     "/MediaBox [0 0 500 500] /Rotate -270");
    auto document = open_pdf_document(bytes_of(pdf));
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->has_optional_content());
    // The crop box is 100 by 50 and lies inside the inherited media box. A rotation of -270 equals
    // one of 90, so the sides swap to 50 by 100.
    EXPECT_FLOAT_EQ(document->page_size(0).width, 50);
    EXPECT_FLOAT_EQ(document->page_size(0).height, 100);
}

TEST(PdfDocument, RefusesWhatItCannotRead)
{
    const std::string pdf = make_pdf({"/MediaBox [0 0 200 100]"});
    // With an empty user password the file opens without asking, but it has to be refused just
    // like the locked one.
    const std::string open_encrypted = encrypt_with_qpdf(pdf, "");
    const std::string locked = encrypt_with_qpdf(pdf, "secret");
    ASSERT_FALSE(open_encrypted.empty()) << "the qpdf tool is missing (Debian package qpdf)";
    ASSERT_FALSE(locked.empty()) << "the qpdf tool is missing (Debian package qpdf)";

    struct Case {
        const char* name;
        std::string data;
        PdfLoadFailure failure;
    };
    const Case cases[] = {
        {"encrypted without a user password", open_encrypted, PdfLoadFailure::Encrypted},
        {"encrypted with a user password", locked, PdfLoadFailure::Encrypted},
        {"truncated", pdf.substr(0, pdf.size() / 2), PdfLoadFailure::Unreadable},
        {"cross references off", [&] {
             // "startxref\n" has ten characters, so adding 10 to its last position reaches the
             // first digit of the offset. Overwriting that digit keeps the file's length but
             // points the reader away from the cross-reference table, and the file must be
             // refused, not repaired.
             std::string moved = pdf;
             moved.replace(moved.rfind("startxref\n") + 10, 1, "9");
             return moved;
         }(), PdfLoadFailure::Unreadable},
        {"not a PDF", "hello", PdfLoadFailure::Unreadable},
        {"empty", "", PdfLoadFailure::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = open_pdf_document(bytes_of(c.data));
        // The error may be read only when there is no value, so the loop stops here if a file
        // opens unexpectedly.
        ASSERT_FALSE(document.has_value());
        EXPECT_EQ(document.error(), c.failure);
    }
}

} // namespace
