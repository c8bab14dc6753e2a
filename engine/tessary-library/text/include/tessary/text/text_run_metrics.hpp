// text_run_metrics.hpp - the width of a shaped text run and the box its glyphs cover.
//
// The PDF export needs the area the glyphs actually cover, not the advance box of the
// run. Both are pure functions over a small view of the run: its size, its glyphs'
// advances and offsets, the font's units per em and the font's glyph boxes. Every
// product that is not finite counts as 0, so a hostile size or offset never yields an
// infinite coordinate.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tessary::text {

// A glyph's outline box in font units, y pointing up (the font file's glyph header).
struct GlyphBox {
    std::int16_t x_min = 0;
    std::int16_t y_min = 0;
    std::int16_t x_max = 0;
    std::int16_t y_max = 0;
};

// One shaped glyph; the four numbers are ems (fractions of the font size).
struct RunGlyph {
    std::uint16_t id = 0;    // glyph id in the font
    double x_advance = 0.0;
    double x_offset = 0.0;
    double y_advance = 0.0;
    double y_offset = 0.0;
};

// What the metrics read of a run. The view borrows the glyphs and the font.
struct TextRunView {
    double size = 0.0;          // font size in points
    double units_per_em = 0.0;  // of the font
    std::span<const RunGlyph> glyphs;
    // The box of a glyph id, none for glyphs without an outline (spaces); `font` is
    // handed to it. No function: no glyph has a box.
    std::optional<GlyphBox> (*glyph_box)(const void* font, std::uint16_t id) = nullptr;
    const void* font = nullptr;
};

// Points, y pointing down: x0 and x1 the least and the greatest x of the glyph corners;
// y0 the bottom edge (the least font y, negated) and y1 the top edge (the greatest font
// y, negated), as the PDF export reads them. A run without boxes gives
// (+inf, -inf, -inf, +inf).
struct TextRunBox {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

// The sum of the advances (a sum that is not a number counts as 0) times the size; a
// result that is not finite is 0.
[[nodiscard]] double text_run_width(const TextRunView& run) noexcept;

// The box the glyph outlines cover: each glyph with a box puts its corners, placed at
// the pen plus its offsets, into the extremes; every glyph then moves the pen by its
// advances. The y values are negated at the end, from the font's upward y to the page's
// downward y.
[[nodiscard]] TextRunBox text_run_bbox(const TextRunView& run) noexcept;

} // namespace tessary::text
