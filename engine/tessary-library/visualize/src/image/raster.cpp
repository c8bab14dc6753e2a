// raster.cpp - decoding raster images: raw pixels, the exchange formats through their
// codecs, the EXIF orientation and the pixel density; memoized on the inputs.
#include "tessary/visualize/image/raster.hpp"

#include "raster_codecs.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <algorithm>
#include <cstring>

namespace tessary::visualize {

namespace {

using codecs::ExifFacts;

// A failure marked too_large has no description, so the flag must be looked at first.
std::string decode_error_message(const codecs::Failure& failure)
{
    if (failure.too_large)
        return "file is too large";
    return "failed to decode image (" + failure.description + ")";
}

// Maps the public layouts, which have 8 bits a channel, to the wider set of buffer layouts. The
// return after the switch serves values outside the enumeration.
BufferLayout raw_layout(PixelLayout layout) noexcept
{
    switch (layout) {
    case PixelLayout::Rgb8: return BufferLayout::Rgb8;
    case PixelLayout::Rgba8: return BufferLayout::Rgba8;
    case PixelLayout::Luma8: return BufferLayout::Luma8;
    case PixelLayout::Lumaa8: return BufferLayout::LumaA8;
    }
    return BufferLayout::Rgb8;
}

// Accepts pixels that are already unpacked, with rows packed tightly and no padding. The byte
// count must be exactly width * height * channels: 2 x 3 pixels of three channels need 18 bytes,
// and both 17 and 19 are refused.
std::expected<DecodedRaster, std::string> decode_raw(foundations::Bytes data, PixelFormat format,
                                                     std::optional<foundations::Bytes> icc)
{
    if (format.width == 0 || format.height == 0)
        return std::unexpected(std::string("zero-sized images are not allowed"));
    std::uint32_t pixels = 0;
    std::uint32_t length = 0;
    // Both products are checked in 32 bits, since a wrapped length could match a short buffer by
    // chance. 65536 x 65536 fails at the first product; 40000 x 40000 passes it with 1,600,000,000
    // but fails at the second with four channels.
    if (__builtin_mul_overflow(format.width, format.height, &pixels) ||
        __builtin_mul_overflow(pixels, pixel_layout_channels(format.encoding), &length))
        return std::unexpected(std::string("pixel dimensions are too large"));
    if (data.size() != length)
        return std::unexpected(std::string("pixel dimensions and pixel data do not match"));
    // The samples are copied out before `data` is moved into the record, which keeps the source
    // bytes beside the decoded buffer.
    PixelBuffer buffer{format.width, format.height, raw_layout(format.encoding),
                       std::vector<std::uint8_t>(data.view().begin(), data.view().end())};
    return DecodedRaster(DecodedRaster::Record{std::move(data), format, std::move(buffer), std::move(icc),
                                               std::nullopt, std::nullopt});
}

// Pixels per inch: EXIF decides when it has a resolution; then a JFIF header in inches
// or centimetres; then a PNG pHYs chunk.
std::optional<double> read_pixel_density(std::span<const std::uint8_t> data, const std::optional<ExifFacts>& exif)
{
    // Returned even when the density is empty: a resolution that is present but unusable ends the
    // search instead of falling through to the other headers.
    if (exif && exif->has_resolution)
        return exif->density;
    // The outer optional says whether a usable JFIF header was found, the inner one whether it
    // holds a density above zero. A header with a zero density therefore ends the search with
    // none.
    if (auto jfif = codecs::jfif_density(data))
        return *jfif;
    return codecs::png_physical_density(data);
}

codecs::DecodeResult decode_exchange(std::span<const std::uint8_t> data, EncodedRasterFormat format,
                                     std::uint64_t buffers)
{
    switch (format) {
    case EncodedRasterFormat::Png: return codecs::decode_png(data, buffers);
    case EncodedRasterFormat::Jpg: return codecs::decode_jpeg(data, buffers);
    case EncodedRasterFormat::Gif: return codecs::decode_gif(data, buffers);
    case EncodedRasterFormat::Webp: return codecs::decode_webp(data, buffers);
    }
    return codecs::decode_png(data, buffers);
}

// Runs the steps in a fixed order: EXIF, decode, profile, orientation, density. `data` is viewed
// throughout and moved into the record at the very end, so a new step that reads it must come
// before the return.
std::expected<DecodedRaster, std::string> decode_encoded(foundations::Bytes data, EncodedRasterFormat format,
                                                         std::optional<foundations::Bytes> icc)
{
    // The orientation is read first: a quarter turn needs a second buffer, and that
    // buffer counts against the budget before anything is allocated.
    const std::optional<ExifFacts> exif = codecs::read_exif(data.view(), format);
    const std::optional<std::uint32_t> orientation = exif ? exif->orientation : std::nullopt;
    // Orientations 5 to 8 are those for which apply_exif_orientation calls quarter_turn. The two
    // ranges must agree, or the budget would miss the second buffer.
    const std::uint64_t buffers = orientation && *orientation >= 5 && *orientation <= 8 ? 2 : 1;
    codecs::DecodeResult decoded = decode_exchange(data.view(), format, buffers);
    if (!decoded)
        return std::unexpected(decode_error_message(decoded.error()));
    // A profile given by the caller wins over the one embedded in the file.
    if (!icc && !decoded->icc.empty())
        icc = foundations::Bytes::from_vector(std::move(decoded->icc));
    if (orientation)
        apply_exif_orientation(decoded->pixels, *orientation);
    const std::optional<double> dpi = read_pixel_density(data.view(), exif);
    // The record keeps the orientation as read, though the pixels are already turned by it;
    // applying it again would turn them twice.
    return DecodedRaster(DecodedRaster::Record{std::move(data), format, std::move(decoded->pixels), std::move(icc),
                                               orientation, dpi});
}

// Feeds the held alternative into the cache key. load_raster_image writes the variant's index
// first, which keeps a named format apart from a pixel format. A new field in PixelFormat has to
// be written here, or images that differ in it would share a key.
struct FormatHash {
    void operator()(EncodedRasterFormat f) const { hasher.write_u8(static_cast<std::uint8_t>(f)); }
    void operator()(PixelFormat f) const
    {
        hasher.write_u8(static_cast<std::uint8_t>(f.encoding));
        hasher.write_u64(f.width);
        hasher.write_u64(f.height);
    }
    platform::memo::SipHasher& hasher;
};

// Each pixel swapped with its mirror across the vertical axis.
void mirror_rows(PixelBuffer& p)
{
    // Whole pixels are swapped, bpp bytes at a time, so the order of channels and of bytes in wide
    // samples stays intact. The width must be at least 1, as the unsigned width - 1 would wrap at
    // 0. A middle pixel stays in place.
    const std::size_t bpp = buffer_layout_bytes_per_pixel(p.layout);
    for (std::uint32_t y = 0; y < p.height; ++y) {
        std::uint8_t* row = p.samples.data() + std::size_t{y} * p.width * bpp;
        for (std::uint32_t a = 0, b = p.width - 1; a < b; ++a, --b)
            std::swap_ranges(row + std::size_t{a} * bpp, row + std::size_t{a + 1} * bpp, row + std::size_t{b} * bpp);
    }
}

// Row y swapped with row height - 1 - y.
void mirror_columns(PixelBuffer& p)
{
    const std::size_t stride = std::size_t{p.width} * buffer_layout_bytes_per_pixel(p.layout);
    // The height test guards the unsigned height - 1 against wrapping on an empty image.
    for (std::uint32_t a = 0, b = p.height - 1; p.height > 0 && a < b; ++a, --b)
        std::swap_ranges(p.samples.data() + a * stride, p.samples.data() + (a + 1) * stride,
                         p.samples.data() + b * stride);
}

// A quarter turn clockwise moves (x, y) to (height - 1 - y, x); three quarters, to
// (y, width - 1 - x). The new buffer has the sides swapped.
void quarter_turn(PixelBuffer& p, bool clockwise)
{
    // Cannot work in place, hence the second buffer. On a 3 x 2 image turned clockwise, the pixel
    // (2, 1) goes to (2 - 1 - 1, 2) = (0, 2) of the new 2 x 3 image.
    const std::size_t bpp = buffer_layout_bytes_per_pixel(p.layout);
    std::vector<std::uint8_t> turned(p.samples.size());
    const std::uint32_t new_width = p.height;
    for (std::uint32_t y = 0; y < p.height; ++y) {
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const std::uint32_t nx = clockwise ? p.height - 1 - y : y;
            const std::uint32_t ny = clockwise ? x : p.width - 1 - x;
            std::memcpy(turned.data() + (std::size_t{ny} * new_width + nx) * bpp,
                        p.samples.data() + (std::size_t{y} * p.width + x) * bpp, bpp);
        }
    }
    // The sides are swapped after the loops, which still use the old width and height for their
    // bounds and offsets.
    std::swap(p.width, p.height);
    p.samples = std::move(turned);
}

} // namespace

