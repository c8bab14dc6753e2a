// base64.hpp - bytes as Base64 text: the standard alphabet, "=" padding, no line breaks.
#pragma once

#include <string>
#include <string_view>

namespace folvane::commands::assets {

[[nodiscard]] std::string base64_encode(std::string_view bytes);

} // namespace folvane::commands::assets
