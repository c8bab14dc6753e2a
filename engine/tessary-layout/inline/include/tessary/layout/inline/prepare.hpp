// prepare.hpp - InlineSetup: a collected paragraph made ready for line breaking, its
// bidirectional levels resolved, its text shaped into pieces, each byte mapped to its
// piece, and space put between CJK and Latin characters.
#pragma once

#include "tessary/diag/hinted_string.hpp"
#include "tessary/layout/inline/bidi.hpp"
#include "tessary/layout/inline/collect.hpp"
#include "tessary/layout/inline/paragraph_config.hpp"
#include "tessary/layout/inline/shaped_text.hpp"
#include "tessary/layout/inline/shaping.hpp"
#include "tessary/layout/inline/utf16_text.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tessary::layout::inline_ {

struct SetupPiece {
    std::size_t start = 0;  // bytes of the paragraph text
    std::size_t end = 0;
    InlinePiece piece;
};

// The hyphens that lines ending inside a word add (or repeat at the next line's start), as
// made for the settings of the text before them: the breaker tries many such lines.
struct HyphenShapes {
    struct Entry {
        foundations::StyleChain styles;
        text::FontVariant variant;
        Direction direction = Direction::Ltr;
        text::Lang lang = text::Lang::english;
        std::optional<text::Region> region;
        bool at_end = false;
        bool fallback = false;
        std::optional<ShapingResult> hyphen;  // at offset 0; none when no font has one
    };
    std::vector<Entry> entries;
};

// What each visible glyph of a text piece adds to the sums of a line measured without being
// built, each term as the line's own measure takes it (finite, in pt), kept side by side
// so that a line's glyphs are summed from a few bytes each. Without defaults: a piece's
// terms are allocated unset and each is written once.
struct GlyphTerm {
    double width, stretch, shrink;
    std::size_t cluster_start;
    std::size_t cluster_end;
    bool expands;  // a justification opportunity
};
struct PieceTerms {
    std::unique_ptr<GlyphTerm[]> glyphs;  // one per visible glyph
    std::size_t count = 0;
    bool text_order = true;  // no cluster starts before the one of the glyph before it
    bool one_font = true;    // all real glyphs of one font (see PieceCuts)
};

// What cutting a text piece inside its words asks of it: whether plan_unsafe_join may shape
// its words apart at all (left-to-right text whose styles shape alike in parts), and whether
// its visible glyphs are all real glyphs of one font (then so is every stretch of them).
struct PieceCuts {
    bool alike = false;
    bool one_font = false;
};

// Borrows the text, the configuration and the fonts, which outlive it.
struct InlineSetup {
    std::vector<SetupPiece> pieces;  // in text order, their ranges contiguous from 0
    std::vector<std::uint32_t> piece_at_byte;  // one per byte: the index of its piece
    std::vector<SpanEntry> spans;
    std::optional<BidiInfo> bidi;  // none for a paragraph with nothing to reorder
    std::string_view text;
    // The text as the Unicode library walks it, made once for the bidi levels and the break
    // opportunities.
    Utf16Text units{std::string_view()};
    const ParagraphConfig* config = nullptr;
    const FontHost* fonts = nullptr;  // what reshaping and hyphens take fonts from
    // Parts of words shaped for the lines tried so far; a setup is broken into lines on
    // one thread at a time.
    mutable FragmentShapes fragments;
    mutable HyphenShapes hyphens;
    // Per piece, what cutting a text piece inside its words asks of it, found when a line
    // is first measured so.
    mutable std::vector<std::optional<PieceCuts>> cutting;
    // Per piece, the terms of its glyphs, found when a line of it is first measured.
    mutable std::vector<std::optional<PieceTerms>> terms;
};

// The collected paragraph prepared; `collected` gives up its segments and spans, its text
// is borrowed. A failure of the bidirectional resolution is an internal error.
[[nodiscard]] std::expected<InlineSetup, diag::HintedString> prepare(const FontHost& fonts,
                                                                     const ParagraphConfig& config,
                                                                     CollectedParagraph& collected);

} // namespace tessary::layout::inline_
