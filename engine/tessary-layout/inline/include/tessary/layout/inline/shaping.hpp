// shaping.hpp - text shaped into positioned glyphs: fonts chosen from the text's families
// and the font book's fallback, glyphs from the OpenType shaper, then word spacing,
// tracking and the width of no-break spaces.
//
// Glyph metrics are in em of the glyph's draw size; glyphs are stored in visual order
// (for right-to-left text the highest cluster first). Cluster ranges are byte offsets
// into the paragraph text.
#pragma once

#include "tessary/foundations/style_chain.hpp"
#include "tessary/layout/direction.hpp"
#include "tessary/model/justification_limits.hpp"
#include "tessary/text/font.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text/font_variant.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tessary::layout::inline_ {

struct BidiInfo;

// Where shaping gets its fonts: the book to choose faces from and the loaded faces.
class FontHost {
public:
    virtual ~FontHost() = default;
    [[nodiscard]] virtual const text::FontIndex& font_book() const = 0;
    // None when the face cannot be loaded.
    [[nodiscard]] virtual std::optional<text::Font> font(text::FontId id) const = 0;
};

struct GlyphSlack {
    double stretch_left = 0, stretch_right = 0;
    double shrink_left = 0, shrink_right = 0;
};

struct PositionedGlyph {
    text::Font font;
    double advance = 0;   // em
    double offset_x = 0;  // em
    double offset_y = 0;  // em, upwards
    double draw_size = 0; // pt
    GlyphSlack slack;
    std::size_t cluster_start = 0;
    std::size_t cluster_end = 0;
    char32_t first_char = 0;
    std::uint16_t glyph_index = 0;  // 0: the font's missing-glyph box
    bool break_safe_before = true;
    bool expands_on_justify = false;
    std::uint8_t char_script = 0;  // the Unicode Script of first_char
};

struct ShapingResult {
    std::size_t start_offset = 0;
    std::string_view text;  // a slice of the paragraph text
    Direction direction = Direction::Ltr;
    text::Lang lang = text::Lang::english;
    std::optional<text::Region> region;
    foundations::StyleChain styles;
    text::FontVariant font_variant;
    std::vector<PositionedGlyph> glyphs;
};

// The glyphs of `text` (at `start_offset` of the paragraph) under `styles`, in the
// horizontal `direction`, each with the slack that the paragraph's justification limits
// give it; adjacent CJK punctuation is compressed.
[[nodiscard]] ShapingResult shape_text_piece(const FontHost& fonts, std::string_view text, std::size_t start_offset,
                                             const foundations::StyleChain& styles, Direction direction,
                                             const model::JustificationLimits& limits);

// The bytes [start, end) of the paragraph text cut where the embedding level changes
// and, unless the styles set a script, where the Unicode script changes (characters of
// the Common, Inherited and Unknown scripts join the piece they stand in), each piece
// shaped, in text order. Odd levels shape right to left. `bidi` none: every level is
// that of `base`.
struct ShapedPiece {
    std::size_t start = 0;
    std::size_t end = 0;
    ShapingResult shaped;
};
[[nodiscard]] std::vector<ShapedPiece> shape_paragraph_span(const FontHost& fonts, std::string_view paragraph,
                                                            const BidiInfo* bidi, Direction base, std::size_t start,
                                                            std::size_t end, const foundations::StyleChain& styles,
                                                            const model::JustificationLimits& limits);

// The CJK conventions of punctuation width, by language and region.
enum class CjkPunctuation : std::uint8_t { Default, Japanese, TraditionalChinese };
[[nodiscard]] CjkPunctuation cjk_punctuation_for(const text::Lang& lang, const std::optional<text::Region>& region);

} // namespace tessary::layout::inline_
