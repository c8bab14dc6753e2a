// image_data_url.hpp - images as data URLs, as the HTML target embeds them.
//
// A raster read from PNG, JPEG, GIF or WebP keeps the bytes it was read from; a raster
// held as pixels is written as PNG (with its ICC profile); an SVG keeps its source; a page
// of a PDF file is converted to an SVG document. The text is "data:image/{subtype};base64,"
// and the Base64 of the bytes. Results are cached by the image's hash until the eviction
// after a compile drops them.
#pragma once

#include "tessary/image/image.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace tessary::svg {

[[nodiscard]] std::string image_data_url(const visualize::Image& image);

// The page of the PDF image as an SVG document. Fonts the PDF names but does not embed
// are served by the standard PDF font families.
[[nodiscard]] std::string pdf_page_to_svg(const visualize::PdfPageImage& page);

// The pixels as a PNG file carrying the profile when one is given, or the message of the
// encoder's failure.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> encode_png(const visualize::PixelBuffer& pixels,
                                                                             const std::optional<foundations::Bytes>& icc);

} // namespace tessary::svg
