// image.hpp - image items drawn on a page: raster images as the writer's images (JPEG
// data unchanged, other rasters as 8-bit pixels with their alpha), memoized per process;
// SVG drawings and PDF pages as forms with their resources.
#pragma once

#include "tessary/pdf_export/context.hpp"
#include "tessary/image/image.hpp"

#include "platform/pdf/image.hpp"
#include "platform/pdf/surface.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessary::pdf_export {

// Draws one image item of `size` at the current transform of the walk.
[[nodiscard]] diag::SourceResult<void> handle_image(ConversionContext& context, PageWalkContext& walk,
                                                    const visualize::Image& image, layout::Size size,
                                                    platform::pdf::Surface& surface, syntax::Span span);

// The raster as the writer's image; the error is the writer's text.
[[nodiscard]] std::expected<platform::pdf::Image, std::string> convert_raster_image(
    const visualize::DecodedRaster& raster, bool interpolate);
// The same, memoized by the raster's content and the flag.
[[nodiscard]] std::expected<platform::pdf::Image, std::string> convert_raster_image_cached(
    const visualize::DecodedRaster& raster, bool interpolate);

// A hash of what the raster holds: its encoded bytes, format, pixel size and layout,
// profile and orientation.
[[nodiscard]] platform::memo::Hash128 raster_content_hash(const visualize::DecodedRaster& raster);

// How a JPEG's stored pixels are drawn into an item of size (w, h) by their EXIF
// orientation: the transform from the drawn box onto the item's box, and the drawn size.
struct OrientedBox {
    layout::Transform transform;
    layout::Size size;
};
[[nodiscard]] OrientedBox exif_oriented_box(std::optional<std::uint32_t> orientation, layout::Size size) noexcept;

// The pixels of a raster that is not a JPEG, as the writer reads them: 8-bit grey or RGB,
// and one alpha byte a pixel when the raster has alpha. Both are computed once, on the
// first call, by whichever thread calls first.
class RasterPixelSource final : public platform::pdf::PixelSource {
public:
    explicit RasterPixelSource(visualize::DecodedRaster raster);

    [[nodiscard]] std::uint32_t width() const override { return m_raster.width(); }
    [[nodiscard]] std::uint32_t height() const override { return m_raster.height(); }
    [[nodiscard]] platform::pdf::ImageColorSpace color_space() const override;
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> icc_profile() const override;
    [[nodiscard]] std::span<const std::uint8_t> color_channel() const override;
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> alpha_channel() const override;

private:
    visualize::DecodedRaster m_raster;
    mutable std::once_flag m_alpha_once, m_color_once;
    mutable std::optional<std::vector<std::uint8_t>> m_alpha;
    mutable std::vector<std::uint8_t> m_converted;  // empty when the samples are used as they are
    mutable std::span<const std::uint8_t> m_color;
};

} // namespace tessary::pdf_export
