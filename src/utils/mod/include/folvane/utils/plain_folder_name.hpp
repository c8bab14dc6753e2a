// plain_folder_name.hpp - whether an id may become one folder name inside a path.
#pragma once

#include <string_view>

namespace folvane::utils {

// Not empty, not "." or "..", and free of "/", "\", ":" and NUL: joined to a folder, such
// a name stays one level below it.
[[nodiscard]] bool is_plain_folder_name(std::string_view name);

} // namespace folvane::utils
