// image_test.cpp - image items in the export: JPEG orientation, rasters as 8-bit pixels
// with soft masks, one object for an image placed twice, interpolation, and failures.
#include "tessary/pdf_export/context.hpp"
#include "tessary/pdf_export/convert.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/image.hpp"
#include "export_fixtures.hpp"

#include "raster_fixtures.hpp"
#include "tessary/image/svg.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace tessary::pdf_export {
namespace {

using namespace testing;
namespace pdft = platform::pdf::testing;
namespace vis = tessary::visualize;
namespace fix = tessary::visualize::testing;
namespace fnd = tessary::foundations;
using layout::AbsLength;
using layout::Point;
using layout::Size;

// The encoded bytes go through the library's own decoder, so the image has both its file bytes and
// its pixels, as the JPEG and PNG paths of the export need. The interpolation test is the one
// caller that passes a scaling; the others leave the Smart value unset.
vis::Image decoded(const fix::ByteVec& bytes, vis::EncodedRasterFormat format,
                   fnd::Smart<vis::ImageScaling> scaling = {})
{
    auto raster = vis::decode_raster_image(fnd::Bytes::copy_of(bytes), format, std::nullopt);
    EXPECT_TRUE(raster) << (raster ? "" : raster.error());
    return vis::make_image(*raster, std::nullopt, scaling);
}

// A raster of 2 × 1 pixels in the layout with the given samples.
vis::DecodedRaster pixels(vis::BufferLayout layout, std::vector<std::uint8_t> samples,
                          std::optional<fnd::Bytes> icc = std::nullopt)
{
    // The braces fix the order of evaluation: the samples are copied into the encoded bytes first
    // and moved into the pixel buffer afterwards. Those encoded bytes are therefore plain samples,
    // not a readable PNG, so the raster suits tests that look at the pixels. The caller must pass
    // 2 × channels × bytes per channel samples, for example 16 for Rgba16.
    return vis::DecodedRaster(vis::DecodedRaster::Record{
        fnd::Bytes::copy_of(samples), vis::EncodedRasterFormat::Png,
        vis::PixelBuffer{2, 1, layout, std::move(samples)}, std::move(icc), std::nullopt, std::nullopt});
}

// One page of 100 × 100 pt with the images at (10, 10), each of the size given.
struct Placement {
    vis::Image image;
    Size size;
    // Raw number of the source span. Tests give each placement its own number to find it again in
    // the context's span sets or in an error; the default serves tests that don't look at spans.
    std::uint64_t span = 1;
};
// Images are pushed in list order at the same corner, so a later one is painted over an earlier
// one where they overlap.
layout::pages::LaidOutDocument document_with(const std::vector<Placement>& placements)
{
    layout::pages::Page p = page(100, 100);
    for (const Placement& placed : placements)
        layout::frame_push(p.frame, Point{pt(10), pt(10)},
                           layout::frame_item_of(layout::ImageItem{placed.image, placed.size,
                                                                   syntax::Span::from_raw(placed.span)}));
    return document_of({std::move(p)});
}

// What a conversion leaves behind. The context is kept so that tests can read the spans and
// origins it gathered, and bytes stays empty when the conversion failed.
struct Converted {
    diag::SourceResult<void> result;
    ConversionContext context;
    std::vector<std::uint8_t> bytes;
};
Converted convert(const layout::pages::LaidOutDocument& document)
{
    // Static because the context keeps a pointer to the options and is returned to the caller
    // inside Converted; a local object would be gone by then.
    static const PdfExportOptions options = pdf_options_default();
    auto made = new_conversion_context(document, options);
    EXPECT_TRUE(made);
    auto [writer, context] = std::move(*made);
    // Members in a braced list are initialized from left to right, so convert_pages has finished
    // filling the context before the context is moved into the result.
    Converted out{convert_pages(context, writer), std::move(context), {}};
    // The writer is finished only after a successful conversion. A test that expects a failure
    // reads the errors in result and finds no bytes.
    if (out.result) {
        auto bytes = std::move(writer).finish();
        EXPECT_TRUE(bytes);
        if (bytes)
            out.bytes = std::move(*bytes);
    }
    return out;
}

// The rows of `pdfimages -list` after the header, as whitespace-split columns.
std::vector<std::vector<std::string>> image_rows(const std::vector<std::uint8_t>& pdf)
{
    // The listing has one row for each use of an image on a page. The tests read these columns,
    // counted from 0: 2 type, 3 width, 8 encoding, 9 interpolation and 10 object number.
    std::istringstream text(pdft::tool_output("pdfimages", "poppler-utils", {"-list", pdft::write_temp_pdf(pdf).string()}));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (int skipped = 0; std::getline(text, line);) {
        // The first two lines are the column names and a rule of dashes, so a PDF without images
        // gives an empty list of rows.
        if (skipped++ < 2)
            continue;
        std::istringstream cells(line);
        std::vector<std::string> row;
        for (std::string cell; cells >> cell;)
            row.push_back(cell);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The page rendered at 72 dpi in grey: one byte a point, rows from the top.
struct Rendered {
    int width = 0, height = 0;
    std::vector<std::uint8_t> grey;
    // Rows lie one after the other: with a width of 100, at(20, 40) reads byte 4020. The checked
    // access throws for an index past the end, but an x beyond the width would land in the next
    // row.
    [[nodiscard]] int at(int x, int y) const { return grey.at(static_cast<std::size_t>(y) * width + x); }
};
// Renders through a file on disk: pdftoppm gets a prefix and adds the extension itself. At 72 dpi
// a pixel is a point, so tests can use layout coordinates directly as pixel positions, with y
// running down.
Rendered image_render(const std::vector<std::uint8_t>& pdf)
{
    const auto file = pdft::write_temp_pdf(pdf);
    const std::string prefix = file.string() + "-page";
    // With -singlefile the output name has no page number, which is why the name opened below is
    // just the prefix and .pgm.
    pdft::tool_output("pdftoppm", "poppler-utils", {"-r", "72", "-gray", "-singlefile", file.string(), prefix});
    std::ifstream in(prefix + ".pgm", std::ios::binary);
    Rendered r;
    std::string magic;
    int max = 0;
    in >> magic >> r.width >> r.height >> max;
    // Exactly one whitespace byte separates the PGM header from the samples, and the extraction of
    // max stops before it. If it were left in the stream, the pixels would be shifted by one.
    in.get();
    r.grey.resize(static_cast<std::size_t>(r.width) * r.height);
    in.read(reinterpret_cast<char*>(r.grey.data()), static_cast<std::streamsize>(r.grey.size()));
    EXPECT_EQ(magic, "P5");
    return r;
}

// With no orientation the JPEG is made without an EXIF block at all, which is a different input
// from a block that says 1.
fix::ByteVec jpeg_with_orientation(std::optional<std::uint16_t> orientation)
{
    fix::JpegOptions options;
    options.width = 8;
    options.height = 4;
    if (orientation)
        options.exif = fix::make_tiff_block(fix::ExifFields{orientation, std::nullopt, std::nullopt});
    return fix::make_jpeg(options);
}

TEST(PdfExportImage, OrientationMapsTheDrawnBoxOntoTheItem)
{
    // Where the stored image's top-left and top-right corners land in an item of 40 × 20.
    struct Case {
        // Absent, 0 and 9 are here beside 1 to 8: a value outside the EXIF range must act like 1,
        // the upright case.
        std::optional<std::uint32_t> orientation;
        Point top_left, top_right;
        // True for orientations 5 to 8, where the stored width runs along the item's height, so
        // the box to draw has its sides swapped.
        bool turned;
    };
    const AbsLength w = pt(40), h = pt(20), o{};
    // Orientation 6 as an example: the box is 20 × 40, its top-left corner lands at (40, 0) and
    // its top-right corner at (40, 20). The stored top edge thus runs down the item's right side,
    // a quarter turn clockwise.
    const Case cases[] = {
        {std::nullopt, {o, o}, {w, o}, false}, {0, {o, o}, {w, o}, false}, {1, {o, o}, {w, o}, false},
        {9, {o, o}, {w, o}, false},            {2, {w, o}, {o, o}, false}, {3, {w, h}, {o, h}, false},
        {4, {o, h}, {w, h}, false},            {5, {o, o}, {o, h}, true},  {6, {w, o}, {w, h}, true},
        {7, {w, h}, {w, o}, true},             {8, {o, h}, {o, o}, true},
    };
    for (const Case& c : cases) {
        // 100 stands for an absent orientation in the trace, as no case uses that value.
        SCOPED_TRACE(c.orientation.value_or(100));
        const OrientedBox box = exif_oriented_box(c.orientation, Size{w, h});
        const Size want = c.turned ? Size{h, w} : Size{w, h};
        EXPECT_EQ(box.size, want);
        // The box transform maps points of the drawn box into the item. The landing places of
        // these two corners differ between all eight orientations, so a mirrored result can't pass
        // for a rotated one.
        EXPECT_EQ(layout::transform_apply(box.transform, Point{}), c.top_left);
        EXPECT_EQ(layout::transform_apply(box.transform, Point{box.size.x, o}), c.top_right);
    }
}

TEST(PdfExportImage, JpegIsTurnedByItsOrientationAndPngIsNot)
{
    // The stored image is black on its left half and white on its right half; the item
    // is 60 × 60 pt at (10, 10). Which side of the drawn item is dark?
    enum class Dark { Left, Right, Top, Bottom };
    struct Case {
        const char* name;
        fix::ByteVec data;
        vis::EncodedRasterFormat format;
        Dark dark;
    };
    // Stored as 8 × 4 with orientation 6, a quarter turn, so a second turn during the export would
    // show.
    fix::PngOptions png;
    png.width = 8;
    png.height = 4;
    png.exif = fix::make_tiff_block(fix::ExifFields{6, std::nullopt, std::nullopt});
    // These four are the orientations without mirroring. For 6 the stored left edge becomes the
    // top of the picture, so the black half must show up there.
    const Case cases[] = {
        {"jpeg 1", jpeg_with_orientation(1), vis::EncodedRasterFormat::Jpg, Dark::Left},
        {"jpeg 3", jpeg_with_orientation(3), vis::EncodedRasterFormat::Jpg, Dark::Right},
        {"jpeg 6", jpeg_with_orientation(6), vis::EncodedRasterFormat::Jpg, Dark::Top},
        {"jpeg 8", jpeg_with_orientation(8), vis::EncodedRasterFormat::Jpg, Dark::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = convert(document_with({{decoded(c.data, c.format), Size{pt(60), pt(60)}}}));
        ASSERT_TRUE(out.result);
        const Rendered r = image_render(out.bytes);
        ASSERT_EQ(r.width, 100);
        // The item covers 10 to 70 on both axes and its middle is at 40. The samples at 20 and 60
        // lie 10 points inside the edges, well away from the border between black and white.
        const int left = r.at(20, 40), right = r.at(60, 40), top = r.at(40, 20), bottom = r.at(40, 60);
        // Only the pair across the expected split is checked, because the other two samples sit
        // right on the border. The limits 64 and 192 leave room for JPEG loss and smoothing, and
        // the opposite sample is printed on failure.
        switch (c.dark) {
        case Dark::Left: EXPECT_LT(left, 64) << right; EXPECT_GT(right, 192); break;
        case Dark::Right: EXPECT_LT(right, 64) << left; EXPECT_GT(left, 192); break;
        case Dark::Top: EXPECT_LT(top, 64) << bottom; EXPECT_GT(bottom, 192); break;
        case Dark::Bottom: EXPECT_LT(bottom, 64) << top; EXPECT_GT(top, 192); break;
        }
    }
    // A PNG's orientation was applied when it was decoded: it is drawn as it is, and
    // the same raster content reaches the PDF as pixels.
    const vis::Image turned_png = decoded(fix::make_png(png), vis::EncodedRasterFormat::Png);
    const auto* raster = std::get_if<vis::DecodedRaster>(&turned_png.kind());
    ASSERT_NE(raster, nullptr);
    // Without an orientation the box has the item's own size, so nothing is turned or swapped.
    EXPECT_EQ(exif_oriented_box(std::nullopt, Size{pt(4), pt(8)}).size, (Size{pt(4), pt(8)}));
    const auto out = convert(document_with({{turned_png, Size{pt(60), pt(60)}}}));
    ASSERT_TRUE(out.result);
    const auto rows = image_rows(out.bytes);
    ASSERT_EQ(rows.size(), 1U);
    // The width in the file must be that of the decoded raster, which is read from the raster
    // instead of being written as a number here.
    EXPECT_EQ(rows[0][3], std::to_string(raster->width()));
    // The encoding "image" marks plain pixel data; a JPEG passed through would be listed as
    // "jpeg".
    EXPECT_EQ(rows[0][8], "image");
}

TEST(PdfExportImage, RastersBecomeEightBitPixelsWithTheirAlpha)
{
    struct Case {
        const char* name;
        vis::DecodedRaster raster;
        platform::pdf::ImageColorSpace space;
        std::vector<std::uint8_t> color;
        std::optional<std::vector<std::uint8_t>> alpha;
        // Whether the source still offers an ICC profile. It is false both where none was given
        // and where the 16-bit grey case drops the one it got.
        bool profile;
    };
    const fnd::Bytes icc = fnd::Bytes::copy_of(fix::make_srgb_profile());
    const auto grey = platform::pdf::ImageColorSpace::Grey, rgb = platform::pdf::ImageColorSpace::Rgb;
    // Interleaved samples are split into colour and alpha: {1, 10, 2, 20} as grey with alpha gives
    // {1, 2} and {10, 20}. Samples of 16 bits have their high byte first, so 0xFF 0xFF becomes 255
    // and 0x80 0x00 becomes 128. In the last case the first pixel is therefore (0, 255, 0) with
    // alpha 128 and the second is zero throughout.
    const Case cases[] = {
        {"grey 8", pixels(vis::BufferLayout::Luma8, {1, 2}, icc), grey, {1, 2}, std::nullopt, true},
        {"grey and alpha 8", pixels(vis::BufferLayout::LumaA8, {1, 10, 2, 20}), grey, {1, 2},
         std::vector<std::uint8_t>{10, 20}, false},
        {"grey 16 drops its profile", pixels(vis::BufferLayout::Luma16, {0xFF, 0xFF, 0x80, 0x00}, icc), grey,
         {255, 128}, std::nullopt, false},
        {"rgba 8", pixels(vis::BufferLayout::Rgba8, {1, 2, 3, 4, 5, 6, 7, 8}, icc), rgb, {1, 2, 3, 5, 6, 7},
         std::vector<std::uint8_t>{4, 8}, true},
        {"rgba 16", pixels(vis::BufferLayout::Rgba16, {0, 0, 0xFF, 0xFF, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         rgb, {0, 255, 0, 0, 0, 0}, std::vector<std::uint8_t>{128, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RasterPixelSource source(c.raster);
        EXPECT_EQ(source.color_space(), c.space);
        const auto color = source.color_channel();
        EXPECT_EQ(std::vector<std::uint8_t>(color.begin(), color.end()), c.color);
        const auto alpha = source.alpha_channel();
        // An assertion that stops the test, because the comparison below dereferences the expected
        // alpha as soon as the source has one.
        ASSERT_EQ(alpha.has_value(), c.alpha.has_value());
        if (alpha) {
            EXPECT_EQ(std::vector<std::uint8_t>(alpha->begin(), alpha->end()), *c.alpha);
        }
        EXPECT_EQ(source.icc_profile().has_value(), c.profile);
    }
    // 8-bit grey and RGB samples are the raster's own.
    const vis::DecodedRaster rgb8 = pixels(vis::BufferLayout::Rgb8, {1, 2, 3, 4, 5, 6});
    // Comparing addresses instead of values shows that these samples are not copied. The returned
    // view points into the raster, so the raster has to outlive it.
    EXPECT_EQ(RasterPixelSource(rgb8).color_channel().data(), rgb8.pixels().samples.data());
}

TEST(PdfExportImage, AnImagePlacedTwiceIsOneObject)
{
    // Four channels give the PNG an alpha channel, so its placements bring a soft mask along.
    fix::PngOptions rgba;
    rgba.channels = 4;
    const vis::Image png = decoded(fix::make_png(rgba), vis::EncodedRasterFormat::Png);
    const vis::Image jpeg = decoded(jpeg_with_orientation(std::nullopt), vis::EncodedRasterFormat::Jpg);
    // The same PNG is placed twice with different sizes and spans, so neither the size nor the
    // place may count towards its identity.
    const auto out = convert(document_with(
        {{png, Size{pt(20), pt(20)}, 11}, {png, Size{pt(30), pt(30)}, 12}, {jpeg, Size{pt(20), pt(10)}, 13}}));
    ASSERT_TRUE(out.result);
    pdft::expect_qpdf_clean(pdft::write_temp_pdf(out.bytes));
    const auto rows = image_rows(out.bytes);
    std::vector<std::string> kinds, encodings, objects;
    for (const auto& row : rows) {
        kinds.push_back(row.at(2));
        encodings.push_back(row.at(8));
        objects.push_back(row.at(10));
    }
    // A drawn image is followed by the row of its mask: two placements of the PNG give four rows,
    // and the JPEG, which has no alpha, adds one.
    EXPECT_EQ(kinds, (std::vector<std::string>{"image", "smask", "image", "smask", "image"}));
    EXPECT_EQ(encodings, (std::vector<std::string>{"image", "image", "image", "image", "jpeg"}));
    // Must hold before the elements are indexed below.
    ASSERT_EQ(objects.size(), 5U);
    // Rows 0 and 2 are the two placements of the PNG. Equal object numbers mean that both draw the
    // same object, although the listing shows it twice.
    EXPECT_EQ(objects[0], objects[2]);
    // Spans are recorded per placement, so the repeated PNG counts with 11 and with 12.
    EXPECT_EQ(out.context.placed_image_spans, (std::unordered_set<std::uint64_t>{11, 12, 13}));
    // Origins are recorded per distinct image instead, two here.
    ASSERT_EQ(out.context.image_origins.size(), 2U);
    std::vector<std::uint64_t> origins;
    for (const auto& [identity, span] : out.context.image_origins)
        origins.push_back(span);
    // Sorted so that the check doesn't depend on the order in which image_origins is walked.
    std::ranges::sort(origins);
    // The PNG keeps the span of its first placement, 11; the second one does not replace it with
    // 12.
    EXPECT_EQ(origins, (std::vector<std::uint64_t>{11, 13}));
}

TEST(PdfExportImage, OnlySmoothScalingInterpolates)
{
    const fix::ByteVec png = fix::make_png(fix::PngOptions{});
    struct Case {
        // An unset value leaves the choice to the exporter, which must then not interpolate, just
        // as for Pixelated.
        fnd::Smart<vis::ImageScaling> scaling;
        bool interpolated;
    };
    for (const Case c : {Case{{}, false}, Case{fnd::Smart(vis::ImageScaling::Pixelated), false},
                         Case{fnd::Smart(vis::ImageScaling::Smooth), true}}) {
        const auto out = convert(document_with({{decoded(png, vis::EncodedRasterFormat::Png, c.scaling),
                                                 Size{pt(20), pt(20)}}}));
        ASSERT_TRUE(out.result);
        const auto rows = image_rows(out.bytes);
        ASSERT_EQ(rows.size(), 1U);
        // Column 9 tells whether the image object has its interpolation flag set.
        EXPECT_EQ(rows[0][9], c.interpolated ? "yes" : "no");
    }
}

// A size without a usable area is not an error: the conversion succeeds and skips the drawing, yet
// the placement is still recorded.
TEST(PdfExportImage, DegenerateSizesDrawNothingAndStillCount)
{
    const vis::Image png = decoded(fix::make_png(fix::PngOptions{}), vis::EncodedRasterFormat::Png);
    // The first placement has a zero width and the second a NaN height, so one bad side is enough
    // on either axis.
    const auto out = convert(document_with({{png, Size{AbsLength{}, pt(20)}, 21},
                                            {png, Size{pt(20), AbsLength::raw(std::nan(""))}, 22}}));
    ASSERT_TRUE(out.result);
    EXPECT_TRUE(image_rows(out.bytes).empty());
    // The spans are kept although nothing was drawn, while the origins below stay empty because no
    // image object was made.
    EXPECT_EQ(out.context.placed_image_spans, (std::unordered_set<std::uint64_t>{21, 22}));
    EXPECT_TRUE(out.context.image_origins.empty());
}

TEST(PdfExportImage, ARejectedJpegIsOneErrorAtTheImage)
{
    // Built by hand because a file without a frame header could not come out of the decoder. The 1
    // × 1 pixel buffer is well formed, so the failure has to come from the encoded bytes, which
    // the export reads for a JPEG.
    const vis::DecodedRaster broken(vis::DecodedRaster::Record{
        fnd::Bytes::copy_of(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}), vis::EncodedRasterFormat::Jpg,
        vis::PixelBuffer{1, 1, vis::BufferLayout::Rgb8, {0, 0, 0}}, std::nullopt, std::nullopt, std::nullopt});
    const auto out = convert(document_with({{vis::make_image(broken, std::nullopt, {}), Size{pt(20), pt(20)}, 31}}));
    ASSERT_FALSE(out.result);
    ASSERT_EQ(out.result.error().size(), 1U);
    const auto& error = out.result.error()[0];
    EXPECT_EQ(error.message.view(), "failed to process image (JPEG has no frame header)");
    // The error points at the placement by its span, 31, so a user is led to the image and not to
    // the whole document.
    EXPECT_EQ(error.span.raw(), 31U);
    EXPECT_TRUE(error.hints.empty());
}

// A one-page file with one line of text in a standard font, with the header's version.
std::string text_pdf(const std::string& words, const std::string& version = "1.4")
{
    // The words go unescaped into a PDF string between parentheses, so callers pass text without
    // parentheses or backslashes.
    const std::string content = "BT /F1 12 Tf 10 50 Td (" + words + ") Tj ET";
    // The position in this list gives the object number: entry 0 is object 1. The references
    // inside the strings, such as 4 0 R for the content, depend on that order.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /Font << /F1 << /Type /Font "
        "/Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string out = "%PDF-" + version + "\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, because the cross-reference table
        // needs the place where "1 0 obj" begins. After the header line %PDF-1.4 and its line
        // break, that is byte 9 for the first object.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // Five entries: the free entry for object 0 and the four objects.
    out += "xref\n0 5\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        std::string number = std::to_string(offset);
        // An entry has to be exactly 20 bytes long: ten digits of offset, then ten more bytes up
        // to and including the line break. Offset 9 is written as 0000000009.
        out += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    out += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

TEST(PdfExportImage, DrawingsAndPdfPagesAreVectorForms)
{
    const std::string svg_text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                                 R"(<rect width="40" height="20" fill="#204080"/></svg>)";
    auto svg = vis::render_prepared_svg(vis::PreparedSvg{svg_text, false}, vis::SvgFonts{});
    ASSERT_TRUE(svg.has_value());
    const std::string source = text_pdf("Words of the embedded page");
    auto loaded = vis::load_pdf_document(fnd::Bytes::copy_of(
        std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size())));
    ASSERT_TRUE(loaded.has_value());
    // Pages are counted from 0 here, so this is the file's single page.
    auto page_image = vis::pdf_page_image(*loaded, 0);
    ASSERT_TRUE(page_image.has_value());
    // Both items start at (10, 10) and the page is drawn second. It holds text and no background,
    // so the drawing under it stays visible.
    const auto out = convert(document_with({{vis::make_image(*svg, std::nullopt, {}), Size{pt(40), pt(20)}, 41},
                                            {vis::make_image(*page_image, std::nullopt, {}), Size{pt(80), pt(40)}, 42}}));
    ASSERT_TRUE(out.result);
    const auto file = pdft::write_temp_pdf(out.bytes);
    pdft::expect_qpdf_clean(file);
    // Neither source may turn into pixels, so the listing of raster images has to be empty.
    EXPECT_TRUE(image_rows(out.bytes).empty());
    // The words can be extracted again, so the embedded page has kept its text as text.
    EXPECT_NE(pdft::pdftotext(file).find("Words of the embedded page"), std::string::npos);
    // The drawing's rectangle is painted: a dark blue at its centre (10 + 20, 10 + 10).
    const Rendered r = image_render(out.bytes);
    // The fill has a grey value of about 61, while bare paper is 255, so 128 separates painted
    // from unpainted.
    EXPECT_LT(r.at(30, 20), 128);
    EXPECT_EQ(out.context.placed_image_spans, (std::unordered_set<std::uint64_t>{41, 42}));
}

TEST(PdfExportImage, APageOfANewerPdfThanTheTargetFails)
{
    const std::string source = text_pdf("newer", "1.7");
    auto loaded = vis::load_pdf_document(fnd::Bytes::copy_of(
        std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size())));
    ASSERT_TRUE(loaded.has_value());
    const vis::Image image = vis::make_image(*vis::pdf_page_image(*loaded, 0), std::nullopt, {});
    // A drawing is rendered to a page of the renderer's version and never fails so.
    auto svg = vis::render_prepared_svg(
        vis::PreparedSvg{R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)",
                         false},
        vis::SvgFonts{});
    ASSERT_TRUE(svg.has_value());
    // The drawing stands before the page and has its own span, 50. The error below must name 51,
    // which shows that the drawing was not the one refused.
    const auto document = document_with({{vis::make_image(*svg, std::nullopt, {}), Size{pt(4), pt(4)}, 50},
                                          {image, Size{pt(80), pt(40)}, 51}});
    struct Case {
        PdfOutputVersion version;
        bool fails;
    };
    // The same document is exported for both targets. A target equal to the version of the
    // embedded page, 1.7, is enough.
    for (const Case c : {Case{PdfOutputVersion::Pdf14, true}, Case{PdfOutputVersion::Pdf17, false}}) {
        PdfExportOptions options = pdf_options_default();
        options.version = c.version;
        const auto result = export_pdf(document, options);
        ASSERT_EQ(!result.has_value(), c.fails);
        if (!c.fails)
            continue;
        ASSERT_EQ(result.error().size(), 1U);
        const auto& error = result.error()[0];
        EXPECT_EQ(error.message.view(), "the version of the PDF is too high");
        EXPECT_EQ(error.span.raw(), 51U);
        ASSERT_EQ(error.hints.size(), 3U);
        // The first hint names both versions, and the second repeats the page's version as the
        // lowest target that would work.
        EXPECT_EQ(error.hints[0].view(), "the current export target is PDF 1.4, while the PDF has version PDF 1.7");
        EXPECT_EQ(error.hints[1].view(), "raise the export target to PDF 1.7 or higher");
        EXPECT_EQ(error.hints[2].view(), "or preprocess the PDF to convert it to a lower version");
    }
}

TEST(PdfExportImage, UnderAStandardAPdfPageFailsAtItsPlaceAndADrawingPasses)
{
    // The file has the default header version 1.4, so the refusal checked below comes from the
    // standard and not from the version rule.
    const std::string source = text_pdf("a page");
    auto loaded = vis::load_pdf_document(fnd::Bytes::copy_of(
        std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size())));
    ASSERT_TRUE(loaded.has_value());
    auto svg = vis::render_prepared_svg(
        vis::PreparedSvg{R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)",
                         false},
        vis::SvgFonts{});
    ASSERT_TRUE(svg.has_value());
    const vis::Image drawing = vis::make_image(*svg, std::nullopt, {});
    const vis::Image page = vis::make_image(*vis::pdf_page_image(*loaded, 0), std::nullopt, {});
    PdfExportOptions options = pdf_options_default();
    options.validator = PdfValidator::PdfA2b;
    // The drawing passes alone under PDF/A-2b. The second export adds the PDF page to it, so the
    // single error can be put down to that page.
    EXPECT_TRUE(export_pdf(document_with({{drawing, Size{pt(4), pt(4)}, 60}}), options));
    const auto failed = export_pdf(document_with({{drawing, Size{pt(4), pt(4)}, 60}, {page, Size{pt(80), pt(40)}, 61}}),
                                   options);
    ASSERT_FALSE(failed);
    ASSERT_EQ(failed.error().size(), 1U);
    EXPECT_EQ(failed.error()[0].message.view(), "embedding PDFs is currently not supported in this export mode");
    EXPECT_EQ(failed.error()[0].span.raw(), 61U);
}

} // namespace
} // namespace tessary::pdf_export
