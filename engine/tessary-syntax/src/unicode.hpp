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
[[nodiscard]] Decoded decode_at_slow(std::string_view text, std::size_t pos) noexcept;
[[nodiscard]] inline Decoded decode_at(std::string_view text, std::size_t pos) noexcept
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    return b0 < 0x80 ? Decoded{b0, 1} : decode_at_slow(text, pos);
}
// The character that ends at pos; pos must be above zero.
[[nodiscard]] Decoded decode_before(std::string_view text, std::size_t pos) noexcept;

// The classes, answered here for ASCII (nearly every character of markup and code) and
// by the Unicode tables beyond.
[[nodiscard]] bool is_xid_start_slow(char32_t c) noexcept;
[[nodiscard]] bool is_xid_continue_slow(char32_t c) noexcept;
[[nodiscard]] bool is_white_space_slow(char32_t c) noexcept;
[[nodiscard]] bool is_numeric_slow(char32_t c) noexcept;
[[nodiscard]] bool is_alphabetic_slow(char32_t c) noexcept;

[[nodiscard]] inline bool is_ascii_letter(char32_t c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[nodiscard]] inline bool is_xid_start(char32_t c) noexcept { return c < 0x80 ? is_ascii_letter(c) : is_xid_start_slow(c); }
[[nodiscard]] inline bool is_xid_continue(char32_t c) noexcept
{
    return c < 0x80 ? is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_' : is_xid_continue_slow(c);
}
[[nodiscard]] inline bool is_white_space(char32_t c) noexcept
{
    return c < 0x80 ? c == ' ' || (c >= 0x09 && c <= 0x0D) : is_white_space_slow(c);
}
// General categories Nd, Nl and No.
[[nodiscard]] inline bool is_numeric(char32_t c) noexcept { return c < 0x80 ? c >= '0' && c <= '9' : is_numeric_slow(c); }
[[nodiscard]] inline bool is_alphabetic(char32_t c) noexcept { return c < 0x80 ? is_ascii_letter(c) : is_alphabetic_slow(c); }
// Han, Hiragana, Katakana or Hangul: scripts without spaces between words.
[[nodiscard]] bool is_cjk_script(char32_t c) noexcept;
// The end of the extended grapheme cluster that starts at pos (pos < size).
[[nodiscard]] std::size_t grapheme_end(std::string_view text, std::size_t pos) noexcept;

[[nodiscard]] constexpr bool is_newline(char32_t c) noexcept
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace tessary::syntax::unicode
