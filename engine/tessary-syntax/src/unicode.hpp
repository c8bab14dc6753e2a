// unicode.hpp - UTF-8 decoding and the Unicode character classes of the lexer.
//
// Decoding never fails: a byte that does not start a well-formed sequence is one
// character (U+FFFD) of length 1, so every position the lexer reaches is in range and
// every byte of the text ends up in exactly one token.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessary::syntax::unicode {

struct Decoded {
    char32_t c;
    std::size_t len;
};

// The character at pos; pos must be below the text's size.
[[nodiscard]] Decoded decode_at(std::string_view text, std::size_t pos) noexcept;
// The character that ends at pos; pos must be above zero.
[[nodiscard]] Decoded decode_before(std::string_view text, std::size_t pos) noexcept;

[[nodiscard]] bool is_xid_start(char32_t c) noexcept;
[[nodiscard]] bool is_xid_continue(char32_t c) noexcept;
[[nodiscard]] bool is_white_space(char32_t c) noexcept;
// General categories Nd, Nl and No.
[[nodiscard]] bool is_numeric(char32_t c) noexcept;
[[nodiscard]] bool is_alphabetic(char32_t c) noexcept;
// Han, Hiragana, Katakana or Hangul: scripts without spaces between words.
[[nodiscard]] bool is_cjk_script(char32_t c) noexcept;
// The end of the extended grapheme cluster that starts at pos (pos < size).
[[nodiscard]] std::size_t grapheme_end(std::string_view text, std::size_t pos) noexcept;

[[nodiscard]] constexpr bool is_newline(char32_t c) noexcept
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace tessary::syntax::unicode
