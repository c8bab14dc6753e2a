// image_test.cpp - images in documents from the writer: JPEG passed through, pixels with
// their soft masks, shared objects, interpolation and the checks of archival standards.
#include "platform/pdf/document.hpp"
#include "platform/pdf/image.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace platform::pdf {
namespace {

using testing::expect_qpdf_clean;
using testing::tool_output;
using testing::write_temp_pdf;
using Bytes = std::vector<std::uint8_t>;

// A JPEG of 4 × 2 pixels with 1, 3 or 4 components, written by libjpeg (which marks a
// four-component file with the Adobe segment).
Bytes make_jpeg(int components)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler has to be in place before the compressor is created, since creation
    // already reports through it. The standard handler ends the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null pointer and a size of 0 libjpeg allocates the buffer itself and leaves it to the
    // caller to free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 4;
    info.image_height = 2;
    info.input_components = components;
    // The input colour space must be known before the defaults are set, because they derive the
    // colour space of the file from it.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // One row of four mid-grey pixels, 12 bytes for RGB, serves for both rows of the image.
    std::vector<unsigned char> row(4 * components, 0x80);
    // Writing a row advances next_scanline, so the loop ends after two rounds.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and the size are final only once compression has finished, and the bytes are
    // copied before the buffer is freed.
    Bytes bytes(out, out + size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the output buffer, which came from malloc.
    std::free(out);
    return bytes;
}

FontData shared(Bytes bytes)
{
    // The bytes move into the shared vector first and the span is taken from there. A span over
    // the parameter would dangle after the return.
    auto owner = std::make_shared<Bytes>(std::move(bytes));
    return FontData{std::span<const std::uint8_t>(*owner), owner};
}

// An image of one colour, held in memory. The spans it returns view its own vectors, so they are
// valid only as long as the object lives.
class Pixels final : public PixelSource {
public:
    Pixels(std::uint32_t w, std::uint32_t h, ImageColorSpace space, bool alpha) : m_w(w), m_h(h), m_space(space)
    {
        // One byte for each pixel in grey and three otherwise: 3 × 2 pixels take 6 or 18 bytes.
        // Widening before the multiplication keeps it from overflowing 32 bits.
        m_color.assign(std::size_t{w} * h * (space == ImageColorSpace::Grey ? 1 : 3), 0x40);
        if (alpha)
            m_alpha = Bytes(std::size_t{w} * h, 0x80);
    }
    std::uint32_t width() const override { return m_w; }
    std::uint32_t height() const override { return m_h; }
    ImageColorSpace color_space() const override { return m_space; }
    std::optional<std::span<const std::uint8_t>> icc_profile() const override { return std::nullopt; }
    std::span<const std::uint8_t> color_channel() const override { return m_color; }
    std::optional<std::span<const std::uint8_t>> alpha_channel() const override
    {
        // No alpha is told apart from an alpha plane by the empty optional. The plane is filled
        // with 0x80, so it is neither fully opaque nor fully clear.
        if (m_alpha)
            return std::span<const std::uint8_t>(*m_alpha);
        return std::nullopt;
    }

private:
    std::uint32_t m_w, m_h;
    ImageColorSpace m_space;
    Bytes m_color;
    std::optional<Bytes> m_alpha;
};

Image pixels(ImageColorSpace space, bool alpha, bool interpolate = false, std::uint64_t id = 1)
{
    // The id becomes the key of the image, so different images drawn into one document need
    // different ids.
    return Image::from_pixels(std::make_shared<Pixels>(3, 2, space, alpha), interpolate, memo::Hash128{id, 0});
}

// Each page draws the images given for it.
Bytes document_with(const std::vector<std::vector<Image>>& pages, Settings settings = {})
{
    Document document(settings);
    for (const auto& images : pages) {
        Surface surface = document.start_page(*PageSettings::make(200, 200));
        surface.set_location(7);
        for (const Image& image : images)
            surface.draw_image(image, 40, 20);
        document.finish_page(std::move(surface));
    }
    auto bytes = std::move(document).finish();
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().message);
    return bytes ? *bytes : Bytes{};
}

