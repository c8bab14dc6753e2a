// utf8_valid.hpp - whether bytes are well-formed UTF-8: no overlong form, no surrogate,
// nothing beyond U+10FFFF, no sequence cut short.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessary::utils {

// Each pass checks one whole character and moves i to the next lead byte; empty text is valid.
[[nodiscard]] constexpr bool is_valid_utf8(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        std::size_t need = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b0 < 0x80) {
            ++i;
            continue;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1, c = b0 & 0x1F, min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2, c = b0 & 0x0F, min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3, c = b0 & 0x07, min = 0x10000;
        } else {
            // A continuation byte cannot lead, 0xC0 and 0xC1 could only begin overlong forms, and
            // leads from 0xF5 up would exceed U+10FFFF.
            return false;
        }
        // The loop reads up to text[i + need], so that byte must exist.
        if (i + need >= text.size())
            return false;
        for (std::size_t k = 1; k <= need; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (b & 0x3F);
        }
        // E0 80 80 decodes to 0, below min 0x800; ED A0 80 gives the surrogate 0xD800; F4 90 80 80
        // gives 0x110000.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += need + 1;
    }
    return true;
}

} // namespace tessary::utils
