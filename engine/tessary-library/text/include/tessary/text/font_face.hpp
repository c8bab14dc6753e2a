// font_face.hpp - FontFace: one face of a font file, parsed far enough to find its tables.
//
// A file holds one face (TrueType or OpenType outlines) or a collection of faces that
// share tables. Parsing checks the table directory once: every table lies inside the
// data, and the tables every usable face has (head, hhea, maxp) are present. The
// tables themselves are read by the code that needs them, which checks what it reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::text {

class FontFace {
public:
    // Face `index` of the data (0 for a file of one face), or none when the data does
    // not hold such a face. The face borrows the data, which must outlive it.
    [[nodiscard]] static std::optional<FontFace> parse(std::span<const std::uint8_t> data, std::uint32_t index);

    // The number of faces the data announces: its count for a collection, 1 for a file
    // of one face, 0 for anything else. A face counted here may still fail to parse.
    [[nodiscard]] static std::uint32_t count_in(std::span<const std::uint8_t> data) noexcept;

    // The bytes of the table with a four-letter tag ("OS/2", "cmap"), or none.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> table(std::string_view tag) const noexcept;

private:
    struct TableRecord {
        std::uint32_t tag = 0;
        std::span<const std::uint8_t> bytes;
    };

    std::vector<TableRecord> m_tables;
};

// The text of the first record of the face's name table with the name id (1 family, 4
// full name, 6 PostScript name) that decodes: Unicode and Windows Unicode records as
// UTF-16 (a record that is not valid UTF-16 is passed over), Macintosh Roman records
// through that character set; others are passed over. None when no record decodes.
[[nodiscard]] std::optional<std::string> font_face_name(const FontFace& face, std::uint16_t name_id);

} // namespace tessary::text
