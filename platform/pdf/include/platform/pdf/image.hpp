// image.hpp - Image: a raster image the writer places as an image XObject. JPEG data goes
// in unchanged under DCTDecode; decoded 8-bit pixels are compressed with Flate at finish,
// on the data-parallel pool, with their alpha as a soft mask.
//
// Images are identified by a 128-bit hash: drawing two images with equal hashes writes one
// object, named by every page that draws it.
#pragma once

#include "platform/pdf/font.hpp"

#include "platform/memo/hash128.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform::pdf {

enum class ImageColorSpace : std::uint8_t { Grey, Rgb };

// Decoded pixels, 8 bits a sample, rows from the top. The channel calls may come from
// several pool threads at once and must be safe so.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    [[nodiscard]] virtual std::uint32_t width() const = 0;
    [[nodiscard]] virtual std::uint32_t height() const = 0;
    [[nodiscard]] virtual ImageColorSpace color_space() const = 0;
    // Used only when it describes the colour space.
    [[nodiscard]] virtual std::optional<std::span<const std::uint8_t>> icc_profile() const = 0;
    // Components times width times height bytes.
    [[nodiscard]] virtual std::span<const std::uint8_t> color_channel() const = 0;
    // None, or width times height bytes.
    [[nodiscard]] virtual std::optional<std::span<const std::uint8_t>> alpha_channel() const = 0;
};

class Image {
public:
    struct Record;

    // The JPEG's header is read for its size and components; the data is kept as it is.
    // Errors: "not a JPEG file", "JPEG has no frame header", "unsupported JPEG (...)".
    [[nodiscard]] static std::expected<Image, std::string> from_jpeg(FontData data, std::optional<FontData> icc,
                                                                     bool interpolate);
    // Pixels read when the document is finished. `identity` names equal images.
    [[nodiscard]] static Image from_pixels(std::shared_ptr<const PixelSource> source, bool interpolate,
                                           memo::Hash128 identity);

    [[nodiscard]] std::uint32_t width() const noexcept;
    [[nodiscard]] std::uint32_t height() const noexcept;
    [[nodiscard]] bool interpolate() const noexcept;
    [[nodiscard]] bool has_alpha() const noexcept;
    [[nodiscard]] memo::Hash128 identity() const noexcept;
    [[nodiscard]] const Record& record() const noexcept { return *m_record; }

    friend bool operator==(const Image& a, const Image& b) noexcept
    {
        return a.m_record == b.m_record || a.identity() == b.identity();
    }

private:
    explicit Image(std::shared_ptr<const Record> record) : m_record(std::move(record)) {}
    std::shared_ptr<const Record> m_record;
};

// Whether an ICC profile's header says it describes colours of `components` channels
// (1 grey, 3 RGB, 4 CMYK).
[[nodiscard]] bool icc_profile_fits(std::span<const std::uint8_t> profile, int components) noexcept;

} // namespace platform::pdf
