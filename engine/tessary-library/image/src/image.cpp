// image.cpp - the loaded image record, its memoized construction, and its frame item.
#include "tessary/image/image.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tessary::visualize {

namespace {

// Feeds a payload to the hasher that make_image uses for its key. Each overload writes its own tag
// byte first (0 raster, 1 SVG, 2 PDF page), so payloads of different kinds cannot give the same
// stream. An SVG writes 1, then its page with the page's own tag 2, then its font hash.
struct PayloadHash {
    platform::memo::SipHasher& h;

    void operator()(const DecodedRaster& raster) const
    {
        h.write_u8(0);
        // The length goes before the bytes, so the end of the data cannot be confused with the
        // format fields that follow it. The profile below is written in the same way.
        h.write_u64(raster.data().size());
        h.write(raster.data().view());
        const RasterDataFormat& format = raster.format();
        h.write_u8(static_cast<std::uint8_t>(format.index()));
        if (const auto* encoded = std::get_if<EncodedRasterFormat>(&format)) {
            h.write_u8(static_cast<std::uint8_t>(*encoded));
        } else {
            const PixelFormat& pixels = std::get<PixelFormat>(format);
            h.write_u8(static_cast<std::uint8_t>(pixels.encoding));
            h.write_u64(pixels.width);
            h.write_u64(pixels.height);
        }
        // The presence byte keeps a raster without a profile apart from one whose profile is
        // empty.
        h.write_u8(raster.icc() ? 1 : 0);
        if (raster.icc()) {
            h.write_u64(raster.icc()->size());
            h.write(raster.icc()->view());
        }
    }
    void operator()(const ParsedSvg& svg) const
    {
        h.write_u8(1);
        (*this)(svg.page());
        const platform::memo::Hash128 fonts = svg.font_hash();
        h.write_u64(fonts.low);
        h.write_u64(fonts.high);
    }
    void operator()(const PdfPageImage& page) const
    {
        h.write_u8(2);
        const platform::memo::Hash128 document = page.document().hash();
        h.write_u64(document.low);
        h.write_u64(document.high);
        h.write_u64(page.page());
    }
};

// std::to_string writes six decimals, and the loops below trim them: 12.500000 becomes 12.5, and
// 100.000000 becomes "100." and then 100. The point stops the trimming, so zeros of the whole part
// stay.
std::string number_debug(double value)
{
    std::string out = std::to_string(value);
    while (out.size() > 1 && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

std::string format_debug(const ImageDataFormat& format)
{
    if (const auto* vector = std::get_if<VectorDataFormat>(&format))
        return *vector == VectorDataFormat::Svg ? "Vector(Svg)" : "Vector(Pdf)";
    const RasterDataFormat& raster = std::get<RasterDataFormat>(format);
    if (const auto* encoded = std::get_if<EncodedRasterFormat>(&raster)) {
        // Indexed by the enumerator's value, so the names must stand in the order of
        // EncodedRasterFormat, and a new enumerator needs its name here.
        static constexpr std::string_view names[] = {"Png", "Jpg", "Gif", "Webp"};
        return "Raster(Exchange(" + std::string(names[static_cast<std::size_t>(*encoded)]) + "))";
    }
    const PixelFormat& pixels = std::get<PixelFormat>(raster);
    static constexpr std::string_view layouts[] = {"Rgb8", "Rgba8", "Luma8", "Lumaa8"};
    return "Raster(Pixel(" + std::string(layouts[static_cast<std::size_t>(pixels.encoding)]) + ", " +
           std::to_string(pixels.width) + ", " + std::to_string(pixels.height) + "))";
}

} // namespace

ImageDataFormat Image::format() const
{
    if (const auto* raster = std::get_if<DecodedRaster>(&kind()))
        return ImageDataFormat(raster->format());
    if (std::holds_alternative<ParsedSvg>(kind()))
        return ImageDataFormat(VectorDataFormat::Svg);
    return ImageDataFormat(VectorDataFormat::Pdf);
}

double Image::width() const noexcept
{
    if (const auto* raster = std::get_if<DecodedRaster>(&kind()))
        return raster->width();
    if (const auto* svg = std::get_if<ParsedSvg>(&kind()))
        return svg->width();
    return std::get<PdfPageImage>(kind()).width();
}

double Image::height() const noexcept
{
    if (const auto* raster = std::get_if<DecodedRaster>(&kind()))
        return raster->height();
    if (const auto* svg = std::get_if<ParsedSvg>(&kind()))
        return svg->height();
    return std::get<PdfPageImage>(kind()).height();
}

// Builds the key from payload, alt text and scaling, and makes the record only when the cache
// calls the builder. The key is also stored in the record.
Image make_image(ImagePayload kind, std::optional<foundations::Str> alt, foundations::Smart<ImageScaling> scaling)
{
    // The hashing must come before the cache call, because the builder moves the arguments away.
    platform::memo::SipHasher h;
    std::visit(PayloadHash{h}, kind);
    h.write_u8(alt ? 1 : 0);
    if (alt)
        h.write_str(alt->view());
    // Custom values are shifted by one, so an enumerator with value 0 is written as 1 and is not
    // taken for auto.
    h.write_u8(scaling.is_auto() ? 0 : 1 + static_cast<std::uint8_t>(scaling.custom()));
    const platform::memo::Hash128 key = h.finish128();

    // Never destroyed: its images may hold documents of the PDF reader (pdf_document.cpp).
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Image>();
    // The cache is given the key but not the arguments, so whatever tells two images apart has to
    // be hashed above.
    return cache.call(key, [&] {
        return Image(std::make_shared<const Image::Record>(
            Image::Record{std::move(kind), std::move(alt), std::move(scaling), key}));
    });
}

std::string debug_image(const Image& image)
{
    std::string out = "Image(format: " + format_debug(image.format());
    out += ", width: " + number_debug(image.width()) + ", height: " + number_debug(image.height());
    out += ", alt: ";
    out += image.alt() ? "Some(" + foundations::repr_str(image.alt()->view()) + ")" : std::string("None");
    out += ", scaling: ";
    if (image.scaling().is_auto())
        out += "Auto";
    else
        out += image.scaling().custom() == ImageScaling::Smooth ? "Custom(Smooth)" : "Custom(Pixelated)";
    out += ")";
    return out;
}

} // namespace tessary::visualize

namespace tessary::layout {

void FrameItemPayload<ImageItem>::hash(platform::memo::SipHasher& hasher, const ImageItem& item)
{
    // The image's own 128-bit hash stands for its content, so the pixels are not hashed again for
    // each placed item.
    const platform::memo::Hash128 image = item.image.hash();
    hasher.write_u64(image.low);
    hasher.write_u64(image.high);
    for (AbsLength side : {item.size.x, item.size.y}) {
        const double raw = side.to_raw();
        // Negative zero equals zero but has other bits. The comparison turns both into 0.0, so
        // equal sizes hash alike.
        hasher.write_u64(std::bit_cast<std::uint64_t>(raw == 0.0 ? 0.0 : raw));
    }
    hasher.write_u64(item.span.raw());
}

void FrameItemPayload<ImageItem>::debug(std::string& out, const ImageItem& item)
{
    out += "ImageItem(" + visualize::debug_image(item.image) + ", " + size_debug(item.size) + ")";
}

} // namespace tessary::layout
