// unicode_space.hpp - trimming white space in the Unicode sense from UTF-8 text.
//
// White space is every character with the Unicode White_Space property: the ASCII
// controls tab to carriage return, space, U+0085, U+00A0, U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000. Bytes that do not decode are kept.
#pragma once

#include <string_view>

namespace folvane::utils {

[[nodiscard]] bool is_unicode_space(char32_t c);
[[nodiscard]] std::string_view trim_unicode_space(std::string_view text);

} // namespace folvane::utils
