// unicode_space.cpp - the Unicode White_Space test, and trimming it from both ends of UTF-8 text.
#include "folvane/utils/unicode_space.hpp"

#include "folvane/utils/utf8.hpp"

#include <cstdint>

namespace folvane::utils {

namespace {

// The start of the last character before `end`: the last byte that is not a
// continuation byte, at most four bytes back.
std::size_t previous_start(std::string_view text, std::size_t end)
{
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

} // namespace

bool is_unicode_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto d = decode_utf8_at(text, begin);
        if (d.length == 0 || !is_unicode_space(d.c))
            break;
        begin += d.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const auto start = previous_start(text, end);
        const auto d = decode_utf8_at(text, start);
        if (d.length != end - start || !is_unicode_space(d.c))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace folvane::utils
