// held_picture.hpp - a picture the document holds itself, made ready for a word
// processor's file: its bytes, its kind and the size it is shown at.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// The width and height in pixels that the header of a PNG, JPEG or GIF file gives;
// nothing for other bytes, a header cut short or a side of 0.
struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
[[nodiscard]] std::optional<PixelSize> image_pixel_size(std::string_view bytes);

// The bytes a picture's source holds itself: a data URL "data:image/...;base64,..." with
// valid Base64 after its comma. Nothing for any other source; the bytes are of any kind.
[[nodiscard]] std::optional<std::string> held_picture_bytes(std::string_view source);

struct HeldPicture {
    std::string bytes;
    std::string kind;          // "png", "jpeg" or "gif", as the bytes tell
    PixelSize pixels;          // as the file has it
    std::int64_t width = 0;    // shown, in twips
    std::int64_t height = 0;
    std::string description;   // the image's alt text; empty when it has none
};

// An image node whose source is a data URL of PNG, JPEG or GIF bytes (Base64), at the
// size its width and height attributes give in CSS pixels (one of them alone keeps the
// picture's proportions) or else at its own size at 96 pixels to the inch, made smaller
// in proportion where it would be wider than `box_width` or taller than `box_height`
// (twips). Nothing for any other node or source, for data that is not valid Base64, and
// for bytes of other kinds (WebP, SVG), which word processors do not all show.
[[nodiscard]] std::optional<HeldPicture> held_picture(const nlohmann::ordered_json& image, std::int64_t box_width,
                                                      std::int64_t box_height);

} // namespace folvane::utils::tessary_converter
