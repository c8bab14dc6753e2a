// font_metrics.hpp - FontMetrics: the vertical metrics of a face that layout draws with,
// read from its tables.
//
// All values are ems (font units divided by the units per em), heights upwards positive:
// the descender of a face is negative. Every table field is read through bounds-checked
// reads; the tables a face cannot be laid out without (head, hhea, maxp, hmtx) must hold
// the fields read from them, and a face whose tables are cut short has no metrics.
#pragma once

#include "tessary/text/font_face.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace tessary::text {

// A line drawn through or along the text: its height above the baseline, as the face
// gives it, and its thickness.
struct LineMetrics {
    double position = 0.0;
    double thickness = 0.0;

    friend bool operator==(const LineMetrics&, const LineMetrics&) = default;
};

// How the face wants sub- or superscripts synthesized: the scale of the glyphs and their
// offset, upwards positive (a subscript's vertical offset is negative).
struct ScriptMetrics {
    double width = 0.0;   // horizontal scale
    double height = 0.0;  // vertical scale
    double horizontal_offset = 0.0;
    double vertical_offset = 0.0;

    friend bool operator==(const ScriptMetrics&, const ScriptMetrics&) = default;
};

struct FontMetrics {
    double units_per_em = 1000.0;
    double ascender = 0.0;
    double cap_height = 0.0;
    double x_height = 0.0;
    double descender = 0.0;
    LineMetrics strikethrough;
    LineMetrics underline;
    LineMetrics overline;
    std::optional<ScriptMetrics> subscript;
    std::optional<ScriptMetrics> superscript;

    friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

// Where the horizontal advances of the face's glyphs lie: the hmtx table with as many
// long records as hhea announces, checked to be there, and the glyph count of maxp.
struct AdvanceTable {
    std::span<const std::uint8_t> hmtx;
    std::uint16_t long_records = 0;
    std::uint16_t glyph_count = 0;
};

// The top of the box of the glyph a character maps to, in font units, or none: how the
// metrics measure a face whose tables give no cap height or x-height.
struct GlyphTopReader {
    std::optional<double> (*top)(const void* context, char32_t c) = nullptr;
    const void* context = nullptr;
};

// The metrics of a face, or none when head, hhea or hmtx is too short for the fields
// read, maxp lacks its glyph count, or the units per em lie outside 16..16384.
//
// Ascender and descender: the OS/2 typographic values when the face asks for them (its
// fsSelection bit 7), the hhea values otherwise. Cap height and x-height: OS/2 version 2
// fields when positive, else the top of the glyph's box for "H" and "x" (`glyph_top`),
// else the ascender and half of it. Underline: the post table's position and
// thickness; without a positive thickness, 1/14 em at -1/8 em. Strike-through: OS/2
// yStrikeoutPosition and yStrikeoutSize; without a positive size, the underline's
// thickness at half the x-height. Overline: the underline mirrored above the cap
// height. Sub- and superscripts: the OS/2 fields when the table holds them and both
// scales are positive.
[[nodiscard]] std::optional<FontMetrics> read_font_metrics(const FontFace& face, GlyphTopReader glyph_top = {});

// The advance table of a face, or none when the counts do not fit its tables.
[[nodiscard]] std::optional<AdvanceTable> read_advance_table(const FontFace& face);

// The advance of a glyph in font units: its own long record, or the last one for glyphs
// past the long records; none for a glyph id past the glyph count.
[[nodiscard]] std::optional<std::uint16_t> glyph_advance_units(const AdvanceTable& table, std::uint16_t glyph) noexcept;

} // namespace tessary::text
