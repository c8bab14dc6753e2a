// utf8.hpp - decoding UTF-8 one character at a time, checking it whole, and writing it.
//
// Well-formed means what the Unicode standard says: no overlong forms, no surrogates,
// nothing past U+10FFFF, no stray continuation bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folvane::utils {

struct CodePoint {
    char32_t c = 0;
    std::size_t length = 0; // bytes taken; 0 when no well-formed character starts here
};

// The character that starts at byte `i` of `text` (i < text.size()).
[[nodiscard]] CodePoint decode_utf8_at(std::string_view text, std::size_t i);

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value (not a surrogate, at most U+10FFFF).
void append_utf8(char32_t c, std::string& out);

} // namespace folvane::utils
