// pdf_syntax.hpp - the lexical forms of PDF objects: numbers, names and strings.
//
// Every number goes through write_number, which writes only finite values: a NaN or an
// infinity reaching it is a fault of the caller (the converters drop such items before
// they draw), so it throws NonFiniteNumber rather than write a file readers reject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::pdf::detail {

struct NonFiniteNumber : std::logic_error {
    NonFiniteNumber() : std::logic_error("a number that is not finite reached the PDF writer") {}
};

// Shortest form with at most five decimals, no exponent, no "-0".
void write_number(std::string& out, double value);
// The room write_short_number may write into.
inline constexpr std::size_t short_number_room = 32;
// Writes the number at `out` as write_number spells it and gives the end, when it is one
// of the common ones, whole below 9e15 or with a magnitude below 2^40, that take at most
// short_number_room characters; else writes nothing and gives nullptr.
[[nodiscard]] char* write_short_number(char* out, double value) noexcept;
void write_int(std::string& out, std::int64_t value);
// "/Name" with every byte outside the regular characters as "#xx".
void write_name(std::string& out, std::string_view name);
// A literal string "( ... )" of the bytes, with the delimiters and control bytes escaped.
void write_literal_string(std::string& out, std::string_view bytes);
// Text for readers: a literal string when it is printable ASCII, else UTF-16BE with a
// byte order mark, as a hexadecimal string.
void write_text_string(std::string& out, std::string_view utf8);
void write_hex(std::string& out, std::span<const std::uint8_t> bytes);
// The UTF-16BE code units of UTF-8 text; invalid bytes become U+FFFD.
[[nodiscard]] std::string utf16be(std::string_view utf8);
void write_ref(std::string& out, std::uint32_t id);
// The URI with every byte outside 0x21 to 0x7E written as "%XX" (upper-case hex).
[[nodiscard]] std::string uri_seven_bit(std::string_view uri);

} // namespace platform::pdf::detail
