// held_picture.cpp - a picture the document holds as a data URL, made ready for a word
// processor's file: decoded, kept only as PNG, JPEG or GIF, and sized in twips from its
// stored width and height (or its own pixels), scaled down to fit the box it is given.
#include "folvane/utils/tessary_converter/held_picture.hpp"

#include "folvane/utils/base64.hpp"
#include "folvane/utils/document_attrs.hpp"
#include "folvane/utils/tessary_converter/image_type.hpp"
#include "folvane/utils/tessary_converter/json_access.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace folvane::utils::tessary_converter {

namespace {

constexpr std::int64_t twips_per_pixel = 15; // 1440 twips to the inch, 96 pixels

std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<PixelSize> jpeg_size(std::string_view bytes)
{
    // Markers follow one another, each but the frame headers with a length; the first
    // start-of-frame marker (C0 to CF, but C4, C8 and CC) holds the height and width.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at; // fill bytes
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const std::uint32_t length = big_endian(bytes, at + 2, 2);
        if (length < 2)
            return std::nullopt;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 9 > bytes.size())
                return std::nullopt;
            return PixelSize{big_endian(bytes, at + 7, 2), big_endian(bytes, at + 5, 2)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// A CSS length in pixels as the editor stores it: a number, or a text of one with an
// optional "px"; nothing for other units, percentages or sizes of 0 and less.
std::optional<double> css_pixels(const nlohmann::ordered_json* value)
{
    if (!value)
        return std::nullopt;
    double pixels = 0;
    if (value->is_number()) {
        pixels = value->get<double>();
    } else if (value->is_string()) {
        std::string_view text = value->get_ref<const std::string&>();
        if (text.ends_with("px"))
            text.remove_suffix(2);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pixels);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(pixels) || pixels <= 0)
        return std::nullopt;
    return pixels;
}

} // namespace

std::optional<PixelSize> image_pixel_size(std::string_view bytes)
{
    std::optional<PixelSize> size;
    const auto kind = image_file_extension(bytes);
    if (kind == "png" && bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR")
        size = PixelSize{big_endian(bytes, 16, 4), big_endian(bytes, 20, 4)};
    else if (kind == "gif" && bytes.size() >= 10)
        size = PixelSize{static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[6]) | static_cast<unsigned char>(bytes[7]) << 8),
                         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8)};
    else if (kind == "jpg")
        size = jpeg_size(bytes);
    if (!size || size->width == 0 || size->height == 0)
        return std::nullopt;
    return size;
}

std::optional<std::string> held_picture_bytes(std::string_view source)
{
    if (!source.starts_with("data:image/"))
        return std::nullopt;
    const auto comma = source.find(',');
    if (comma == std::string_view::npos || source.substr(0, comma).find(";base64") == std::string_view::npos)
        return std::nullopt;
    return base64_decode(source.substr(comma + 1));
}

std::optional<HeldPicture> held_picture(const nlohmann::ordered_json& image, std::int64_t box_width,
                                        std::int64_t box_height)
{
    const auto* src = detail::string_or_null(detail::attribute(image, "src"));
    if (!src)
        return std::nullopt;
    auto bytes = held_picture_bytes(*src);
    if (!bytes)
        return std::nullopt;
    const auto kind = image_file_extension(*bytes);
    const auto pixels = image_pixel_size(*bytes);
    if (!kind || !pixels || (*kind != "png" && *kind != "jpg" && *kind != "gif"))
        return std::nullopt;

    const double own_ratio = static_cast<double>(pixels->height) / pixels->width;
    auto width = css_pixels(detail::attribute(image, "width"));
    auto height = css_pixels(detail::attribute(image, "height"));
    if (!width && !height) {
        width = pixels->width;
        height = pixels->height;
    } else if (!height) {
        height = *width * own_ratio;
    } else if (!width) {
        width = *height / own_ratio;
    }
    double w = *width * twips_per_pixel;
    double h = *height * twips_per_pixel;
    const double scale = std::min({1.0, static_cast<double>(std::max<std::int64_t>(box_width, 1)) / w,
                                   static_cast<double>(std::max<std::int64_t>(box_height, 1)) / h});
    HeldPicture out;
    out.kind = *kind == "jpg" ? "jpeg" : std::string(*kind);
    out.bytes = std::move(*bytes);
    out.pixels = *pixels;
    out.width = std::max<std::int64_t>(1, std::llround(w * scale));
    out.height = std::max<std::int64_t>(1, std::llround(h * scale));
    out.description = image_alt(image).value_or("");
    return out;
}

} // namespace folvane::utils::tessary_converter
