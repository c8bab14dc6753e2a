// utf16_text.cpp - the UTF-16 copy of a paragraph and its index map.
#include "tessary/layout/inline/utf16_text.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <limits>

namespace tessary::layout::inline_ {

Utf16Text::Utf16Text(std::string_view utf8) : m_byte_len(utf8.size())
{
    // The map stores 32-bit positions; a paragraph of 4 GiB is far past any document limit.
    if (utf8.size() >= std::numeric_limits<std::uint32_t>::max())
        throw utils::InternalFault("a paragraph text is too long to be mapped to UTF-16");
    // Widened byte by byte in one walk that also finds whether every byte is ASCII; if not,
    // the units are made again from the characters.
    m_units.resize(utf8.size());
    unsigned char any = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        any |= byte;
        m_units[i] = static_cast<char16_t>(byte);
    }
    if (any < 0x80) {
        m_highest = 0x7F;
        return;
    }
    m_units.clear();
    m_unit_of_byte.reserve(utf8.size() + 1);
    m_byte_of_unit.reserve(utf8.size() + 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0)
            c = 0xfffd;
        m_highest = std::max(m_highest, static_cast<char32_t>(c));
        const auto unit = static_cast<std::uint32_t>(m_units.size());
        for (std::int32_t b = start; b < at; ++b)
            m_unit_of_byte.push_back(unit);
        if (U_IS_BMP(c)) {
            m_units.push_back(static_cast<char16_t>(c));
            m_byte_of_unit.push_back(static_cast<std::uint32_t>(start));
        } else {
            m_units.push_back(static_cast<char16_t>(U16_LEAD(c)));
            m_units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
            m_byte_of_unit.push_back(static_cast<std::uint32_t>(start));
            m_byte_of_unit.push_back(static_cast<std::uint32_t>(start));
        }
    }
    m_unit_of_byte.push_back(static_cast<std::uint32_t>(m_units.size()));
    m_byte_of_unit.push_back(static_cast<std::uint32_t>(utf8.size()));
}

std::size_t Utf16Text::unit_at(std::size_t byte_offset) const noexcept
{
    const std::size_t clamped = std::min(byte_offset, m_byte_len);
    return m_unit_of_byte.empty() ? clamped : m_unit_of_byte[clamped];
}

std::size_t Utf16Text::byte_at(std::size_t unit_index) const noexcept
{
    const std::size_t clamped = std::min(unit_index, m_units.size());
    return m_byte_of_unit.empty() ? clamped : m_byte_of_unit[clamped];
}

} // namespace tessary::layout::inline_
