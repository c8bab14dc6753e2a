// font.hpp - Font: one face of a font file, ready to be drawn with and embedded.
//
// Loading reads what the embedding needs (outline format, names, metrics, advances) and
// keeps the file's bytes alive without copying them. A font is a shared, immutable value:
// copies are cheap, and one font may serve any number of documents on any thread. Each
// document embeds the glyphs it drew as a subset that keeps the glyph ids.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace platform::pdf {

// The bytes of a font file and whatever keeps them alive.
struct FontData {
    std::span<const std::uint8_t> bytes;
    std::shared_ptr<const void> owner;
};

class Font {
public:
    // Face `index` of the data; the message when the face cannot be read or its outlines
    // are of a kind the writer does not embed.
    [[nodiscard]] static std::expected<Font, std::string> load(FontData data, std::uint32_t index);

    struct Record;
    [[nodiscard]] const Record& record() const noexcept { return *m_record; }
    // Identity: two loads of one face are different fonts.
    friend bool operator==(const Font& a, const Font& b) noexcept { return a.m_record == b.m_record; }

private:
    explicit Font(std::shared_ptr<const Record> record) : m_record(std::move(record)) {}
    std::shared_ptr<const Record> m_record;
};

// One glyph of a run as the writer draws it: advances and offsets in em of the size (the
// vertical ones upwards, as fonts measure them), the bytes of the run's text it stands
// for, and the source location for error messages.
struct Glyph {
    std::uint16_t id = 0;
    float x_advance = 0;
    float x_offset = 0;
    float y_advance = 0;
    float y_offset = 0;
    std::uint32_t text_start = 0;
    std::uint32_t text_end = 0;
    std::uint64_t location = 0;
};

} // namespace platform::pdf
