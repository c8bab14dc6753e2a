// image_data_url.cpp - the data URL of an image, cached by the image's hash.
#include "tessary/svg/image_data_url.hpp"

#include "tessary/utils/base64.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/cache.hpp"

#include <span>
#include <variant>

namespace tessary::svg {

namespace {

std::string_view data_url_subtype(visualize::EncodedRasterFormat format)
{
    switch (format) {
    case visualize::EncodedRasterFormat::Png: return "png";
    case visualize::EncodedRasterFormat::Jpg: return "jpeg";
    // The MIME subtype for JPEG is "jpeg"; "jpg" is not a registered one.
    case visualize::EncodedRasterFormat::Gif: return "gif";
    case visualize::EncodedRasterFormat::Webp: return "webp";
    }
    return "png";
}

std::string data_url_of(std::string_view subtype, std::span<const std::uint8_t> bytes)
{
    return "data:image/" + std::string(subtype) + ";base64," + utils::base64_encode(bytes);
}

// The span borrows the characters of the text, so the string must stay alive until the Base64 is
// made.
std::span<const std::uint8_t> data_url_text_bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string data_url_compute(const visualize::Image& image)
{
    if (const auto* raster = std::get_if<visualize::DecodedRaster>(&image.kind())) {
        // The raster's format holds either the encoded format it was read from or something else;
        // just the first case can reuse the stored bytes, the rest go through encode_png.
        if (const auto* encoded = std::get_if<visualize::EncodedRasterFormat>(&raster->format()))
            return data_url_of(data_url_subtype(*encoded), raster->data().view());
        auto png = encode_png(raster->pixels(), raster->icc());
        if (!png)
            throw utils::InternalFault("the pixels of an image could not be written as PNG: " + png.error());
        return data_url_of("png", *png);
    }
    if (const auto* drawing = std::get_if<visualize::ParsedSvg>(&image.kind()))
        return data_url_of("svg+xml", drawing->source().view());
    // Reached when the image is neither raster nor SVG. A further image kind would make std::get
    // throw here. The SVG text needs a name because the next line takes a span into it.
    const std::string svg = pdf_page_to_svg(std::get<visualize::PdfPageImage>(image.kind()));
    return data_url_of("svg+xml", data_url_text_bytes(svg));
}

} // namespace

std::string image_data_url(const visualize::Image& image)
{
    // Allocated once and never destroyed, so calls during static destruction still find a live
    // cache.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, std::string>();
    // The hash is the whole key: images with equal hashes share one text.
    return cache.call(image.hash(), [&] { return data_url_compute(image); });
}

} // namespace tessary::svg
