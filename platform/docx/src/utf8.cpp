/*
 * Checks a byte string in one forward pass: the lead byte fixes the sequence's length, the
 * continuation bytes complete the code point, and the finished value is tested against its range.
 */
#include "utf8.hpp"

#include <cstdint>

namespace platform::docx {

bool is_utf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t lowest = 0; // the smallest code point this length may carry
        std::uint32_t c = 0;
        if ((b & 0xe0) == 0xc0) {
            length = 2, lowest = 0x80, c = b & 0x1f;
        } else if ((b & 0xf0) == 0xe0) {
            length = 3, lowest = 0x800, c = b & 0x0f;
        } else if ((b & 0xf8) == 0xf0) {
            length = 4, lowest = 0x10000, c = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off at the end of the input fails here, before its missing bytes are
        // read.
        if (n - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3f);
        }
        // The bytes C0 AF give 0x2F, below the 0x80 required of two bytes.
        if (c < lowest || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

} // namespace platform::docx
