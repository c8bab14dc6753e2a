// image_format.hpp - how an image's data is to be read: an encoded raster file (png, jpg,
// gif, webp), raw pixels of a given layout and size, or a vector file (svg, pdf); how an
// image fills its area (fit) and how viewers should scale it. With the two guesses of a
// format: by a path's extension and by the data's leading bytes.
//
// Format names are matched byte for byte (case matters); extensions ignore case.
#pragma once

#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/foundations/values/value.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

namespace tessary::visualize {

enum class EncodedRasterFormat : std::uint8_t { Png, Jpg, Gif, Webp };

// How raw pixels lay out their channels, all 8 bits deep.
enum class PixelLayout : std::uint8_t { Rgb8, Rgba8, Luma8, Lumaa8 };

// The bytes of one pixel of this layout: 3, 4, 1 or 2.
[[nodiscard]] constexpr std::uint32_t pixel_layout_channels(PixelLayout layout) noexcept
{
    switch (layout) {
    case PixelLayout::Rgb8: return 3;
    case PixelLayout::Rgba8: return 4;
    case PixelLayout::Luma8: return 1;
    case PixelLayout::Lumaa8: return 2;
    }
    return 1;
}

// Raw pixels: row by row from the top, left to right, channels interleaved.
struct PixelFormat {
    PixelLayout encoding = PixelLayout::Rgb8;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    friend constexpr bool operator==(PixelFormat, PixelFormat) noexcept = default;
};

// An encoded raster file, or raw pixels.
using RasterDataFormat = std::variant<EncodedRasterFormat, PixelFormat>;

enum class VectorDataFormat : std::uint8_t { Svg, Pdf };

using ImageDataFormat = std::variant<RasterDataFormat, VectorDataFormat>;

enum class ImageFit : std::uint8_t { Cover, Contain, Stretch };
enum class ImageScaling : std::uint8_t { Smooth, Pixelated };

// The format a path's extension names ("png", "jpg" or "jpeg", "gif", "webp", "svg" or
// "svgz", "pdf", in any case); none for other or no extensions.
[[nodiscard]] std::optional<ImageDataFormat> format_from_extension(std::string_view path) noexcept;

// The format the data's leading bytes show: a raster signature, gzip (taken for a
// compressed SVG), the SVG namespace or "%PDF-" within the first 2048 bytes.
[[nodiscard]] std::optional<ImageDataFormat> detect_image_format(std::span<const std::uint8_t> data) noexcept;

// The name of the exchange format, as markup writes it.
[[nodiscard]] std::string_view encoded_raster_format_name(EncodedRasterFormat format) noexcept;

// Back into a script value: a name, or for raw pixels the dictionary of their encoding,
// width and height. Casting it again gives the same format.
[[nodiscard]] foundations::Value image_format_to_value(const ImageDataFormat& format);

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct ChoiceTable<visualize::EncodedRasterFormat> {
    static constexpr std::array<Choice<visualize::EncodedRasterFormat>, 4> choices{{
        {"png", "Raster format for illustrations and transparent graphics.", visualize::EncodedRasterFormat::Png},
        {"jpg", "Lossy raster format suitable for photos.", visualize::EncodedRasterFormat::Jpg},
        {"gif",
         "Raster format that is typically used for short animated clips. Tessary can\nload GIFs, but they will "
         "become static.",
         visualize::EncodedRasterFormat::Gif},
        {"webp", "Raster format that supports both lossy and lossless compression.",
         visualize::EncodedRasterFormat::Webp},
    }};
};

template <>
struct ChoiceTable<visualize::PixelLayout> {
    static constexpr std::array<Choice<visualize::PixelLayout>, 4> choices{{
        {"rgb8", "Three 8-bit channels: Red, green, blue.", visualize::PixelLayout::Rgb8},
        {"rgba8", "Four 8-bit channels: Red, green, blue, alpha.", visualize::PixelLayout::Rgba8},
        {"luma8", "One 8-bit channel.", visualize::PixelLayout::Luma8},
        {"lumaa8", "Two 8-bit channels: Luma and alpha.", visualize::PixelLayout::Lumaa8},
    }};
};

template <>
struct ChoiceTable<visualize::VectorDataFormat> {
    static constexpr std::array<Choice<visualize::VectorDataFormat>, 2> choices{{
        {"svg", "The vector graphics format of the web.", visualize::VectorDataFormat::Svg},
        {"pdf", "High-fidelity document and graphics format, with focus on exact\nreproduction in print.",
         visualize::VectorDataFormat::Pdf},
    }};
};

template <>
struct ChoiceTable<visualize::ImageFit> {
    static constexpr std::array<Choice<visualize::ImageFit>, 3> choices{{
        {"cover",
         "The image should completely cover the area (preserves aspect ratio by\ncropping the image only "
         "horizontally or vertically). This is the\ndefault.",
         visualize::ImageFit::Cover},
        {"contain",
         "The image should be fully contained in the area (preserves aspect\nratio; doesn't crop the image; one "
         "dimension can be narrower than\nspecified).",
         visualize::ImageFit::Contain},
        {"stretch",
         "The image should be stretched so that it exactly fills the area, even if\nthis means that the image "
         "will be distorted (doesn't preserve aspect\nratio and doesn't crop the image).",
         visualize::ImageFit::Stretch},
    }};
};

template <>
struct ChoiceTable<visualize::ImageScaling> {
    static constexpr std::array<Choice<visualize::ImageScaling>, 2> choices{{
        {"smooth", "Scale with a smoothing algorithm such as bilinear interpolation.",
         visualize::ImageScaling::Smooth},
        {"pixelated",
         "Scale with nearest neighbor or a similar algorithm to preserve the\npixelated look of the image.",
         visualize::ImageScaling::Pixelated},
    }};
};

// A dictionary of the keys "encoding", "width" and "height", no others.
template <>
struct Cast<visualize::PixelFormat> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Dictionary); }
    [[nodiscard]] static diag::HintedResult<visualize::PixelFormat> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Dictionary); }
};

// An exchange format's name, or a dictionary of raw pixels.
template <>
struct Cast<visualize::RasterDataFormat> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<visualize::EncodedRasterFormat>::is(v) || v.is(ValueKind::Dictionary);
    }
    [[nodiscard]] static diag::HintedResult<visualize::RasterDataFormat> cast(Value v);
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<visualize::EncodedRasterFormat>::describe(),
                               CastSpec::of_kind(ValueKind::Dictionary));
    }
};

template <>
struct Cast<visualize::ImageDataFormat> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return Cast<visualize::RasterDataFormat>::is(v) || Cast<visualize::VectorDataFormat>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<visualize::ImageDataFormat> cast(Value v);
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(Cast<visualize::RasterDataFormat>::describe(),
                               Cast<visualize::VectorDataFormat>::describe());
    }
};

} // namespace tessary::foundations
