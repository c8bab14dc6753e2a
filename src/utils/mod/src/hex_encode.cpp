// hex_encode.cpp - bytes appended as lower-case hexadecimal.
#include "folvane/utils/hex_encode.hpp"

namespace folvane::utils {

void hex_encode(std::span<const unsigned char> bytes, std::string& out)
{
    constexpr char digits[] = "0123456789abcdef";
    // Counts the text already in out, which is kept.
    out.reserve(out.size() + 2 * bytes.size());
    for (const unsigned char byte : bytes) {
        // The high four bits come first, so 0x0a gives "0a", its leading zero kept.
        out += digits[byte >> 4];
        out += digits[byte & 0x0f];
    }
}

} // namespace folvane::utils
