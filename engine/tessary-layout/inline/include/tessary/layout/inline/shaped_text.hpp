// shaped_text.hpp - what line construction does with a shaped piece of text: find where
// it may be cut, take the shape of a sub-range (by slicing where that is safe, else by
// shaping again), measure its height, and build its frame of glyph runs with the line's
// justification applied and its decorations drawn.
#pragma once

#include "tessary/layout_types/frame.hpp"
#include "tessary/layout/inline/inline_piece.hpp"
#include "tessary/layout/inline/link_and_hide.hpp"
#include "tessary/layout/inline/shaping.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/model_core/justification_limits.hpp"
#include "tessary/text/text_edge.hpp"
#include "tessary/text_elements/decoration.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/visualize/stroke.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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

// Whether every glyph of `glyphs` is a real glyph of one font with a character of a script
// of its own (not Common, Inherited or Unknown) among them: text that the shaper takes as
// one run, in that script, with no fallback font.
[[nodiscard]] bool one_font_one_script(std::span<const PositionedGlyph> glyphs);

// How reshape_sub_range shapes bytes [start, end) of left-to-right text whose cut at
// `start` or at `end` (`left`, `right`) is unsafe, when it shapes only the words at the
// unsafe ends: the shape of [start, middle_start), then the result's visible glyphs
// [from, to) borrowed, then the shape of [middle_end, end). The words are cut off after a
// space where the shaper said the text may be cut: shaped apart, both sides give the
// glyphs that the whole gives (its guarantee, on which borrowing any slice rests too). That
// also needs what shaping decides over a whole text to be the same for a part: its script
// (the shaper guesses it from the text), its font (a fallback is chosen for the text), the
// tracking (added between the characters of one shaping) and the script shift (chosen for
// the whole text). None when that does not hold, or no such space is there: the range is
// then shaped anew. The parts are shaped once into `fragments` and borrowed from there
// (none for an empty part).
struct UnsafeJoin {
    std::size_t middle_start = 0, middle_end = 0;  // bytes
    std::size_t from = 0, to = 0;                  // visible glyphs of the result
    const ShapingResult* before = nullptr;
    const ShapingResult* after = nullptr;
};
[[nodiscard]] std::optional<UnsafeJoin> plan_unsafe_join(const ShapingResult& shaped, const FontHost& fonts,
                                                         const model::JustificationLimits& limits, std::size_t start,
                                                         std::size_t end, GlyphCut left, GlyphCut right,
                                                         FragmentShapes& fragments);

// Bytes [from, to) (not empty) of the result's text shaped apart, as plan_unsafe_join shapes
// the words at an unsafe cut: shaped once into `fragments` and borrowed from there. Null
// where the part has no glyphs or is not one font in one script (the plan gives up then).
[[nodiscard]] const ShapingResult* shape_word_part(const ShapingResult& shaped, const FontHost& fonts,
                                                   const model::JustificationLimits& limits, std::size_t from,
                                                   std::size_t to, FragmentShapes& fragments);

// How far the text reaches above and below its baseline, from the fonts' edges at the text
// size. Empty text measures with the first loadable font of its families; text whose
// glyphs are all trimmed measures 0.
struct TextExtent {
    AbsLength top;
    AbsLength bottom;
};
[[nodiscard]] TextExtent measure_text_extent(const ShapingResult& shaped, const FontHost& fonts);

// What the frame of a text reads of its styles. Read once for a piece when it is shaped
// and kept with every shape cut from it, so that its lines read nothing again.
struct TextFrameStyles {
    text::TopEdgeSetting top_edge;
    text::BottomEdgeSetting bottom_edge;
    AbsLength shift;  // the baseline shift, resolved
    text::Decorations decorations;
    visualize::Paint fill;
    text::RunStroke stroke;
    std::uint64_t span_offset = 0;
    LinkAndHide marks;
    AbsLength half_leading;  // half the paragraph's leading, read only for a linked text
    bool overhang = true;    // whether punctuation at a line's end may hang into the margin
};
[[nodiscard]] TextFrameStyles read_text_frame_styles(const foundations::StyleChain& styles);

// The frame of the text: one glyph run per stretch of glyphs of one font, vertical offset
// and size, each glyph's advance changed by `ratio` of its slack (shrink below 0, stretch
// above) and, where it expands on justification, by `extra` more; decorations of the
// styles drawn along every run. `spans` maps the paragraph's bytes to their sources.
[[nodiscard]] Frame build_text_frame(const ShapingResult& shaped, const FontHost& fonts,
                                     std::span<const SpanEntry> spans, double ratio, AbsLength extra);

} // namespace tessary::layout::inline_
