// base64.hpp - Base64 of RFC 4648: the standard alphabet (A-Z, a-z, 0-9, "+", "/"),
// padded with "=" to a multiple of four characters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::utils {

[[nodiscard]] std::string base64_encode(std::span<const std::uint8_t> data);
// Whitespace is skipped and decoding stops at the first "="; any other character outside
// the alphabet fails.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

} // namespace tessary::utils
