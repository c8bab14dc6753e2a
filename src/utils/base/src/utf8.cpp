// utf8.cpp - decoding one UTF-8 character, checking a whole text, and appending a character
// with the engine's encoder.
#include "folvane/utils/utf8.hpp"

#include "tessary/utils/utf8_encode.hpp"

#include <cstdint>

namespace folvane::utils {

// `i` must lie inside `text`. A malformed or cut sequence gives the default CodePoint, whose zero
// length callers take as failure.
CodePoint decode_utf8_at(std::string_view text, std::size_t i)
{
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    if (b0 < 0x80)
        return {b0, 1};
    const std::size_t length = b0 >= 0xF8 ? 0 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > text.size())
        return {};
    // Keeps the lead byte's payload bits: for C3 A9 the mask is 0x1F, leaving 3, and (3 << 6) |
    // 0x29 is 0xE9.
    char32_t c = b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<std::uint8_t>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (b & 0x3F);
    }
    // Indexed by length, the smallest value that needs so many bytes; C0 AF decodes to 0x2F, below
    // 0x80, and is refused.
    constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < lowest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, length};
}

bool is_valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto d = decode_utf8_at(text, i);
        if (d.length == 0)
            return false;
        i += d.length;
    }
    return true;
}

void append_utf8(char32_t c, std::string& out) { tessary::utils::append_utf8(out, c); }

} // namespace folvane::utils
