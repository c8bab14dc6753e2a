// image.cpp - image items: the item's transform, the JPEG's orientation, the conversion of
// rasters into the writer's images, and the pixels the writer reads from a raster. SVG
// drawings (rendered once to a vector page when loaded) and pages of PDF files are drawn
// as forms copied from their documents, under the document's lock.
#include "tessary/pdf_export/image.hpp"

#include "tessary/pdf_export/util.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace tessary::pdf_export {

namespace pdf = platform::pdf;
namespace vis = visualize;
using vis::BufferLayout;

namespace {

// A raster's format holds either an encoded file format or a raw pixel format, so raw pixels never
// count as JPEG. The same test decides whether the file bytes are passed through and whether the
// EXIF orientation is applied while drawing.
bool is_jpeg(const vis::DecodedRaster& raster)
{
    const auto* encoded = std::get_if<vis::EncodedRasterFormat>(&raster.format());
    return encoded != nullptr && *encoded == vis::EncodedRasterFormat::Jpg;
}

// A layout not listed here counts as opaque, while channels() falls back to four, so a new layout
// has to be placed in all of these helpers together.
bool has_alpha(BufferLayout layout)
{
    switch (layout) {
    case BufferLayout::LumaA8:
    case BufferLayout::Rgba8:
    case BufferLayout::LumaA16:
    case BufferLayout::Rgba16:
    case BufferLayout::Rgba32F: return true;
    default: return false;
    }
}

bool is_grey(BufferLayout layout)
{
    return layout == BufferLayout::Luma8 || layout == BufferLayout::LumaA8 || layout == BufferLayout::Luma16 ||
           layout == BufferLayout::LumaA16;
}

bool is_eight_bit(BufferLayout layout)
{
    return layout == BufferLayout::Luma8 || layout == BufferLayout::LumaA8 || layout == BufferLayout::Rgb8 ||
           layout == BufferLayout::Rgba8;
}

// Samples per pixel, alpha included. Alpha is the last sample where there is one, which
// alpha_channel() relies on.
std::uint32_t channels(BufferLayout layout)
{
    switch (layout) {
    case BufferLayout::Luma8:
    case BufferLayout::Luma16: return 1;
    case BufferLayout::LumaA8:
    case BufferLayout::LumaA16: return 2;
    case BufferLayout::Rgb8:
    case BufferLayout::Rgb16:
    case BufferLayout::Rgb32F: return 3;
    default: return 4;
    }
}

// Channel `c` of the pixel at `index` as an 8-bit sample.
std::uint8_t sample8(const vis::PixelBuffer& p, std::size_t index, std::uint32_t c)
{
    const std::uint32_t n = channels(p.layout);
    // Counted in samples, not bytes; the wider layouts scale it below. Channel 1 of pixel 3 in
    // Rgba16 is sample 13, stored in bytes 26 and 27.
    const std::size_t at = index * n + c;
    switch (p.layout) {
    case BufferLayout::Luma8:
    case BufferLayout::LumaA8:
    case BufferLayout::Rgb8:
    case BufferLayout::Rgba8: return p.samples[at];
    case BufferLayout::Luma16:
    case BufferLayout::LumaA16:
    case BufferLayout::Rgb16:
    case BufferLayout::Rgba16: {
        // Sixteen-bit samples are stored high byte first.
        const unsigned v = (unsigned{p.samples[at * 2]} << 8) | p.samples[at * 2 + 1];
        // Since 65535 = 255 · 257, dividing by 257 maps the full range exactly, and adding 128
        // first rounds to nearest: 128 gives 0, 129 gives 1 and 65535 gives 255.
        return static_cast<std::uint8_t>((v + 128) / 257);
    }
    case BufferLayout::Rgb32F:
    case BufferLayout::Rgba32F: {
        float f = 0;
        // Copied out bytewise, because the sample bytes need not be aligned for a float.
        std::memcpy(&f, &p.samples[at * 4], sizeof f);
        // Written as a negation so that NaN also becomes 0, along with zero and negative values.
        // Values above 1 are clamped below, so 0.5 gives 128 and 3.0 gives 255.
        if (!(f > 0))
            return 0;
        return static_cast<std::uint8_t>(std::lround(std::min(f, 1.0F) * 255));
    }
    }
    return 0;
}

} // namespace

