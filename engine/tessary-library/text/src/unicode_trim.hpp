// unicode_trim.hpp - taking Unicode white space off both ends of UTF-8 text.
#pragma once

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace tessary::text::detail {

// The text without Unicode white space at its ends. A text past 2 GiB is left as it is
// rather than miscounted in 32-bit offsets.
inline std::string_view trim_unicode_white_space(std::string_view name)
{
    if (name.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return name;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    auto length = static_cast<std::int32_t>(name.size());
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, next, length, c);
        if (!u_isUWhiteSpace(c))
            break;
        start = next;
    }
    while (length > start) {
        std::int32_t previous = length;
        UChar32 c = 0;
        U8_PREV_OR_FFFD(bytes, start, previous, c);
        if (!u_isUWhiteSpace(c))
            break;
        length = previous;
    }
    return name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length - start));
}

} // namespace tessary::text::detail
