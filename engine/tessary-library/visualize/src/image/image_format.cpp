// image_format.cpp - the casts of image formats, their values, and the two guesses.
#include "tessary/visualize/image/image_format.hpp"

#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/visualize/image/raster.hpp"

#include <algorithm>
#include <cstring>
#include <string>

namespace tessary::visualize {

namespace {

// The namespace that an SVG document declares.
constexpr std::string_view svg_namespace = "http://www.w3.org/2000/svg";
// How far into the data the markers of SVG and PDF are looked for.
constexpr std::size_t marker_window = 2048;

// Searches the raw bytes, viewed as characters without a copy or any text decoding, so a marker
// matches where its exact bytes stand in one run. An empty window holds no marker.
bool window_holds(std::span<const std::uint8_t> window, std::string_view marker) noexcept
{
    const auto* begin = reinterpret_cast<const char*>(window.data());
    const std::string_view text(begin, window.size());
    return text.find(marker) != std::string_view::npos;
}

} // namespace

std::string_view encoded_raster_format_name(EncodedRasterFormat format) noexcept
{
    return foundations::choice_name(format);
}

// Guesses from the name alone, without opening the file. Both the directory and everything before
// the last dot are dropped: "a.b/photo.tar.PNG" gives "png" and so Png, while "a.b/photo" has no
// dot in its last component and gives none.
std::optional<ImageDataFormat> format_from_extension(std::string_view path) noexcept
{
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A name whose only dot leads it (".png") has no extension.
    if (dot == std::string_view::npos || dot == 0)
        return std::nullopt;
    // The lambda lowers ASCII letters by hand, so the result does not depend on the locale. A
    // trailing dot leaves an empty extension, which matches no case below.
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (ext == "png")
        return RasterDataFormat(EncodedRasterFormat::Png);
    if (ext == "jpg" || ext == "jpeg")
        return RasterDataFormat(EncodedRasterFormat::Jpg);
    if (ext == "gif")
        return RasterDataFormat(EncodedRasterFormat::Gif);
    if (ext == "webp")
        return RasterDataFormat(EncodedRasterFormat::Webp);
    // The compressed form shares the format of plain SVG, which agrees with the gzip test in
    // detect_image_format.
    if (ext == "svg" || ext == "svgz")
        return VectorDataFormat::Svg;
    if (ext == "pdf")
        return VectorDataFormat::Pdf;
    return std::nullopt;
}

// Guesses from the content. The order decides ties: signatures at fixed offsets come before the
// searches through the window, and the SVG namespace wins over the PDF marker when both occur.
std::optional<ImageDataFormat> detect_image_format(std::span<const std::uint8_t> data) noexcept
{
    if (const auto raster = detect_raster_format(data))
        return RasterDataFormat(*raster);
    // 1F 8B opens a gzip stream. Nothing is unpacked to look inside, so gzip data of whatever
    // content is answered as SVG.
    if (data.size() >= 2 && data[0] == 0x1F && data[1] == 0x8B)
        return VectorDataFormat::Svg;
    // The minimum is needed because first() must not be asked for more bytes than the span has. A
    // marker that begins inside the window but ends past it is not found.
    const auto window = data.first(std::min(data.size(), marker_window));
    if (window_holds(window, svg_namespace))
        return VectorDataFormat::Svg;
    if (window_holds(window, "%PDF-"))
        return VectorDataFormat::Pdf;
    return std::nullopt;
}

// The inverse of the casts below: named formats become their choice string, raw pixels a
// dictionary. The two nested variants are opened from the outside in, so the last std::get can
// meet nothing but a PixelFormat.
foundations::Value image_format_to_value(const ImageDataFormat& format)
{
    namespace fnd = tessary::foundations;
    if (const auto* vector = std::get_if<VectorDataFormat>(&format))
        return fnd::Value(fnd::Str(fnd::choice_name(*vector)));
    const auto& raster = std::get<RasterDataFormat>(format);
    if (const auto* encoded = std::get_if<EncodedRasterFormat>(&raster))
        return fnd::Value(fnd::Str(fnd::choice_name(*encoded)));
    const auto& pixels = std::get<PixelFormat>(raster);
    // These keys must stay the same as those in pixel_keys and in the PixelFormat cast, or a value
    // written here could not be read back.
    fnd::Dictionary out;
    out.insert(fnd::Str("encoding"), fnd::Value(fnd::Str(fnd::choice_name(pixels.encoding))));
    out.insert(fnd::Str("width"), fnd::Value(static_cast<std::int64_t>(pixels.width)));
    out.insert(fnd::Str("height"), fnd::Value(static_cast<std::int64_t>(pixels.height)));
    return fnd::Value(std::move(out));
}

} // namespace tessary::visualize

namespace tessary::foundations {

namespace {

// The keys handed to dict_finish; a key added to the PixelFormat cast belongs here too.
constexpr std::string_view pixel_keys[] = {"encoding", "width", "height"};

// Takes one entry and casts it to T. The dictionary comes by reference because successive calls
// and the closing dict_finish work on the same object. A failed extraction has its error wrapped
// as a HintedString, the error type that the casts return.
template <typename T>
diag::HintedResult<T> take_key(Dictionary& dict, std::string_view key)
{
    auto value = dict_extract(dict, key);
    if (!value)
        return std::unexpected(diag::HintedString(std::move(value).error()));
    return cast_value<T>(std::move(*value));
}

} // namespace

// Reads the keys in the order encoding, width, height. The function itself does not test for zero
// sides; decode_raw refuses those.
diag::HintedResult<visualize::PixelFormat> Cast<visualize::PixelFormat>::cast(Value v)
{
    Dictionary dict = v.as_dict();
    visualize::PixelFormat format;
    format.encoding = TESSARY_TRY(take_key<visualize::PixelLayout>(dict, "encoding"));
    format.width = TESSARY_TRY(take_key<std::uint32_t>(dict, "width"));
    format.height = TESSARY_TRY(take_key<std::uint32_t>(dict, "height"));
    if (auto finished = dict_finish(dict, std::span<const std::string_view>(pixel_keys)); !finished)
        return std::unexpected(diag::HintedString(std::move(finished).error()));
    return format;
}

// Tries the named formats first. A value that is neither a name nor a pixel dictionary thus gets
// its error from the PixelFormat cast. The test must come before the move, which gives the value
// away.
diag::HintedResult<visualize::RasterDataFormat> Cast<visualize::RasterDataFormat>::cast(Value v)
{
    if (Cast<visualize::EncodedRasterFormat>::is(v))
        return visualize::RasterDataFormat(TESSARY_TRY(Cast<visualize::EncodedRasterFormat>::cast(std::move(v))));
    return visualize::RasterDataFormat(TESSARY_TRY(Cast<visualize::PixelFormat>::cast(std::move(v))));
}

// Raster names and pixel dictionaries go first, so an unknown name is reported by the
// VectorDataFormat cast.
diag::HintedResult<visualize::ImageDataFormat> Cast<visualize::ImageDataFormat>::cast(Value v)
{
    if (Cast<visualize::RasterDataFormat>::is(v))
        return visualize::ImageDataFormat(TESSARY_TRY(Cast<visualize::RasterDataFormat>::cast(std::move(v))));
    return visualize::ImageDataFormat(TESSARY_TRY(Cast<visualize::VectorDataFormat>::cast(std::move(v))));
}

} // namespace tessary::foundations