RasterPixelSource::RasterPixelSource(vis::DecodedRaster raster) : m_raster(std::move(raster))
{
    (void)alpha_channel();  // the writer asks at once whether there is alpha
}

pdf::ImageColorSpace RasterPixelSource::color_space() const
{
    return is_grey(m_raster.pixels().layout) ? pdf::ImageColorSpace::Grey : pdf::ImageColorSpace::Rgb;
}

// The profile is passed on only for eight-bit layouts. Deeper rasters go without one, even though
// their samples are reduced to eight bits.
std::optional<std::span<const std::uint8_t>> RasterPixelSource::icc_profile() const
{
    if (!m_raster.icc() || !is_eight_bit(m_raster.pixels().layout))
        return std::nullopt;
    return m_raster.icc()->view();
}

// Extracted once and then kept; the returned span points into m_alpha, so it must not outlive this
// source. No value means the layout has no alpha, which is different from an alpha plane that is
// fully opaque.
std::optional<std::span<const std::uint8_t>> RasterPixelSource::alpha_channel() const
{
    std::call_once(m_alpha_once, [this] {
        const vis::PixelBuffer& p = m_raster.pixels();
        if (!has_alpha(p.layout))
            return;
        // Widened before multiplying, so that large dimensions do not wrap in 32 bits.
        const std::size_t count = std::size_t{p.width} * p.height;
        const std::uint32_t last = channels(p.layout) - 1;
        std::vector<std::uint8_t> alpha(count);
        for (std::size_t i = 0; i < count; ++i)
            alpha[i] = sample8(p, i, last);
        m_alpha = std::move(alpha);
    });
    if (!m_alpha)
        return std::nullopt;
    return std::span<const std::uint8_t>(*m_alpha);
}

// The colour samples without alpha, one per pixel for grey and three otherwise, which has to agree
// with color_space(). Call_once lets concurrent callers share a single conversion.
std::span<const std::uint8_t> RasterPixelSource::color_channel() const
{
    std::call_once(m_color_once, [this] {
        const vis::PixelBuffer& p = m_raster.pixels();
        if (p.layout == BufferLayout::Luma8 || p.layout == BufferLayout::Rgb8) {
            m_color = p.samples;  // shared with the raster, not copied
            return;
        }
        const std::uint32_t out_channels = is_grey(p.layout) ? 1 : 3;
        const std::size_t count = std::size_t{p.width} * p.height;
        m_converted.resize(count * out_channels);
        // Alpha comes after the colour samples, so stopping at out_channels drops it: for an Rgba8
        // pixel, samples 0 to 2 are copied and sample 3 is skipped.
        for (std::size_t i = 0; i < count; ++i)
            for (std::uint32_t c = 0; c < out_channels; ++c)
                m_converted[i * out_channels + c] = sample8(p, i, c);
        m_color = m_converted;
    });
    return m_color;
}

// The hash serves as cache key and goes into the key given to pdf::Image::from_pixels, so whatever
// can change the converted image has to be written here. The decoded samples are not hashed; the
// source data, format, size and layout stand for them.
platform::memo::Hash128 raster_content_hash(const vis::DecodedRaster& raster)
{
    platform::memo::SipHasher h;
    // The length goes first, so that the end of the data cannot be confused with the fields after
    // it.
    h.write_u64(raster.data().size());
    h.write(raster.data().view());
    const vis::RasterDataFormat& format = raster.format();
    // The variant index keeps an encoded format apart from a pixel encoding that has the same
    // numeric value.
    h.write_u8(static_cast<std::uint8_t>(format.index()));
    if (const auto* encoded = std::get_if<vis::EncodedRasterFormat>(&format))
        h.write_u8(static_cast<std::uint8_t>(*encoded));
    else
        h.write_u8(static_cast<std::uint8_t>(std::get<vis::PixelFormat>(format).encoding));
    h.write_u64(raster.width());
    h.write_u64(raster.height());
    h.write_u8(static_cast<std::uint8_t>(raster.pixels().layout));
    // The flag separates a missing profile from an empty one.
    h.write_u8(raster.icc() ? 1 : 0);
    if (raster.icc()) {
        h.write_u64(raster.icc()->size());
        h.write(raster.icc()->view());
    }
    // Zero means no orientation, and a stored value is shifted up by one, so a stored 0 hashes as
    // 1. Widening first keeps the largest 32-bit value from wrapping to 0.
    h.write_u64(raster.exif_orientation() ? 1 + std::uint64_t{*raster.exif_orientation()} : 0);
    return h.finish128();
}

