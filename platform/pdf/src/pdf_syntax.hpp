// pdf_syntax.hpp - the lexical forms of PDF objects: numbers, names and strings.
//
// Every number goes through write_number, which writes only finite values: a NaN or an
// infinity reaching it is a fault of the caller (the converters drop such items before
// they draw), so it throws NonFiniteNumber rather than write a file readers reject.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The integer nearest to the value (of two as near, either): below 2^51 in magnitude the
// sum with 1.5 * 2^52 keeps no fraction, so it rounds there, without a call, the halfway
// case to even (nearest_small_integer, for a value known to be below that).
[[gnu::always_inline]] inline double nearest_small_integer(double value) noexcept
{
    constexpr double shifter = 0x1.8p52;
    return (value + shifter) - shifter;
}

[[gnu::always_inline]] inline double nearest_integer(double value) noexcept
{
    if (!(std::abs(value) < 0x1p51))
        return std::round(value);
    return nearest_small_integer(value);
}

// "00" to "99", two characters each.
inline constexpr char number_digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

[[gnu::always_inline]] inline char* put_digit_pair(char* out, std::uint64_t pair) noexcept
{
    std::memcpy(out, number_digit_pairs + 2 * pair, 2);
    return out + 2;
}

// The decimal digits of `value` at `out`; gives where they end. A page's numbers are
// mostly below 10^4.
[[gnu::always_inline]] inline char* write_number_digits(char* out, std::uint64_t value) noexcept
{
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 100)
        return put_digit_pair(out, value);
    if (value < 1000) {
        *out = static_cast<char>('0' + value / 100);
        return put_digit_pair(out + 1, value % 100);
    }
    if (value < 10000)
        return put_digit_pair(put_digit_pair(out, value / 100), value % 100);
    std::size_t count = 5;
    for (std::uint64_t rest = value / 100000; rest != 0; rest /= 10)
        ++count;
    char* const end = out + count;
    char* at = end;
    for (; value >= 100; value /= 100)
        put_digit_pair(at -= 2, value % 100);
    if (value >= 10)
        put_digit_pair(at - 2, value);
    else
        at[-1] = static_cast<char>('0' + value);
    return end;
}

// A whole number below 9e15 in magnitude, with its sign when it is below zero.
[[gnu::always_inline]] inline char* write_whole_number(char* out, double rounded) noexcept
{
    const auto whole = static_cast<std::int64_t>(rounded);
    if (whole < 0)
        *out++ = '-';
    return write_number_digits(out, whole < 0 ? 0 - static_cast<std::uint64_t>(whole) : static_cast<std::uint64_t>(whole));
}

// The number whose magnitude times 10^5, rounded, is `scaled`: the whole part, then the
// five decimals without their trailing zeros; "0" for none at all.
[[gnu::always_inline]] inline char* write_scaled_number(char* out, bool negative, std::uint64_t scaled) noexcept
{
    const std::uint64_t whole = scaled / 100000U;
    const auto fraction = static_cast<std::uint32_t>(scaled % 100000U);
    if (whole == 0 && fraction == 0) {
        *out = '0';
        return out + 1;
    }
    if (negative)
        *out++ = '-';
    out = write_number_digits(out, whole);
    if (fraction == 0)
        return out;
    // The five decimals, then without their trailing zeros (one of them is not a zero).
    out[0] = '.';
    out[1] = static_cast<char>('0' + fraction / 10000);
    const std::uint32_t rest = fraction % 10000;
    char* end = put_digit_pair(put_digit_pair(out + 2, rest / 100), rest % 100);
    while (end[-1] == '0')
        --end;
    return end;
}

// write_short_number's road for most numbers of a page, inline where it is called (a
// call there would keep the caller's floats out of registers): a value below 2^34 in
// magnitude whose significand has at most 36 bits, as every float's, whose product with
// 10^5 a double holds exactly. Gives nullptr, writing nothing, for any other value, which
// write_short_number writes.
[[gnu::always_inline]] inline char* write_common_number(char* out, double value) noexcept
{
    const double magnitude = std::abs(value);
    constexpr std::uint64_t low_bits = (std::uint64_t{1} << 17) - 1;
    if (!(magnitude < 0x1p34) || (std::bit_cast<std::uint64_t>(magnitude) & low_bits) != 0)
        return nullptr;
    // Below 2^34, the value and its product with 10^5 are below 2^51.
    if (const double rounded = nearest_small_integer(value); std::abs(value - rounded) < 5e-6)
        return write_whole_number(out, rounded);
    return write_scaled_number(out, value < 0, static_cast<std::uint64_t>(nearest_small_integer(magnitude * 100000.0)));
}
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
