// raster_test.cpp - decoding raster images made by the codecs themselves: raw pixels and
// their checks, PNG (16 bits, iCCP, pHYs before and after the data, a huge header, a chunk
// longer than the file), JPEG with EXIF orientation and resolutions, a two-frame GIF, WebP,
// and the memoized record.
#include "tessary/visualize/image/raster.hpp"

#include "raster_fixtures.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

namespace tessary::visualize {
namespace {

using foundations::Bytes;
using testing::ByteVec;

Bytes bytes(const ByteVec& v) { return Bytes::copy_of(v); }

// Copies the test's vectors into Bytes and goes through load_raster_image, so every test using
// this helper takes the same route, the memoized one included.
std::expected<DecodedRaster, std::string> decode(const ByteVec& data, RasterDataFormat format,
                                                 std::optional<ByteVec> icc = std::nullopt)
{
    return load_raster_image(bytes(data), format,
                             icc ? std::optional<Bytes>(bytes(*icc)) : std::optional<Bytes>());
}

// Puts success and failure into one string, so that a table can expect either. The layout is
// printed as its enum number; the raw cases below show 0 for gray, 1 for gray with alpha, 2 for
// RGB and 3 for RGBA.
std::string outcome(const std::expected<DecodedRaster, std::string>& r)
{
    if (!r)
        return "error: " + r.error();
    return std::to_string(r->width()) + "x" + std::to_string(r->height()) + " layout " +
           std::to_string(static_cast<int>(r->pixels().layout));
}

TEST(RasterRaw, ChecksSizesBeforeCopying)
{
    // Needs 2 * 2 * 3 = 12 bytes; the first rows try that length and one byte to either side.
    const PixelFormat rgb_2x2{PixelLayout::Rgb8, 2, 2};
    struct Case {
        const char* name;
        PixelFormat format;
        std::size_t length;
        std::string expected;
    };
    // The zero-width row passes no bytes, which does match its product of 0, so the refusal has to
    // come from the size itself. In the "too large" row 65536 * 16384 * 4 is 4294967296, one more
    // than 32 bits can hold.
    const Case cases[] = {
        {"exact", rgb_2x2, 12, "2x2 layout 2"},
        {"one short", rgb_2x2, 11, "error: pixel dimensions and pixel data do not match"},
        {"one over", rgb_2x2, 13, "error: pixel dimensions and pixel data do not match"},
        {"zero width, no data", {PixelLayout::Rgb8, 0, 2}, 0, "error: zero-sized images are not allowed"},
        // The product needs more than 32 bits: refused before the length is compared.
        {"too large", {PixelLayout::Rgba8, 65536, 16384}, 4, "error: pixel dimensions are too large"},
        {"gray", {PixelLayout::Luma8, 4, 4}, 16, "4x4 layout 0"},
        {"gray and alpha", {PixelLayout::Lumaa8, 1, 3}, 6, "1x3 layout 1"},
        {"rgba", {PixelLayout::Rgba8, 1, 1}, 4, "1x1 layout 3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(decode(ByteVec(c.length, 7), c.format)), c.expected) << c.name;
    // Raw samples come back unchanged, and raw input carries neither a density nor an orientation.
    const auto gray = decode(ByteVec{1, 2, 3, 4}, PixelFormat{PixelLayout::Luma8, 2, 2});
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->pixels().samples, (ByteVec{1, 2, 3, 4}));
    EXPECT_FALSE(gray->dpi());
    EXPECT_FALSE(gray->exif_orientation());
}

TEST(RasterPng, KeepsSixteenBitSamplesAndTheProfile)
{
    const ByteVec profile = testing::make_srgb_profile();
    const auto wide = decode(testing::make_png({.width = 3, .height = 2, .bit_depth = 16, .channels = 3, .icc = profile}),
                             EncodedRasterFormat::Png);
    ASSERT_TRUE(wide) << wide.error();
    EXPECT_EQ(wide->pixels().layout, BufferLayout::Rgb16);
    // Three by two pixels of six bytes each: three channels of two bytes.
    ASSERT_EQ(wide->pixels().samples.size(), 3U * 2 * 6);
    // Pixel (1, 1), green: 40 + 7 + 1 = 48, times 257, big-endian.
    const std::size_t at = (1 * 3 + 1) * 6 + 2;
    // The index is 26: pixel 4 starts at byte 24 and its green sample two bytes later.
    EXPECT_EQ(wide->pixels().samples[at], 48);
    EXPECT_EQ(wide->pixels().samples[at + 1], 48);
    ASSERT_TRUE(wide->icc());
    // The embedded profile must survive byte for byte.
    EXPECT_EQ(ByteVec(wide->icc()->view().begin(), wide->icc()->view().end()), profile);
    // A profile given by the caller wins over the embedded one.
    const ByteVec given(200, 0x17);  // carried along unchecked
    // The PNG carries an sRGB profile as well, so the size of 200 found below can only be that of
    // the caller's.
    const auto replaced = decode(testing::make_png({.icc = profile}), EncodedRasterFormat::Png, given);
    ASSERT_TRUE(replaced && replaced->icc());
    EXPECT_EQ(replaced->icc()->size(), 200U);
    const auto none = decode(testing::make_png({}), EncodedRasterFormat::Png);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->icc());
    // An eXIf chunk turns the pixels like a JPEG's EXIF block.
    const auto turned = decode(testing::make_png({.width = 3, .height = 2,
                                                  .exif = testing::make_tiff_block({.orientation = 8})}),
                               EncodedRasterFormat::Png);
    ASSERT_TRUE(turned) << turned.error();
    EXPECT_EQ(outcome(*turned), "2x3 layout 2");
    // The orientation is still reported after the pixels were turned. Code that applied it again
    // would turn the image twice.
    EXPECT_EQ(turned->exif_orientation(), 8U);
}

TEST(RasterPng, DensityComesFromAPhysChunkBeforeTheData)
{
    // Builds the nine bytes of the chunk: both densities as big-endian 32-bit numbers, then the
    // unit, where 1 means per metre.
    auto phys = [](std::uint32_t x, std::uint32_t y, std::uint8_t unit) {
        ByteVec b;
        for (std::uint32_t v : {x, y})
            for (int shift = 24; shift >= 0; shift -= 8)
                b.push_back(static_cast<std::uint8_t>(v >> shift));
        b.push_back(unit);
        return b;
    };
    struct Case {
        const char* name;
        testing::PngOptions options;
        std::optional<double> dpi;
    };
    // Pixels per metre times 0.0254 give pixels per inch: 2835 becomes 72.009 and 11811 becomes
    // 299.9994. With unequal axes the larger decides. An unknown unit, a zero density or a chunk
    // behind the image data gives no density at all.
    const Case cases[] = {
        {"per metre", {.phys = phys(2835, 2835, 1)}, 72.009},
        {"the larger axis", {.phys = phys(2835, 11811, 1)}, 299.9994},
        {"unit unknown", {.phys = phys(2835, 2835, 0)}, std::nullopt},
        {"zero", {.phys = phys(0, 0, 1)}, std::nullopt},
        {"after the image data", {.phys_after = phys(2835, 2835, 1)}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = decode(testing::make_png(c.options), EncodedRasterFormat::Png);
        ASSERT_TRUE(r) << c.name << ": " << r.error();
        // Presence is asserted first, because the comparison below dereferences the result
        // whenever the case expects a value.
        ASSERT_EQ(r->dpi().has_value(), c.dpi.has_value()) << c.name;
        if (c.dpi) {
            EXPECT_NEAR(*r->dpi(), *c.dpi, 1e-3) << c.name;
        }
    }
}

// Linux reports this figure in KiB. It is a peak and never falls, so a difference between two
// calls tells how far the peak rose in between.
long peak_resident_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(RasterPng, HugeHeaderFailsBeforeAllocating)
{
    const long before = peak_resident_kib();
    // The claim of 30000 * 30000 * 4 = 3600000000 bytes still fits in 32 bits, so it is not the
    // overflow of the raw case that is met here. The file holds no pixels, so the error has to
    // come from the header.
    EXPECT_EQ(outcome(decode(testing::png_header_only(30000, 30000), EncodedRasterFormat::Png)),
              "error: file is too large");
    // 3.6 GB of pixels were claimed; the process grew by far less than the budget.
    EXPECT_LT(peak_resident_kib() - before, 64 * 1024);
    // The file ends two bytes into the length of its first chunk.
    const auto broken = decode(ByteVec{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, EncodedRasterFormat::Png);
    ASSERT_FALSE(broken);
    // Finding the text at position 0 checks the start of the message only; the reason in the
    // brackets may vary.
    EXPECT_EQ(broken.error().rfind("failed to decode image (", 0), 0U) << broken.error();
}

// The most address space the process has held, from /proc: it counts memory mapped and
// never touched, which the resident peak does not.
long peak_virtual_kib()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    // Reads the first word of each line as the key and skips the rest. The result is in KiB, or 0
    // if the entry is not found.
    while (status >> key) {
        if (key == "VmPeak:" && status >> value)
            return value;
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

TEST(RasterPng, ChunkLongerThanTheFileFailsBeforeAllocating)
{
    // The signature and header of a 2 x 2 image, then an eXIf chunk claiming 2 GiB of
    // which the file holds four bytes.
    const ByteVec header = testing::png_header_only(2, 2);
    // Keeps the 8 signature bytes and the 25 of the IHDR chunk, and drops the IDAT and IEND chunks
    // behind them.
    ByteVec data(header.begin(), header.begin() + 8 + 25);
    // The length is 2147483647, the largest that PNG allows, so it is not invalid by itself; only
    // the end of the file shows that it cannot be true.
    data.insert(data.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'e', 'X', 'I', 'f', 'M', 'M', 0, 42});
    const long before = peak_virtual_kib();
    const auto r = decode(data, EncodedRasterFormat::Png);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "failed to decode image (unexpected end of file)");
    // The limit of 256 MiB lies far below the claimed length, so reserving the chunk's full size
    // would fail here even if the memory were never touched.
    EXPECT_LT(peak_virtual_kib() - before, 256 * 1024);
}

TEST(RasterJpeg, ExifTurnsThePixelsAndGivesTheDensity)
{
    using testing::make_jpeg;
    using testing::make_tiff_block;
    struct Case {
        const char* name;
        testing::JpegOptions options;
        std::string size;
        std::optional<std::uint32_t> orientation;
        std::optional<double> dpi;
    };
    // The stored images are wider than high, so a quarter turn shows in the size alone. The
    // centimetre row converts by 2.54 and takes the larger axis: 118 * 2.54 = 299.72. Orientation
    // 9 lies outside the defined 1 to 8, yet it is reported as read.
    const Case cases[] = {
        {"orientation 6 turns a quarter", {.width = 100, .height = 50, .exif = make_tiff_block({.orientation = 6})},
         "50x100 layout 2", 6, std::nullopt},
        {"orientation 1 is kept", {.width = 100, .height = 50, .exif = make_tiff_block({.orientation = 1})},
         "100x50 layout 2", 1, std::nullopt},
        {"orientation 9 is kept, pixels unchanged",
         {.width = 100, .height = 50, .exif = make_tiff_block({.orientation = 9})}, "100x50 layout 2", 9,
         std::nullopt},
        // EXIF decides over JFIF: 300/1 wins over 72 dpi; 0/1 alone gives no density at
        // all; a zero denominator gives none either.
        {"exif 300/1 over jfif 72",
         {.exif = make_tiff_block({.x_resolution = std::pair{300U, 1U}}), .density_unit = 1, .x_density = 72,
          .y_density = 72},
         "4x2 layout 2", std::nullopt, 300.0},
        {"exif 0/1", {.exif = make_tiff_block({.x_resolution = std::pair{0U, 1U}}), .density_unit = 1,
                      .x_density = 72, .y_density = 72},
         "4x2 layout 2", std::nullopt, std::nullopt},
        {"exif 1/0", {.exif = make_tiff_block({.x_resolution = std::pair{1U, 0U}}), .density_unit = 1,
                      .x_density = 72, .y_density = 72},
         "4x2 layout 2", std::nullopt, std::nullopt},
        {"jfif per centimetre", {.density_unit = 2, .x_density = 118, .y_density = 100}, "4x2 layout 2",
         std::nullopt, 299.72},
        {"jfif without unit", {.density_unit = 0, .x_density = 300, .y_density = 300}, "4x2 layout 2",
         std::nullopt, std::nullopt},
        {"progressive", {.width = 64, .height = 32, .progressive = true}, "64x32 layout 2", std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto r = decode(make_jpeg(c.options), EncodedRasterFormat::Jpg);
        EXPECT_EQ(outcome(r), c.size) << c.name;
        // After a failed decode there is no record to look into; the size check above has already
        // reported it, and the remaining cases still run.
        if (!r)
            continue;
        EXPECT_EQ(r->exif_orientation(), c.orientation) << c.name;
        ASSERT_EQ(r->dpi().has_value(), c.dpi.has_value()) << c.name;
        if (c.dpi) {
            EXPECT_NEAR(*r->dpi(), *c.dpi, 1e-6) << c.name;
        }
    }
    // After the quarter turn clockwise the black left half of the stored image is on top.
    const auto turned = decode(make_jpeg({.width = 100, .height = 50, .exif = make_tiff_block({.orientation = 6})}),
                               EncodedRasterFormat::Jpg);
    ASSERT_TRUE(turned);
    const auto& s = turned->pixels().samples;
    // The turned image is 50 wide, so this reads the red sample of column 25 in row 5, near the
    // top; the next line reads row 95, near the bottom. JPEG is lossy, hence limits instead of
    // exact 0 and 255.
    EXPECT_LT(s[(5 * 50 + 25) * 3], 40);
    EXPECT_GT(s[(95 * 50 + 25) * 3], 215);
}

TEST(RasterJpeg, ProfileAndErrors)
{
    // These bytes form no real colour profile. The decoder hands them on without parsing, so a
    // filler is enough to follow them through the APP2 segment.
    const ByteVec profile(1000, 0x33);
    const auto r = decode(testing::make_jpeg({.icc = profile}), EncodedRasterFormat::Jpg);
    ASSERT_TRUE(r && r->icc());
    EXPECT_EQ(r->icc()->size(), 1000U);
    // The format given by the caller decides which decoder runs; PNG data passed as JPEG fails and
    // is not quietly decoded as PNG.
    const auto png_as_jpeg = decode(testing::make_png({}), EncodedRasterFormat::Jpg);
    ASSERT_FALSE(png_as_jpeg);
    EXPECT_EQ(png_as_jpeg.error().rfind("failed to decode image (", 0), 0U) << png_as_jpeg.error();
}

TEST(RasterOrientation, EveryOrientationMovesThePixelsAsStated)
{
    // 3 × 2 gray pixels numbered row by row: 0 1 2 / 3 4 5.
    const PixelBuffer source{3, 2, BufferLayout::Luma8, {0, 1, 2, 3, 4, 5}};
    struct Case {
        std::uint32_t orientation;
        std::uint32_t width;
        ByteVec samples;
    };
    // Orientations 5 to 8 swap width and height. Number 6 turns clockwise: its first row, 3 0, is
    // the left column of the source read from the bottom up. Number 8 turns the other way, so its
    // first row is the right column, 2 5. Number 9 is undefined and changes nothing.
    const Case cases[] = {
        {1, 3, {0, 1, 2, 3, 4, 5}}, {2, 3, {2, 1, 0, 5, 4, 3}}, {3, 3, {5, 4, 3, 2, 1, 0}},
        {4, 3, {3, 4, 5, 0, 1, 2}}, {5, 2, {0, 3, 1, 4, 2, 5}}, {6, 2, {3, 0, 4, 1, 5, 2}},
        {7, 2, {5, 2, 4, 1, 3, 0}}, {8, 2, {2, 5, 1, 4, 0, 3}}, {9, 3, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // The pixels are rearranged in place, so each case starts from a fresh copy.
        PixelBuffer p = source;
        apply_exif_orientation(p, c.orientation);
        EXPECT_EQ(p.width, c.width) << c.orientation;
        EXPECT_EQ(p.samples, c.samples) << c.orientation;
    }
}

TEST(RasterGif, FirstFrameOnTheScreenOnly)
{
    const auto r = decode(testing::make_two_frame_gif(), EncodedRasterFormat::Gif);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(outcome(r), "4x3 layout 3");
    // Four bytes per pixel on a screen four wide: (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
    auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        const auto* p = r->pixels().samples.data() + (y * 4 + x) * 4;
        return ByteVec(p, p + 4);
    };
    const ByteVec red{255, 0, 0, 255};
    const ByteVec clear{0, 0, 0, 0};
    EXPECT_EQ(pixel(1, 1), red);
    EXPECT_EQ(pixel(2, 1), red);
    EXPECT_EQ(pixel(1, 2), red);
    // The red square covers (1, 1) to (2, 2), and its hole is the last of these four.
    EXPECT_EQ(pixel(2, 2), clear) << "the transparent index";
    // This pixel lies outside the first frame, so it stays clear; the second frame would have
    // covered it.
    EXPECT_EQ(pixel(0, 0), clear) << "the second, blue frame is never drawn";
    // A frame reaching past the screen is clipped to it.
    const auto clipped = decode(testing::make_overflowing_gif(), EncodedRasterFormat::Gif);
    ASSERT_TRUE(clipped) << clipped.error();
    EXPECT_EQ(outcome(clipped), "3x2 layout 3");
    // The green sample of pixel (2, 1), the last one on the screen: (1 * 3 + 2) * 4 + 1 = 21. It
    // shows that the part of the frame inside the screen is still drawn.
    EXPECT_EQ(clipped->pixels().samples[(1 * 3 + 2) * 4 + 1], 255);
}

TEST(RasterWebp, DecodesWithAndWithoutAlpha)
{
    EXPECT_EQ(outcome(decode(testing::make_webp(3, 2, false), EncodedRasterFormat::Webp)), "3x2 layout 2");
    const auto alpha = decode(testing::make_webp(2, 2, true), EncodedRasterFormat::Webp);
    EXPECT_EQ(outcome(alpha), "2x2 layout 3");
    ASSERT_TRUE(alpha);
    // Red stays at 255 beside an alpha of 128, so the colours are not multiplied by the alpha.
    EXPECT_EQ(alpha->pixels().samples[0], 255);
    EXPECT_EQ(alpha->pixels().samples[3], 128);
    // The container header alone, with no image chunk behind it.
    const auto broken = decode(ByteVec{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, EncodedRasterFormat::Webp);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().rfind("failed to decode image (", 0), 0U);
}

TEST(RasterDetect, SignaturesOfTheFourFormatsOnly)
{
    struct Case {
        const char* name;
        ByteVec data;
        std::optional<EncodedRasterFormat> expected;
    };
    // The TIFF row starts like the block that make_tiff_block builds: such a block is metadata
    // here, not one of the image formats. Data shorter than a signature, or empty, must give no
    // format.
    const Case cases[] = {
        {"png", testing::make_png({}), EncodedRasterFormat::Png},
        {"jpeg", testing::make_jpeg({}), EncodedRasterFormat::Jpg},
        {"gif", testing::make_two_frame_gif(), EncodedRasterFormat::Gif},
        {"webp", testing::make_webp(1, 1, false), EncodedRasterFormat::Webp},
        {"tiff", {'M', 'M', 0, 42, 0, 0, 0, 8}, std::nullopt},
        {"bmp", {'B', 'M', 0, 0, 0, 0}, std::nullopt},
        {"short", {0x89, 'P'}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect_raster_format(c.data), c.expected) << c.name;
}

TEST(RasterMemo, EqualInputsShareOneRecord)
{
    const ByteVec png = testing::make_png({});
    const auto a = decode(png, EncodedRasterFormat::Png);
    // Each call to decode makes its own copy of the bytes, so the shared record must be found by
    // content and not by address.
    const auto b = decode(png, EncodedRasterFormat::Png);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->same_record(*b));
    // The caller's profile belongs to the memo key: the same file with another profile must not
    // return the earlier record, which carries no profile.
    const auto other = decode(png, EncodedRasterFormat::Png, ByteVec{1, 2, 3});
    ASSERT_TRUE(other);
    EXPECT_FALSE(a->same_record(*other));
}

} // namespace
} // namespace tessary::visualize
