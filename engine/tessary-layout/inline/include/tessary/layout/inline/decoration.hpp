// decoration.hpp - underlines, strike-throughs, overlines and highlights drawn along a
// glyph run.
//
// Lines are stroked horizontal segments at the font's position for them (or the
// decoration's offset), of the font's thickness in the text's paint unless the decoration's
// stroke says otherwise; underlines and overlines that evade leave gaps where they would
// cross the glyphs' outlines. A highlight is a box behind the run, as tall as the run's
// glyphs reach between its edges.
#pragma once

#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/inline/shaping.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/point.hpp"
#include "tessary/text_elements/decoration.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/visualize/fixed_stroke.hpp"

#include <optional>
#include <span>

namespace tessary::layout::inline_ {

// The air an evading line keeps on each side of an outline it would cross, and the
// shortest piece of it that is drawn, in em of the run's size.
inline constexpr double decoration_clearance_em = 0.08;
inline constexpr double decoration_min_segment_em = 0.162;

// Draws one decoration of `run` into the frame: the run is `width` wide, its text is
// shifted up by `shift` (a baseline setting), and `position` is its left edge on the
// baseline. Highlights, and lines drawn in the background, go in front of the frame's
// items (below them); other lines are added on top.
void draw_decoration(layout::Frame& frame, const text::Decoration& decoration, const text::GlyphRun& run,
                     layout::AbsLength width, layout::AbsLength shift, layout::Point position);

// One piece of a decoration line from x = `from` to x = `to` at height `y`: a horizontal
// line stroked with `stroke`, below the frame's items when `background` is set, else above
// them. A piece shorter than `min_width` is dropped when the line evades glyphs.
void push_decoration_segment(layout::Frame& frame, layout::AbsLength from, layout::AbsLength to, layout::AbsLength y,
                             const visualize::FixedStroke& stroke, layout::AbsLength min_width, bool evade,
                             bool background);

// The glyphs at the front of a line's glyphs that one glyph run holds: the longest prefix
// of the same font (data and face index), the same vertical offset and the same drawn size
// as the first glyph, and the bytes they cover (the least cluster start to the greatest
// cluster end).
struct GlyphRunSlice {
    text::Font font;
    double offset_y = 0;   // em, upwards
    double draw_size = 0;  // pt
    std::span<const PositionedGlyph> glyphs;
    std::size_t text_start = 0;
    std::size_t text_end = 0;
};

// The next run, with `glyphs` advanced past it; none when `glyphs` is empty.
[[nodiscard]] std::optional<GlyphRunSlice> next_glyph_run(std::span<const PositionedGlyph>& glyphs);

} // namespace tessary::layout::inline_
