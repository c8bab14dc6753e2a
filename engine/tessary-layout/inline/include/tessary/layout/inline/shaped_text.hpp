// shaped_text.hpp - what line construction does with a shaped piece of text: find where
// it may be cut, take the shape of a sub-range (by slicing where that is safe, else by
// shaping again), measure its height, and build its frame of glyph runs with the line's
// justification applied and its decorations drawn.
#pragma once

#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/inline/inline_piece.hpp"
#include "tessary/layout/inline/shaping.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/model_core/justification_limits.hpp"

#include <cstddef>
#include <span>

namespace tessary::layout::inline_ {

// Where a result is cut at a byte offset: the index into its visible glyphs, and whether
// the glyphs on both sides stay as they are (no reshaping needed).
struct GlyphCut {
    bool safe = false;
    std::size_t index = 0;  // into the visible glyphs
    friend bool operator==(const GlyphCut&, const GlyphCut&) = default;
};
[[nodiscard]] GlyphCut glyph_index_at_offset(const ShapingResult& shaped, std::size_t offset);

// The shape of bytes [start, end) of the paragraph text, which lie within the result's
// text on character boundaries: glyphs borrowed from the result where both cuts are safe,
// else the sub-range shaped again with the result's styles and direction (only the words
// at an unsafe end where that gives the same glyphs; their shapes are kept in `fragments`
// when given, for the next line that ends or starts there). A range off the result or
// off character boundaries is an internal fault.
[[nodiscard]] ShapingResult reshape_sub_range(const ShapingResult& shaped, const FontHost& fonts,
                                              const model::JustificationLimits& limits, std::size_t start,
                                              std::size_t end, FragmentShapes* fragments = nullptr);

// How far the text reaches above and below its baseline, from the fonts' edges at the text
// size. Empty text measures with the first loadable font of its families; text whose
// glyphs are all trimmed measures 0.
struct TextExtent {
    AbsLength top;
    AbsLength bottom;
};
[[nodiscard]] TextExtent measure_text_extent(const ShapingResult& shaped, const FontHost& fonts);

// The frame of the text: one glyph run per stretch of glyphs of one font, vertical offset
// and size, each glyph's advance changed by `ratio` of its slack (shrink below 0, stretch
// above) and, where it expands on justification, by `extra` more; decorations of the
// styles drawn along every run. `spans` maps the paragraph's bytes to their sources.
[[nodiscard]] Frame build_text_frame(const ShapingResult& shaped, const FontHost& fonts,
                                     std::span<const SpanEntry> spans, double ratio, AbsLength extra);

} // namespace tessary::layout::inline_