// Channels times bytes per sample: Rgb16 is 3 * 2 = 6, Rgba32F is 4 * 4 = 16. The codecs use it
// for budgets and row sizes, and the turns above for offsets, so a wrong entry would shift pixels
// or overrun buffers.
std::uint32_t buffer_layout_bytes_per_pixel(BufferLayout layout) noexcept
{
    switch (layout) {
    case BufferLayout::Luma8: return 1;
    case BufferLayout::LumaA8: return 2;
    case BufferLayout::Rgb8: return 3;
    case BufferLayout::Rgba8: return 4;
    case BufferLayout::Luma16: return 2;
    case BufferLayout::LumaA16: return 4;
    case BufferLayout::Rgb16: return 6;
    case BufferLayout::Rgba16: return 8;
    case BufferLayout::Rgb32F: return 12;
    case BufferLayout::Rgba32F: return 16;
    }
    return 4;
}

// Brings the stored pixels upright in place. The value 1 and unknown values leave them as they
// are.
void apply_exif_orientation(PixelBuffer& pixels, std::uint32_t orientation)
{
    switch (orientation) {
    case 2: mirror_rows(pixels); break;
    case 3:
        // Two mirrors make a half turn, without a second buffer.
        mirror_rows(pixels);
        mirror_columns(pixels);
        break;
    case 4: mirror_columns(pixels); break;
    case 5:
        // Mirroring first matters, since the two steps do not commute. (x, y) goes to (width - 1 -
        // x, y) and then to (y, x), a flip across the main diagonal; case 7 flips across the other
        // one.
        mirror_rows(pixels);
        quarter_turn(pixels, false);
        break;
    case 6: quarter_turn(pixels, true); break;
    case 7:
        mirror_rows(pixels);
        quarter_turn(pixels, true);
        break;
    case 8: quarter_turn(pixels, false); break;
    default: break;
    }
}

