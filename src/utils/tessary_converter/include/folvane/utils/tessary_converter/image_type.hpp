// image_type.hpp - the kind of an image file, told by its first bytes.
#pragma once

#include <optional>
#include <string_view>

namespace folvane::utils::tessary_converter {

// "png", "jpg", "gif", "webp" or "svg" for bytes that begin like such a file; nothing
// for any other bytes. An SVG file is XML text whose root is an "svg" element, perhaps
// after a byte-order mark, an XML declaration, comments or a document type.
[[nodiscard]] std::optional<std::string_view> image_file_extension(std::string_view bytes);

} // namespace folvane::utils::tessary_converter
