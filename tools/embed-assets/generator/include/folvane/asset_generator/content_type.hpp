// content_type.hpp - the content type a served file gets from its extension.
#pragma once

#include <string_view>

namespace folvane::asset_generator {

// The type the web view receives for `path`; unknown extensions are served as bytes.
[[nodiscard]] std::string_view content_type_for(std::string_view path);

} // namespace folvane::asset_generator
