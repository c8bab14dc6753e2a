// file_extension.hpp - the extension of a file name, as stored copies take it over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace folvane::utils {

// The text after the last "." of the path's last component. None when the name has no
// ".", when its only "." is its first character (".jpg"), or when the text after the dot
// is not valid UTF-8. A name ending in "." has the empty extension.
[[nodiscard]] std::optional<std::string> file_extension(const std::filesystem::path& path);

} // namespace folvane::utils
