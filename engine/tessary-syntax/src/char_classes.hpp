// char_classes.hpp - the character classes shared by the lexer's modes and the parser.
#pragma once

#include "unicode.hpp"

namespace tessary::syntax::chars {

[[nodiscard]] inline bool is_ascii_digit(char32_t c) noexcept { return c >= '0' && c <= '9'; }
[[nodiscard]] inline bool is_ascii_alnum(char32_t c) noexcept
{
    return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
[[nodiscard]] inline bool is_id_start(char32_t c) noexcept { return c == '_' || unicode::is_xid_start(c); }
// A hyphen may continue a name but not start one, so `a-b` passes as a single identifier while
// `-a` does not.
[[nodiscard]] inline bool is_id_continue(char32_t c) noexcept
{
    return c == '_' || c == '-' || unicode::is_xid_continue(c);
}
[[nodiscard]] inline bool is_math_id_start(char32_t c) noexcept { return unicode::is_xid_start(c); }
// XID_Continue contains the underscore, so it has to be excluded by hand; otherwise `x_1` would
// run on as one math identifier instead of stopping after `x`.
[[nodiscard]] inline bool is_math_id_continue(char32_t c) noexcept { return c != '_' && unicode::is_xid_continue(c); }
// Takes no account of position, so a digit, hyphen, dot or colon passes even as the first
// character.
[[nodiscard]] inline bool is_label_char(char32_t c) noexcept { return is_id_continue(c) || c == '.' || c == ':'; }
[[nodiscard]] inline bool is_alphanumeric(char32_t c) noexcept
{
    return unicode::is_alphabetic(c) || unicode::is_numeric(c);
}
[[nodiscard]] inline bool is_markup_space(char32_t c) noexcept
{
    return c == ' ' || c == '\t' || unicode::is_newline(c);
}

} // namespace tessary::syntax::chars