std::expected<pdf::Image, std::string> convert_raster_image(const vis::DecodedRaster& raster, bool interpolate)
{
    if (is_jpeg(raster)) {
        // The writer gets the JPEG's bytes as they are, without re-encoding. Each view is paired
        // with the shared pointer that owns its bytes, which keeps them alive for as long as the
        // image needs them.
        auto data = std::make_shared<foundations::Bytes>(raster.data());
        std::optional<pdf::FontData> icc;
        if (raster.icc()) {
            auto profile = std::make_shared<foundations::Bytes>(*raster.icc());
            icc = pdf::FontData{profile->view(), profile};
        }
        return pdf::Image::from_jpeg(pdf::FontData{data->view(), data}, std::move(icc), interpolate);
    }
    platform::memo::SipHasher h;
    const platform::memo::Hash128 content = raster_content_hash(raster);
    h.write_u64(content.low);
    h.write_u64(content.high);
    // The same pixels with and without interpolation are different images, so the flag is part of
    // the key.
    h.write_u8(interpolate ? 1 : 0);
    return pdf::Image::from_pixels(std::make_shared<RasterPixelSource>(raster), interpolate, h.finish128());
}

std::expected<pdf::Image, std::string> convert_raster_image_cached(const vis::DecodedRaster& raster,
                                                                   bool interpolate)
{
    using Converted = std::expected<pdf::Image, std::string>;
    // Allocated once and deliberately never deleted, so no destructor runs at exit while something
    // might still use it. The stored value is the whole expected, errors included.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Converted>();
    platform::memo::SipHasher h;
    const platform::memo::Hash128 content = raster_content_hash(raster);
    h.write_u64(content.low);
    h.write_u64(content.high);
    h.write_u8(interpolate ? 1 : 0);
    return cache.call(h.finish128(), [&] { return convert_raster_image(raster, interpolate); });
}

// Takes the size the image should fill after turning, and returns the box to draw in with the
// transform that maps it onto that size. For orientations 5 to 8 the box has its sides swapped.
// Orientation 6 with size 100 × 200 gives a 200 × 100 box and sends (x, y) to (100 − y, x), so the
// corner (200, 100) lands on (0, 200).
OrientedBox exif_oriented_box(std::optional<std::uint32_t> orientation, layout::Size size) noexcept
{
    using layout::AbsLength;
    using layout::Ratio;
    // NaN lengths become zero in the translation only; the returned size keeps them, and the
    // caller has to check it.
    const auto len = [](AbsLength v) { return std::isnan(v.to_raw()) ? AbsLength{} : v; };
    const AbsLength w = len(size.x), h = len(size.y), zero{};
    const std::uint32_t o = orientation.value_or(1);
    const layout::Size turned{size.y, size.x};
    // (sx, ky, kx, sy, tx, ty): the point (x, y) goes to (sx·x + kx·y + tx, ky·x + sy·y + ty).
    auto make = [](double sx, double ky, double kx, double sy, AbsLength tx, AbsLength ty) {
        return layout::Transform{Ratio{sx}, Ratio{ky}, Ratio{kx}, Ratio{sy}, tx, ty};
    };
    switch (o) {
    case 2: return {make(-1, 0, 0, 1, w, zero), size};
    case 3: return {make(-1, 0, 0, -1, w, h), size};
    case 4: return {make(1, 0, 0, -1, zero, h), size};
    case 5: return {make(0, 1, 1, 0, zero, zero), turned};
    case 6: return {make(0, 1, -1, 0, w, zero), turned};
    case 7: return {make(0, -1, -1, 0, w, h), turned};
    case 8: return {make(0, -1, 1, 0, zero, h), turned};
    // Covers 1, a missing orientation and values outside 2 to 8.
    default: return {layout::Transform::identity(), size};
    }
}