std::optional<EncodedRasterFormat> detect_raster_format(std::span<const std::uint8_t> d) noexcept
{
    // The length is compared before the bytes, so short or empty data simply does not match.
    auto starts = [&](std::string_view signature, std::size_t at = 0) {
        return d.size() >= at + signature.size() && std::memcmp(d.data() + at, signature.data(), signature.size()) == 0;
    };
    if (starts("\x89PNG\r\n\x1A\n"))
        return EncodedRasterFormat::Png;
    if (starts("\xFF\xD8\xFF"))
        return EncodedRasterFormat::Jpg;
    if (starts("GIF87a") || starts("GIF89a"))
        return EncodedRasterFormat::Gif;
    // RIFF is a container for other kinds of data too, so the form type at offset 8 must also
    // match. The four bytes between are the size and are not checked.
    if (starts("RIFF") && starts("WEBP", 8))
        return EncodedRasterFormat::Webp;
    return std::nullopt;
}

// Decodes afresh at each call; load_raster_image is the memoized way in.
std::expected<DecodedRaster, std::string> decode_raster_image(foundations::Bytes data, RasterDataFormat format,
                                                              std::optional<foundations::Bytes> icc)
{
    if (const auto* pixel = std::get_if<PixelFormat>(&format))
        return decode_raw(std::move(data), *pixel, std::move(icc));
    return decode_encoded(std::move(data), std::get<EncodedRasterFormat>(format), std::move(icc));
}

std::expected<DecodedRaster, std::string> load_raster_image(foundations::Bytes data, RasterDataFormat format,
                                                            std::optional<foundations::Bytes> icc)
{
    using Result = std::expected<DecodedRaster, std::string>;
    // Allocated once and not deleted, so no destructor runs at exit while other static objects are
    // being torn down.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result>();
    platform::memo::SipHasher h;
    // The length goes in ahead of the bytes, so that the end of the data cannot be confused with
    // the fields that follow it. The flag before the profile likewise tells a missing profile from
    // an empty one.
    h.write_u64(data.size());
    h.write(data.view());
    h.write_u8(static_cast<std::uint8_t>(format.index()));
    std::visit(FormatHash{h}, format);
    h.write_u8(icc ? 1 : 0);
    if (icc)
        h.write(icc->view());
    // Result covers both outcomes, so an error message is a value for the cache just as an image
    // is. The timing scope sits inside the callback and measures the decode, not the hashing.
    return cache.call(h.finish128(), [&]() -> Result {
        const auto timing = utils::timing_scope_if_enabled("load raster image", std::nullopt);
        return decode_raster_image(data, format, icc);
    });
}

} // namespace tessary::visualize
