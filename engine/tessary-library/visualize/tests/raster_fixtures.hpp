// raster_fixtures.hpp - small images made by the codecs themselves for the raster tests:
// PNG with chosen chunks, JPEG with a built EXIF block, GIF with several frames, WebP.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessary::visualize::testing {

using ByteVec = std::vector<std::uint8_t>;

struct PngOptions {
    std::uint32_t width = 2;
    std::uint32_t height = 2;
    int bit_depth = 8;
    int channels = 3;                      // 1 gray, 2 gray + alpha, 3 RGB, 4 RGBA
    std::optional<ByteVec> icc;            // an iCCP chunk
    std::optional<ByteVec> phys;           // a pHYs chunk body (9 bytes), before the image data
    std::optional<ByteVec> phys_after;     // the same after the image data
    std::optional<ByteVec> exif;           // an eXIf chunk body
};

// A PNG written by libpng, with chunks added where asked; pixel (x, y) has the samples
// x * 40 + y * 7 + channel (times 257 when 16 bits deep).
[[nodiscard]] ByteVec make_png(const PngOptions& options);
// An sRGB profile, as libpng accepts in an iCCP chunk.
[[nodiscard]] ByteVec make_srgb_profile();
// A PNG signature, an IHDR claiming the size, an IDAT without image data, and IEND.
[[nodiscard]] ByteVec png_header_only(std::uint32_t width, std::uint32_t height);

// A TIFF block in big-endian order with the given orientation (SHORT) and resolutions
// (RATIONAL numerator, denominator) in IFD 0.
struct ExifFields {
    std::optional<std::uint16_t> orientation;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> x_resolution;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> y_resolution;
};
[[nodiscard]] ByteVec make_tiff_block(const ExifFields& fields);

struct JpegOptions {
    std::uint32_t width = 4;
    std::uint32_t height = 2;
    bool progressive = false;
    std::optional<ByteVec> exif;       // the TIFF block, written as an APP1 "Exif" segment
    std::optional<ByteVec> icc;        // written as APP2 ICC segments
    int density_unit = 0;              // the JFIF header's unit and densities
    std::uint16_t x_density = 1;
    std::uint16_t y_density = 1;
};
// A JPEG whose left half is black and right half white.
[[nodiscard]] ByteVec make_jpeg(const JpegOptions& options);

// A GIF of a 4 × 3 screen with two frames: the first a 2 × 2 red square at (1, 1) whose
// colour 0 is transparent at (1, 1); the second fills the screen in blue.
[[nodiscard]] ByteVec make_two_frame_gif();
// A GIF whose one frame reaches past the screen's right and bottom edges.
[[nodiscard]] ByteVec make_overflowing_gif();

// A lossless WebP of `width` × `height` red pixels, with alpha when asked.
[[nodiscard]] ByteVec make_webp(int width, int height, bool alpha);

} // namespace tessary::visualize::testing