// The rows of `pdfimages -list` after its two header lines, as whitespace-split columns:
// page num type width height color comp bpc enc interp object ID ...
std::vector<std::vector<std::string>> image_rows(const Bytes& pdf)
{
    std::istringstream text(tool_output("pdfimages", "poppler-utils", {"-list", write_temp_pdf(pdf).string()}));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    // The counter only passes over the two header lines. The loop itself ends with the text, and
    // no images give no rows.
    for (int skipped = 0; std::getline(text, line);) {
        if (skipped < 2) {
            ++skipped;
            continue;
        }
        std::istringstream cells(line);
        std::vector<std::string> row;
        // Columns count from 0: the type is 2, the colour 5, the components 6, the encoding 8 and
        // the object number 10.
        for (std::string cell; cells >> cell;)
            row.push_back(cell);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool contains(const Bytes& haystack, std::string_view needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(PdfImage, JpegDataPassesThroughUnchanged)
{
    struct Case {
        int components;
        const char* color;  // grey and RGB go in the writer's profiles
        bool decode;
    };
    for (const Case c : {Case{1, "icc", false}, Case{3, "icc", false}, Case{4, "cmyk", true}}) {
        SCOPED_TRACE(c.components);
        const Bytes jpeg = make_jpeg(c.components);
        // The shared data is a copy, so the bytes compared with the document below are the ones
        // libjpeg wrote.
        auto image = Image::from_jpeg(shared(jpeg), std::nullopt, false);
        ASSERT_TRUE(image) << image.error();
        EXPECT_EQ(image->width(), 4U);
        EXPECT_EQ(image->height(), 2U);
        const Bytes pdf = document_with({{*image}});
        expect_qpdf_clean(write_temp_pdf(pdf));
        // The entire JPEG must appear byte for byte, which rules out decoding it, encoding it
        // again or wrapping it in another compression.
        EXPECT_TRUE(std::search(pdf.begin(), pdf.end(), jpeg.begin(), jpeg.end()) != pdf.end());
        const auto rows = image_rows(pdf);
        ASSERT_EQ(rows.size(), 1U);
        // Column 8 is the last one read below, so nine columns are needed.
        ASSERT_GE(rows[0].size(), 9U);
        EXPECT_EQ(rows[0][2], "image");
        EXPECT_EQ(rows[0][5], c.color);
        EXPECT_EQ(rows[0][6], std::to_string(c.components));
        EXPECT_EQ(rows[0][8], "jpeg");
        // An Adobe CMYK file stores inverted samples.
        EXPECT_EQ(contains(pdf, "/Decode [1 0 1 0 1 0 1 0]"), c.decode);
    }
}

TEST(PdfImage, UnreadableJpegHeadersAreRefused)
{
    Bytes twelve_bit = make_jpeg(3);
    // The search starts behind the two-byte start marker and looks for FF C0, the baseline frame
    // header. Two length bytes follow, then the sample precision at offset 4, where 12 replaces 8.
    // The loop's bound keeps that write inside the data.
    for (std::size_t i = 2; i + 4 < twelve_bit.size(); ++i)
        if (twelve_bit[i] == 0xFF && twelve_bit[i + 1] == 0xC0) {
            twelve_bit[i + 4] = 12;
            break;
        }
    struct Case {
        Bytes data;
        const char* error;
    };
    // The first case has no JPEG start marker. The second has a start and an end marker with
    // nothing between them. The third has a frame header that can be read but holds an unsupported
    // precision.
    const Case cases[] = {
        {Bytes{0x89, 'P', 'N', 'G'}, "not a JPEG file"},
        {Bytes{0xFF, 0xD8, 0xFF, 0xD9}, "JPEG has no frame header"},
        {twelve_bit, "unsupported JPEG (12-bit samples)"},
    };
    for (const Case& c : cases) {
        auto image = Image::from_jpeg(shared(c.data), std::nullopt, false);
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error(), c.error);
    }
}

TEST(PdfImage, PixelsGetASoftMaskForAlphaAndOneObjectForEqualImages)
{
    const Image rgba = pixels(ImageColorSpace::Rgb, true, false, 1);
    const Image grey = pixels(ImageColorSpace::Grey, false, false, 2);
    // The second page draws an equal image of its own record: the same object.
    const Bytes pdf = document_with({{rgba, grey}, {pixels(ImageColorSpace::Rgb, true, false, 1)}});
    expect_qpdf_clean(write_temp_pdf(pdf));
    const auto rows = image_rows(pdf);
    // The list goes page by page, so a shared object is listed again where it is drawn again:
    // three rows for the first page and two for the second.
    ASSERT_EQ(rows.size(), 5U);
    std::vector<std::string> kinds;
    for (const auto& row : rows)
        kinds.push_back(row.at(2));
    EXPECT_EQ(kinds, (std::vector<std::string>{"image", "smask", "image", "image", "smask"}));
    EXPECT_EQ(rows[0][6], "3");
    EXPECT_EQ(rows[2][6], "1");
    EXPECT_EQ(rows[0][8], "image");
    // Rows 0 and 3 are the colour image on either page, and rows 1 and 4 its soft mask. Both must
    // be shared, not the image alone.
    EXPECT_EQ(rows[0][10], rows[3][10]);  // the object number
    EXPECT_EQ(rows[1][10], rows[4][10]);
    EXPECT_NE(rows[0][10], rows[2][10]);
}

TEST(PdfImage, OnlySmoothImagesAreInterpolated)
{
    // Without smoothing the key is left out altogether, not written as false.
    EXPECT_FALSE(contains(document_with({{pixels(ImageColorSpace::Rgb, false, false)}}), "/Interpolate"));
    EXPECT_TRUE(contains(document_with({{pixels(ImageColorSpace::Rgb, false, true)}}), "/Interpolate true"));
}

TEST(PdfImage, SizesThatAreNotPositiveDrawNothing)
{
    Document document{Settings{}};
    Surface surface = document.start_page(*PageSettings::make(100, 100));
    // NaN is neither above nor below zero, so a test for sizes of at most zero would let it
    // through. The first pair gives the type that the braces after it take.
    for (const auto [w, h] : {std::pair{0.0F, 10.0F}, {10.0F, -1.0F}, {std::nanf(""), 10.0F}})
        surface.draw_image(pixels(ImageColorSpace::Grey, false), w, h);
    document.finish_page(std::move(surface));
    auto bytes = std::move(document).finish();
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(image_rows(*bytes).empty());
}

TEST(PdfImage, ArchivalStandardsReportSmoothAndTransparentImages)
{
    struct Case {
        Standard standard;
        bool interpolate, alpha;
        std::optional<ValidationError::Kind> kind;
    };
    // PDF/A-1 forbids transparency and PDF/A-2 allows it, so the same image with alpha is an error
    // in the second case and accepted in the third.
    const Case cases[] = {
        {Standard::PdfA2b, true, false, ValidationError::Kind::SmoothImageScaling},
        {Standard::PdfA1b, false, true, ValidationError::Kind::TransparencyUsed},
        {Standard::PdfA2b, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.standard = c.standard;
        Document document(settings);
        Surface surface = document.start_page(*PageSettings::make(100, 100));
        // The location is set before the image is drawn, and the error has to carry it back to the
        // caller.
        surface.set_location(9);
        surface.draw_image(pixels(ImageColorSpace::Rgb, c.alpha, c.interpolate), 10, 10);
        document.finish_page(std::move(surface));
        auto bytes = std::move(document).finish();
        std::vector<ValidationError::Kind> kinds;
        std::vector<std::optional<std::uint64_t>> locations;
        // Errors of other kinds are passed over, so each case judges the image alone, even if the
        // document fails for another reason.
        if (!bytes)
            for (const ValidationError& e : bytes.error().validation)
                if (e.kind == ValidationError::Kind::SmoothImageScaling ||
                    e.kind == ValidationError::Kind::TransparencyUsed) {
                    kinds.push_back(e.kind);
                    locations.push_back(e.location);
                }
        if (c.kind) {
            // The comparison with a list of one also fails if the same image is reported twice.
            EXPECT_EQ(kinds, std::vector{*c.kind});
            EXPECT_EQ(locations, std::vector<std::optional<std::uint64_t>>{9});
        } else {
            EXPECT_TRUE(kinds.empty());
        }
    }
}

TEST(PdfImage, ProfilesFitTheirColourSpace)
{
    auto profile = [](const char* space) {
        // An ICC header is 128 bytes long and names its colour space in four characters at offset
        // 16, hence the space that pads "RGB ".
        Bytes bytes(128, 0);
        std::copy(space, space + 4, bytes.begin() + 16);
        return bytes;
    };
    EXPECT_TRUE(icc_profile_fits(profile("GRAY"), 1));
    EXPECT_TRUE(icc_profile_fits(profile("RGB "), 3));
    EXPECT_TRUE(icc_profile_fits(profile("CMYK"), 4));
    EXPECT_FALSE(icc_profile_fits(profile("RGB "), 1));
    // With 40 bytes the data ends before the header does, so it is refused whatever it holds.
    EXPECT_FALSE(icc_profile_fits(Bytes(40, 0), 3));
}

} // namespace
} // namespace platform::pdf
