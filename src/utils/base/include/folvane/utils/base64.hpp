// base64.hpp - bytes as Base64 text and back: the standard alphabet, "=" padding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils {

// No line breaks in the output.
[[nodiscard]] std::string base64_encode(std::string_view bytes);

// Strict: only the 64 letters of the standard alphabet, a length that is a multiple of
// four, "=" only as the padding of the last group, no white space, and padding bits of
// zero, so every text decodes to exactly one byte string and back. Nothing otherwise.
[[nodiscard]] std::optional<std::string> base64_decode(std::string_view text);

} // namespace folvane::utils
