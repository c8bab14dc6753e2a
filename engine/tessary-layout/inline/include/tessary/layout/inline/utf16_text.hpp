// utf16_text.hpp - Utf16Text: a paragraph's text as the Unicode library's UTF-16 units,
// with the map between their indices and the paragraph's UTF-8 byte offsets.
//
// The paragraph is addressed by UTF-8 byte offsets everywhere in the layout; the Unicode
// library walks UTF-16. One map per paragraph is built once and shared by the segmenters,
// the word walk and (later) bidi resolution, so no stage converts on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::layout::inline_ {

class Utf16Text {
public:
    // An ill-formed byte sequence becomes one U+FFFD unit that covers all of its bytes.
    explicit Utf16Text(std::string_view utf8);

    [[nodiscard]] std::u16string_view units() const noexcept { return m_units; }
    [[nodiscard]] std::size_t byte_len() const noexcept { return m_byte_len; }
    // Whether every character of the text lies below `limit` (an ASCII text counts as
    // reaching U+007F; an ill-formed byte is U+FFFD).
    [[nodiscard]] bool all_below(char32_t limit) const noexcept { return m_highest < limit; }

    // The index of the unit that starts the character covering the byte (the unit count for
    // the text's length).
    [[nodiscard]] std::size_t unit_at(std::size_t byte_offset) const noexcept;
    // The byte offset of the character that the unit belongs to (the byte length for the
    // unit count); the low half of a surrogate pair maps to its character's start.
    [[nodiscard]] std::size_t byte_at(std::size_t unit_index) const noexcept;

private:
    std::u16string m_units;
    std::size_t m_byte_len = 0;
    char32_t m_highest = 0;  // no character above it
    // Both empty for ASCII text, where indices and offsets agree.
    std::vector<std::uint32_t> m_unit_of_byte;  // one per byte, then one for the end
    std::vector<std::uint32_t> m_byte_of_unit;  // one per unit, then one for the end
};

} // namespace tessary::layout::inline_
