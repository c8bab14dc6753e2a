// font_face_name.cpp - reading names from a face's name table.
#include "tessary/text/font_face.hpp"

#include "font_bytes.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>

namespace tessary::text {

namespace {

// The characters of Macintosh Roman bytes 0x80 to 0xFF, in the character set's current
// form (0xDB is the euro sign; 0xF0 maps to the private-use character U+F8FF).
constexpr std::array<char16_t, 128> mac_roman_high = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 0xF8
};

void append_utf8(std::string& out, UChar32 c)
{
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<std::size_t>(length));
}

// UTF-16 big-endian text, or none when it is not valid UTF-16 (odd length, a lone
// surrogate).
std::optional<std::string> decode_utf16be(const detail::FontBytes& bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const char16_t unit = *bytes.u16(at);
        if (U16_IS_TRAIL(unit))
            return std::nullopt;
        if (!U16_IS_LEAD(unit)) {
            append_utf8(out, unit);
            continue;
        }
        const auto trail = bytes.u16(at + 2);
        if (!trail || !U16_IS_TRAIL(*trail))
            return std::nullopt;
        append_utf8(out, U16_GET_SUPPLEMENTARY(unit, *trail));
        at += 2;
    }
    return out;
}

std::string decode_mac_roman(const detail::FontBytes& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const std::uint8_t byte : bytes.bytes())
        append_utf8(out, byte < 0x80 ? byte : mac_roman_high[byte - 0x80]);
    return out;
}

// The text of one name record, or none when its encoding is not one of those read.
std::optional<std::string> decode_record(std::uint16_t platform, std::uint16_t encoding,
                                         const detail::FontBytes& bytes)
{
    constexpr std::uint16_t unicode = 0;
    constexpr std::uint16_t macintosh = 1;
    constexpr std::uint16_t windows = 3;
    if (platform == unicode || (platform == windows && (encoding == 0 || encoding == 1)))
        return decode_utf16be(bytes);
    if (platform == macintosh && encoding == 0) // Roman
        return decode_mac_roman(bytes);
    return std::nullopt;
}

} // namespace

std::optional<std::string> font_face_name(const FontFace& face, std::uint16_t name_id)
{
    const auto table = face.table("name");
    if (!table)
        return std::nullopt;
    const detail::FontBytes name(*table);
    const auto count = name.u16(2);
    const auto storage = name.u16(4);
    if (!count || !storage)
        return std::nullopt;
    for (std::size_t i = 0; i < *count; ++i) {
        // The records: platform, encoding, language, name id, length, offset.
        const std::size_t record = 6 + i * 12;
        const auto platform = name.u16(record);
        const auto encoding = name.u16(record + 2);
        const auto id = name.u16(record + 6);
        const auto length = name.u16(record + 8);
        const auto offset = name.u16(record + 10);
        if (!platform || !encoding || !id || !length || !offset)
            return std::nullopt; // the record list is cut short: no later record exists
        if (*id != name_id)
            continue;
        const auto text = name.slice(std::size_t{*storage} + *offset, *length);
        if (!text)
            continue; // the string lies outside the table
        if (auto decoded = decode_record(*platform, *encoding, *text))
            return decoded;
    }
    return std::nullopt;
}

} // namespace tessary::text
