// raster_codecs.hpp - the four exchange formats decoded through their codec libraries,
// and the EXIF facts and PNG chunks that decoding reads beside the pixels.
//
// Each decoder checks the pixel memory it will need against the budget before it
// allocates, and reports the codec library's own description of any other failure.
#pragma once

#include "tessary/visualize/image/raster.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessary::visualize::codecs {

struct Decoded {
    PixelBuffer pixels;
    std::vector<std::uint8_t> icc;  // the embedded profile; empty when there is none
};

struct Failure {
    bool too_large = false;   // the budget would be passed
    std::string description;  // the codec library's words, otherwise
};

using DecodeResult = std::expected<Decoded, Failure>;

// Whether width × height × bytes per pixel × buffers, plus `extra` bytes, stays within the
// budget; computed without overflow.
[[nodiscard]] bool within_budget(std::uint64_t width, std::uint64_t height, std::uint64_t bytes_per_pixel,
                                 std::uint64_t buffers, std::uint64_t extra = 0) noexcept;

// `buffers` is 2 when the pixels are to be turned a quarter, which needs a second buffer.
[[nodiscard]] DecodeResult decode_png(std::span<const std::uint8_t> data, std::uint64_t buffers);
[[nodiscard]] DecodeResult decode_jpeg(std::span<const std::uint8_t> data, std::uint64_t buffers);
[[nodiscard]] DecodeResult decode_gif(std::span<const std::uint8_t> data, std::uint64_t buffers);
[[nodiscard]] DecodeResult decode_webp(std::span<const std::uint8_t> data, std::uint64_t buffers);

struct ExifFacts {
    std::optional<std::uint32_t> orientation;
    bool has_resolution = false;  // an X or Y resolution was there, usable or not
    std::optional<double> density;
};

// The EXIF block of the file, wherever its format keeps it (JPEG APP1, PNG eXIf, WebP
// EXIF); none when there is none or it does not parse.
[[nodiscard]] std::optional<ExifFacts> read_exif(std::span<const std::uint8_t> data, EncodedRasterFormat format);

// The density of a PNG's pHYs chunk when it comes before the image data and counts per
// metre, in pixels per inch.
[[nodiscard]] std::optional<double> png_physical_density(std::span<const std::uint8_t> data) noexcept;
// The body of a PNG's eXIf chunk.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> png_exif_chunk(std::span<const std::uint8_t> data) noexcept;
// Whether a chunk before a PNG's image data claims more bytes than the file holds: the
// PNG codec allocates what such a chunk claims before it reads the chunk.
[[nodiscard]] bool png_header_chunk_past_end(std::span<const std::uint8_t> data) noexcept;
// The density of a JPEG's JFIF header, in pixels per inch: none when the data has no JFIF
// header in inches or centimetres; an empty density when it has one that states zero.
[[nodiscard]] std::optional<std::optional<double>> jfif_density(std::span<const std::uint8_t> data) noexcept;

} // namespace tessary::visualize::codecs
