// Images as data URLs: raster bytes kept as read, pixels written as PNG, SVG sources kept,
// PDF pages converted to SVG, the Base64 padding, and one encoding for equal images.
#include "tessary/svg/image_data_url.hpp"

#include "pdf_fixtures.hpp"
#include "raster_fixtures.hpp"

#include "tessary/utils/base64.hpp"
#include "tessary/image/pdf_document.hpp"
#include "tessary/visualize/image/raster.hpp"
#include "tessary/image/svg.hpp"

#include "platform/memo/eviction.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

namespace tessary::svg {
namespace {

using foundations::Bytes;
using visualize::testing::ByteVec;

// Loads encoded bytes as an image. The input is copied, so the caller can still compare its own
// bytes with the result. EXPECT is used because ASSERT needs a function returning void.
visualize::Image raster_image(const ByteVec& bytes, visualize::RasterDataFormat format)
{
    auto raster = visualize::load_raster_image(Bytes::from_vector(ByteVec(bytes)), format, std::nullopt);
    EXPECT_TRUE(raster.has_value());
    return visualize::make_image(std::move(*raster), std::nullopt, {});
}

// The bytes after the data URL's comma, decoded; checks the prefix on the way.
ByteVec data_url_payload(const std::string& url, std::string_view subtype)
{
    const std::string prefix = "data:image/" + std::string(subtype) + ";base64,";
    // Prints just the first 40 characters on failure, since a whole data URL would flood the log.
    EXPECT_TRUE(url.starts_with(prefix)) << url.substr(0, 40);
    auto decoded = utils::base64_decode(std::string_view(url).substr(prefix.size()));
    EXPECT_TRUE(decoded.has_value());
    return decoded.value_or(ByteVec{});
}

// A PDF of `count` pages, each showing its number in Helvetica, a font it does not embed.
std::string pdf_with_text_pages(int count)
{
    // Objects are numbered by position, starting at 1: the catalog is 1, the page tree 2 and the
    // font 3. The page tree stays empty until the loop has gathered the page references.
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");  // 3
    for (int i = 0; i < count; ++i) {
        const std::string stream = "BT /F1 24 Tf 20 40 Td (Page " + std::to_string(i + 1) + ") Tj ET";
        // Each page takes two objects, itself and then its content stream. With 3 objects present,
        // the first page is 4 and its content 5; the second page is 6 with content 7. For two
        // pages the kids read "4 0 R 6 0 R ".
        const std::size_t content = objects.size() + 2;
        kids += std::to_string(objects.size() + 1) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F1 3 0 R >> "
                          ">> /Contents " +
                          std::to_string(content) + " 0 R >>");
        // The length counts the stream's own bytes, without the line breaks around it.
        objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
    return visualize::testing::pdf_of_objects(objects);
}

TEST(ImageDataUrl, ExchangeFormatsKeepTheirBytes)
{
    // JPEG is lossy, so byte equality is a strong sign that the file was passed on and not decoded
    // and compressed again.
    const ByteVec jpeg = visualize::testing::make_jpeg({});
    EXPECT_EQ(data_url_payload(image_data_url(raster_image(jpeg, visualize::EncodedRasterFormat::Jpg)), "jpeg"),
              jpeg);
    const ByteVec png = visualize::testing::make_png({});
    EXPECT_EQ(data_url_payload(image_data_url(raster_image(png, visualize::EncodedRasterFormat::Png)), "png"), png);
    // Comparing the whole file also covers the second frame, which a conversion of a single
    // picture would lose.
    const ByteVec gif = visualize::testing::make_two_frame_gif();
    EXPECT_EQ(data_url_payload(image_data_url(raster_image(gif, visualize::EncodedRasterFormat::Gif)), "gif"), gif);
}

TEST(ImageDataUrl, PixelsBecomeAPngWithTheProfile)
{
    // Two by one RGB pixels: red, then blue.
    const ByteVec samples{255, 0, 0, 0, 0, 255};
    // Giving a pixel format in place of an encoded one sends the image through encode_png. Two
    // pixels by one row at 3 bytes each match the 6 sample bytes.
    auto raster = visualize::load_raster_image(
        Bytes::from_vector(ByteVec(samples)),
        visualize::PixelFormat{visualize::PixelLayout::Rgb8, 2, 1}, Bytes::from_vector(visualize::testing::make_srgb_profile()));
    ASSERT_TRUE(raster.has_value()) << raster.error();
    const ByteVec file =
        data_url_payload(image_data_url(visualize::make_image(std::move(*raster), std::nullopt, {})), "png");
    // Read back by libpng itself.
    png_image read{};
    // libpng refuses a png_image whose version is not set.
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, file.data(), file.size()));
    EXPECT_EQ(read.width, 2u);
    EXPECT_EQ(read.height, 1u);
    // The format must be chosen before the buffer is sized, because PNG_IMAGE_SIZE depends on it:
    // 2 * 1 * 3 = 6 bytes here.
    read.format = PNG_FORMAT_RGB;
    ByteVec pixels(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(pixels, samples);
    // The profile travels in an iCCP chunk.
    const std::string text(file.begin(), file.end());
    EXPECT_NE(text.find("iCCP"), std::string::npos);
}

TEST(ImageDataUrl, SvgSourceIsKept)
{
    // The comment, the line breaks and the indentation are there to reveal a rewrite: a document
    // written out again from a parsed tree could easily differ in them.
    const std::string source = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">\n"
                               "  <!-- a comment -->\n  <rect width=\"10\" height=\"10\"/>\n</svg>\n";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
    // The callback refuses every linked image; this source links to none.
    auto prepared = visualize::prepare_svg(bytes, [](std::string_view) {
        return std::expected<visualize::SvgLinkedImage, std::string>(std::unexpected(std::string("no links")));
    });
    ASSERT_TRUE(prepared.has_value());
    auto parsed = visualize::render_prepared_svg(*prepared, visualize::SvgFonts{});
    ASSERT_TRUE(parsed.has_value());
    // For an SVG, image_data_url emits what source() holds, so the original bytes are attached
    // before the drawing is moved into the image.
    parsed->set_source(Bytes::from_vector(ByteVec(bytes.begin(), bytes.end())));
    const ByteVec back =
        data_url_payload(image_data_url(visualize::make_image(std::move(*parsed), std::nullopt, {})), "svg+xml");
    EXPECT_EQ(std::string(back.begin(), back.end()), source);
}

TEST(ImageDataUrl, PdfPageBecomesSvg)
{
    const std::string pdf = pdf_with_text_pages(2);
    auto document = visualize::load_pdf_document(Bytes::from_vector(ByteVec(pdf.begin(), pdf.end())));
    ASSERT_TRUE(document.has_value());
    auto page = visualize::pdf_page_image(*document, 1);
    ASSERT_TRUE(page.has_value());
    const std::string svg = pdf_page_to_svg(*page);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    // The closing quote is left out so that decimals or a unit may follow the number. 200 is the
    // page width from the MediaBox.
    EXPECT_NE(svg.find("width=\"200"), std::string::npos);
    // The text was set with glyphs from the fallback fonts.
    EXPECT_NE(svg.find("glyph"), std::string::npos);
    const ByteVec back = data_url_payload(image_data_url(visualize::make_image(*page, std::nullopt, {})), "svg+xml");
    // Shows that the payload begins with the XML declaration of the converted document, with
    // nothing before it.
    EXPECT_EQ(std::string(back.begin(), back.end()).substr(0, 5), "<?xml");
}

TEST(ImageDataUrl, PaddingAndOneEncodingForTwoUses)
{
    // One leftover byte gives two characters and "==", two give three and "=", and a full group of
    // three needs no padding.
    EXPECT_EQ(utils::base64_encode(ByteVec{'a'}), "YQ==");
    EXPECT_EQ(utils::base64_encode(ByteVec{'a', 'b'}), "YWI=");
    EXPECT_EQ(utils::base64_encode(ByteVec{'a', 'b', 'c'}), "YWJj");
    // The bits 111110 111111 111100 are 62, 63 and 60, so this covers '+' and '/', the last two
    // characters of the standard alphabet.
    EXPECT_EQ(utils::base64_encode(ByteVec{0xfb, 0xff}), "+/8=");
    // The count spans the caches of the whole process, so results left by earlier tests are
    // cleared first.
    platform::memo::clear_all();
    const ByteVec png = visualize::testing::make_png({.width = 3, .height = 3});
    const std::size_t before = platform::memo::cached_results();
    const std::string first = image_data_url(raster_image(png, visualize::EncodedRasterFormat::Png));
    const std::size_t after_first = platform::memo::cached_results();
    // The image is loaded anew from the same bytes, so a hit shows that the cache goes by content
    // and not by object.
    const std::string second = image_data_url(raster_image(png, visualize::EncodedRasterFormat::Png));
    EXPECT_EQ(first, second);
    // Compares with "greater" and not with an exact number, since loading the image may cache
    // results of its own.
    EXPECT_GT(after_first, before);
    // An unchanged count means that the second use added no entry.
    EXPECT_EQ(platform::memo::cached_results(), after_first);
    // The eviction after a compile drops the cached texts with the other results.
    platform::memo::evict(0);
    EXPECT_EQ(platform::memo::cached_results(), 0u);
}

} // namespace
} // namespace tessary::svg
