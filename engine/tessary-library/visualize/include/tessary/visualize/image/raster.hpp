// raster.hpp - DecodedRaster: the pixels of a raster image, upright, with the facts that
// layout and export need about them (the encoded bytes, the format, the ICC profile, the
// EXIF orientation the pixels were turned by, the pixel density).
//
// Decoding keeps the codec's sample layout and converts no colours: a profile is carried
// along for the export. Every decode stays within one allocation budget, checked before
// the pixels are allocated, so a small file that claims a huge image fails cheaply.
#pragma once

#include "tessary/foundations/values/bytes.hpp"
#include "tessary/visualize/image/image_format.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessary::visualize {

// The sample layout of decoded pixels. 16-bit samples are stored big-endian, two bytes
// each, as PNG holds them; 32-bit float samples in the machine's order.
enum class BufferLayout : std::uint8_t {
    Luma8, LumaA8, Rgb8, Rgba8, Luma16, LumaA16, Rgb16, Rgba16, Rgb32F, Rgba32F,
};

[[nodiscard]] std::uint32_t buffer_layout_bytes_per_pixel(BufferLayout layout) noexcept;

struct PixelBuffer {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    BufferLayout layout = BufferLayout::Rgba8;
    std::vector<std::uint8_t> samples;  // row by row from the top, channels interleaved
};

// Every decode allocates at most this much for its pixels (and their second buffer when a
// quarter turn needs one, a GIF's screen, a progressive JPEG's coefficients).
inline constexpr std::uint64_t raster_allocation_budget = 512ULL * 1024 * 1024;
// A JPEG with more scans than this is refused: real files have a few dozen at the most,
// and each scan of a progressive file passes over the whole image again.
inline constexpr int jpeg_max_scans = 1000;

class DecodedRaster {
public:
    struct Record {
        foundations::Bytes data;
        RasterDataFormat format;
        PixelBuffer pixels;
        std::optional<foundations::Bytes> icc;
        std::optional<std::uint32_t> exif_orientation;
        std::optional<double> dpi;
    };

    explicit DecodedRaster(Record record) : m_record(std::make_shared<const Record>(std::move(record))) {}

    [[nodiscard]] const foundations::Bytes& data() const noexcept { return m_record->data; }
    [[nodiscard]] const RasterDataFormat& format() const noexcept { return m_record->format; }
    [[nodiscard]] const PixelBuffer& pixels() const noexcept { return m_record->pixels; }
    [[nodiscard]] std::uint32_t width() const noexcept { return m_record->pixels.width; }
    [[nodiscard]] std::uint32_t height() const noexcept { return m_record->pixels.height; }
    [[nodiscard]] const std::optional<foundations::Bytes>& icc() const noexcept { return m_record->icc; }
    [[nodiscard]] std::optional<std::uint32_t> exif_orientation() const noexcept { return m_record->exif_orientation; }
    [[nodiscard]] std::optional<double> dpi() const noexcept { return m_record->dpi; }
    [[nodiscard]] bool same_record(const DecodedRaster& other) const noexcept { return m_record == other.m_record; }

private:
    std::shared_ptr<const Record> m_record;
};

// Decodes `data` as `format`, with `icc` in place of any embedded profile when given.
// Memoized on the three inputs: equal inputs share one record while it is cached. The
// error is a plain message ("file is too large", "failed to decode image (...)", ...).
[[nodiscard]] std::expected<DecodedRaster, std::string> load_raster_image(foundations::Bytes data,
                                                                          RasterDataFormat format,
                                                                          std::optional<foundations::Bytes> icc);

// The same decode, not memoized: for the fuzz target and benchmarks, which must not fill
// the cache.
[[nodiscard]] std::expected<DecodedRaster, std::string> decode_raster_image(foundations::Bytes data,
                                                                            RasterDataFormat format,
                                                                            std::optional<foundations::Bytes> icc);

// The exchange format whose signature `data` begins with; none for any other data.
[[nodiscard]] std::optional<EncodedRasterFormat> detect_raster_format(std::span<const std::uint8_t> data) noexcept;

// Turns the pixels upright by an EXIF orientation (2 to 8; others leave them).
void apply_exif_orientation(PixelBuffer& pixels, std::uint32_t orientation);

} // namespace tessary::visualize