diag::SourceResult<void> handle_image(ConversionContext& context, PageWalkContext& walk, const vis::Image& image,
                                      layout::Size size, pdf::Surface& surface, syntax::Span span)
{
    const auto scope = utils::timing_scope_if_enabled("handle image");
    if (walk.state_stack.empty())
        throw utils::InternalFault("an image item outside the page walk's states");
    // Recorded before the early returns below, so an image that ends up not being drawn is listed
    // too.
    context.placed_image_spans.insert(span.raw());
    // Not finite as floats: the image is left out.
    const auto transform = to_pdf_transform(walk.state().transform);
    if (!transform)
        return {};
    surface.push_transform(*transform);
    surface.set_location(span.raw());
    // From here on, each return, errors included, undoes the transform and location set above.
    auto guard = scope_guard(surface, pop_surface_state_and_location);
    // Only an explicit smooth setting interpolates; automatic scaling does not.
    const bool interpolate = !image.scaling().is_auto() && image.scaling().custom() == vis::ImageScaling::Smooth;

    if (const auto* raster = std::get_if<vis::DecodedRaster>(&image.kind())) {
        // The negated form also rejects NaN, for which each comparison is false, while infinity
        // passes the first tests and needs isfinite.
        if (!(to_points(size.x) > 0 && to_points(size.y) > 0 && std::isfinite(to_points(size.x)) &&
              std::isfinite(to_points(size.y))))
            return {};
        const OrientedBox box = exif_oriented_box(is_jpeg(*raster) ? raster->exif_orientation() : std::nullopt, size);
        const auto oriented = to_pdf_transform(box.transform);
        if (!oriented)
            return {};
        guard.get().push_transform(*oriented);
        // Declared after the outer guard and so destroyed before it, which pops the two transforms
        // in reverse order of pushing.
        auto orientation_guard = scope_guard(guard.get(), pop_surface_state);
        auto converted = convert_raster_image_cached(*raster, interpolate);
        if (!converted) {
            const std::string message = "failed to process image (" + converted.error() + ")";
            // The parentheses come from the message built above, so an error text of just "access
            // denied" matches and gets the hints about the project root.
            if (message.find("(access denied)") != std::string::npos)
                return std::unexpected(export_error(message,
                                                    {"cannot read file outside of project root",
                                                     "you can adjust the project root with the --root argument"},
                                                    span));
            return std::unexpected(export_error(message, {}, span));
        }
        // try_emplace keeps the first span when an image with the same identity is placed again.
        context.image_origins.try_emplace(converted->identity(), span.raw());
        // Drawn at the box's size, not the item's; the orientation transform pushed above brings
        // it back to the item's size.
        orientation_guard.get().draw_image(*converted, to_points(box.size.x), to_points(box.size.y));
        return {};
    }
    // A drawing is a one-page PDF made when it was loaded; both go in as forms.
    const bool drawing = std::holds_alternative<vis::ParsedSvg>(image.kind());
    const vis::PdfPageImage& page = drawing
                                        ? std::get<vis::ParsedSvg>(image.kind()).page()
                                        : std::get<vis::PdfPageImage>(image.kind());
    const float w = to_points(size.x), h = to_points(size.y);
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)))
        return {};
    page.document().with_document([&](QPDF& source) {
        (void)guard.get().draw_pdf_page(source, page.document().hash(), page.page(), w, h,
                                        drawing ? pdf::EmbeddedPage::Drawing : pdf::EmbeddedPage::File);
    });
    return {};
}

} // namespace tessary::pdf_export
