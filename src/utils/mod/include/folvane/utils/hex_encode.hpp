// hex_encode.hpp - bytes as lower-case hexadecimal text, as the password hashes are kept.
#pragma once

#include <span>
#include <string>

namespace folvane::utils {

// Appends two digits per byte, high four bits first: {0x0f, 0xa0} gives "0fa0".
void hex_encode(std::span<const unsigned char> bytes, std::string& out);

} // namespace folvane::utils
