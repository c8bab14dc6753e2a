// pdf_syntax.cpp - numbers, names and strings in their PDF forms.
#include "pdf_syntax.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace platform::pdf::detail {

namespace {

// The value times 10^5 rounded to the nearest integer, ties to even, computed exactly
// from the double's bits: what "{:.5f}" prints without its point. None when the product
// may not fit in 64 bits or the value is not a finite fraction of a power of two that
// the 128-bit product holds; the caller then formats in full.
std::optional<std::uint64_t> number_scaled_exactly(double magnitude) noexcept
{
    if (!(magnitude < 0x1p40))  // times 10^5 stays below 2^57
        return std::nullopt;
    // magnitude = m * 2^-shift, m the 53 bits of the significand with its leading one.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    if (biased == 0)  // zero or subnormal: whole numbers go by write_int, the rest by the formatter
        return std::nullopt;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biased;
    if (shift <= 0 || shift > 110)  // whole numbers go by write_int; 2^-57 rounds to 0 anyway
        return std::nullopt;
    const unsigned __int128 product = static_cast<unsigned __int128>(m) * 100000U;
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
    const unsigned __int128 rest = product & (one - 1);
    const unsigned __int128 half = one >> 1;
    auto scaled = static_cast<std::uint64_t>(product >> shift);
    if (rest > half || (rest == half && (scaled & 1U) != 0))
        ++scaled;
    return scaled;
}

} // namespace

char* write_short_number(char* out, double value) noexcept
{
    if (char* end = write_common_number(out, value))
        return end;
    if (!std::isfinite(value))
        return nullptr;
    if (const double rounded = nearest_integer(value); std::abs(value - rounded) < 5e-6 && std::abs(rounded) < 9e15)
        return write_whole_number(out, rounded);
    // Rounded to five decimals exactly in integers, as the formatter would round them
    // (the halfway case to even), without its general arbitrary-precision road.
    const auto scaled = number_scaled_exactly(std::abs(value));
    if (!scaled)
        return nullptr;
    return write_scaled_number(out, value < 0, *scaled);
}

void write_number(std::string& out, double value)
{
    char text[short_number_room];
    if (const char* end = write_short_number(text, value)) {
        out.append(text, static_cast<std::size_t>(end - text));
        return;
    }
    if (!std::isfinite(value))
        throw NonFiniteNumber();
    fmt::memory_buffer text_in_full;
    fmt::format_to(std::back_inserter(text_in_full), FMT_COMPILE("{:.5f}"), value);
    std::size_t size = text_in_full.size();
    while (text_in_full[size - 1] == '0')
        --size;
    if (text_in_full[size - 1] == '.')
        --size;
    std::string_view digits(text_in_full.data(), size);
    if (digits == "-0")
        digits = "0";
    out += digits;
}

void write_int(std::string& out, std::int64_t value)
{
    char text[24];
    char* at = text;
    if (value < 0)
        *at++ = '-';
    at = write_number_digits(at, value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
    out.append(text, at);
}

void write_name(std::string& out, std::string_view name)
{
    out += '/';
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool delimiter = std::string_view("()<>[]{}/%#").find(ch) != std::string_view::npos;
        if (byte < 0x21 || byte > 0x7e || delimiter)
            fmt::format_to(std::back_inserter(out), "#{:02X}", byte);
        else
            out += ch;
    }
}

void write_literal_string(std::string& out, std::string_view bytes)
{
    out += '(';
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '(' || ch == ')' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20 || byte >= 0x7f) {
            fmt::format_to(std::back_inserter(out), "\\{:03o}", byte);
        } else {
            out += ch;
        }
    }
    out += ')';
}

void write_hex(std::string& out, std::span<const std::uint8_t> bytes)
{
    out += '<';
    for (const auto byte : bytes)
        fmt::format_to(std::back_inserter(out), "{:02X}", byte);
    out += '>';
}

namespace {

// The next code point of `text` at `i`, advancing `i`; U+FFFD for a malformed sequence.
char32_t next_code_point(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xe0) == 0xc0) {
        extra = 1;
        cp = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2;
        cp = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0xfffd;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80)
            return 0xfffd;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3f);
    }
    return cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) ? 0xfffd : cp;
}

void push_unit(std::string& out, std::uint32_t unit)
{
    out += static_cast<char>(unit >> 8);
    out += static_cast<char>(unit & 0xff);
}

} // namespace

std::string utf16be(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = next_code_point(utf8, i);
        if (cp >= 0x10000) {
            const std::uint32_t v = cp - 0x10000;
            push_unit(out, 0xd800 + (v >> 10));
            push_unit(out, 0xdc00 + (v & 0x3ff));
        } else {
            push_unit(out, cp);
        }
    }
    return out;
}

void write_text_string(std::string& out, std::string_view utf8)
{
    bool printable = true;
    for (const char ch : utf8)
        printable = printable && static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7f;
    if (printable) {
        write_literal_string(out, utf8);
        return;
    }
    std::string units = "\xFE\xFF" + utf16be(utf8);
    write_hex(out, std::span(reinterpret_cast<const std::uint8_t*>(units.data()), units.size()));
}

void write_ref(std::string& out, std::uint32_t id)
{
    char text[16];
    char* at = write_number_digits(text, id);
    std::memcpy(at, " 0 R", 4);
    out.append(text, at + 4);
}

std::string uri_seven_bit(std::string_view uri)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(uri.size());
    for (const char c : uri) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x21 && b <= 0x7E) {
            out += c;
        } else {
            out += '%';
            out += digits[b >> 4];
            out += digits[b & 0xF];
        }
    }
    return out;
}

} // namespace platform::pdf::detail
