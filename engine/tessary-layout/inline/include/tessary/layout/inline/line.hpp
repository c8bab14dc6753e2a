// line.hpp - ParagraphLine: the pieces of a paragraph that one line holds, in visual
// order, with text cut and reshaped at the line's ends, hyphens repeated or added, weak
// spacing dropped at both ends, CJK punctuation compressed at the edges, and its width.
//
// A line borrows the prepared pieces it does not change; what it changes it owns (a text
// run's copy still shares its glyphs until one of them changes). Building a line never
// fails and never changes the prepared paragraph.
#pragma once

#include "tessary/layout/inline/break_opportunities.hpp"
#include "tessary/layout/inline/inline_piece.hpp"
#include "tessary/layout/inline/prepare.hpp"
#include "tessary/layout/inline/shaped_text.hpp"
#include "tessary/geometry/length.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tessary::layout::inline_ {

// What ends a line: a hyphen (at a hyphenation point or a soft hyphen), a hyphen-minus,
// an en or em dash, or nothing of the sort.
enum class LineEndDash : std::uint8_t { SoftHyphen, HardHyphen, OtherDash, None };

// The order keys of the hyphens a line adds: before everything, and after everything.
inline constexpr std::uint64_t repeated_hyphen_key = 0;
inline constexpr std::uint64_t end_hyphen_key = std::numeric_limits<std::uint64_t>::max();

class LineEntry {
public:
    // `order_key` is 1 + the piece's index in the prepared paragraph, or a hyphen's key.
    [[nodiscard]] static LineEntry borrowed(std::uint64_t order_key, const InlinePiece& piece)
    {
        return LineEntry(order_key, &piece, nullptr);
    }
    [[nodiscard]] static LineEntry owned(std::uint64_t order_key, InlinePiece piece)
    {
        return LineEntry(order_key, nullptr, std::make_unique<InlinePiece>(std::move(piece)));
    }

    [[nodiscard]] std::uint64_t order_key() const noexcept { return m_order_key; }
    [[nodiscard]] const InlinePiece& piece() const noexcept { return m_owned ? *m_owned : *m_borrowed; }
    [[nodiscard]] bool is_owned() const noexcept { return m_owned != nullptr; }
    // The text run, owned first when it is borrowed; none for another kind of piece.
    [[nodiscard]] ShapingResult* own_text();

private:
    LineEntry(std::uint64_t key, const InlinePiece* borrowed, std::unique_ptr<InlinePiece> owned)
        : m_order_key(key), m_borrowed(borrowed), m_owned(std::move(owned))
    {
    }

    std::uint64_t m_order_key = 0;
    const InlinePiece* m_borrowed = nullptr;  // into the prepared paragraph
    std::unique_ptr<InlinePiece> m_owned;
};

// How far a line's glyphs can stretch and shrink, and its justification opportunities.
struct LineSlack {
    AbsLength stretch;
    AbsLength shrink;
    std::size_t justifiable = 0;
};

struct ParagraphLine {
    std::vector<LineEntry> entries;  // in visual order, left to right
    // Summed once the entries are final, in the walk that sums the width.
    AbsLength natural_width;
    LineSlack slack;
    bool justified = false;
    LineEndDash end_dash = LineEndDash::None;
};

// The line of bytes [start, end) of the paragraph text (character boundaries, start <=
// end), ended by `end` (kind Plain, Required or Hyphenation), after `before` (none for a
// first line).
[[nodiscard]] ParagraphLine build_line(const InlineSetup& setup, std::size_t start, std::size_t end,
                                       BreakOpportunity ending, const ParagraphLine* before);

// The number of justification opportunities of the line's text.
[[nodiscard]] std::size_t justifiable_glyph_count(const ParagraphLine& line);

// The natural width of the entries, and how far their glyphs can stretch and shrink. A
// product that is not finite counts as 0; a NaN sum is 0.
[[nodiscard]] AbsLength line_items_width(std::span<const LineEntry> entries);
[[nodiscard]] AbsLength line_items_stretchability(std::span<const LineEntry> entries);
[[nodiscard]] AbsLength line_items_shrinkability(std::span<const LineEntry> entries);

// How far the line's glyphs can stretch and shrink, and its justification opportunities,
// in one walk: as line_items_stretchability, line_items_shrinkability and
// justifiable_glyph_count give them, to the last bit.
[[nodiscard]] LineSlack line_slack(const ParagraphLine& line);

// What rating a line takes of it: its natural width and slack, whether it is justified
// and the dash it ends with.
struct LineMeasure {
    AbsLength natural_width;
    LineSlack slack;
    bool justified = false;
    LineEndDash end_dash = LineEndDash::None;
};
[[nodiscard]] LineMeasure measure_line(const ParagraphLine& line);

// Sums over glyphs as the line measures take them, each glyph's term finite.
struct GlyphSums {
    double width = 0, stretch = 0, shrink = 0;  // pt
    std::size_t justifiable = 0;
};

// What measuring a line finds of its start alone, and the running sums of the lines the
// total-fit breaker tries from that start over the glyphs of the start's text piece: a
// longer line from that start adds only its new glyphs.
struct SliceCursor {
    std::size_t start = SIZE_MAX;  // none yet
    bool measurable = false;       // whether a line from the start may be measured
    std::size_t piece = 0;         // the start's text piece
    GlyphSums lead;                // the sums of the spacing and tags before it
    bool has_lead = false;         // whether those are other than zeros
    // Whether the first character is one that compress_line_start compresses (then a line
    // with visible text is built).
    bool opening_edge = false;
    std::size_t cut_start = 0;
    char32_t first_char = 0;
    GlyphCut left;  // the cut at the start, when the line starts inside the piece
    // Where that cut is unsafe: the first word start after it at a safe cut, and the shape
    // of the bytes between (none where plan_unsafe_join would give up on it).
    std::optional<std::size_t> middle_start;
    GlyphCut from;
    const ShapingResult* before = nullptr;
    // The sums: glyphs [first, next) of the piece's visible glyphs, after those of
    // `before_summed`, from the piece's terms.
    const PieceTerms* terms = nullptr;
    const PositionedGlyph* glyphs = nullptr;  // the piece's visible ones, with `terms`
    bool summing = false;
    std::size_t first = 0;
    std::size_t next = 0;
    const ShapingResult* before_summed = nullptr;
    GlyphSums sums;
};

// What measuring a line finds of its end alone, for every start it is tried from; the cut
// and the hyphen found for a piece stay for the ends after it (they depend on the piece and
// the cut's offset alone).
struct SliceEnd {
    std::size_t end = SIZE_MAX;  // none yet
    BreakKind kind = BreakKind::Plain;
    bool measurable = false;  // false: the line ends in a hyphen-minus
    bool justified = false;
    LineEndDash end_dash = LineEndDash::None;
    // Where a forced break's newline and trailing white space are trimmed, as far back as
    // the text goes (a line trims no further than its start), and the last visible
    // character before that.
    std::size_t content_end = 0;
    std::size_t visible_end = 0;
    std::optional<char32_t> final_char;
    bool closing_edge = false;  // whether compress_line_end compresses that one
    // The cut at the end within the last piece asked, and where it is unsafe, the last word
    // start before it at a safe cut and the shape of the bytes between.
    std::size_t cut_piece = SIZE_MAX;
    const PieceTerms* cut_terms = nullptr;  // that piece's
    std::size_t cut_end = 0;
    bool cut_on_boundary = false;  // of a character
    GlyphCut right;
    std::optional<std::size_t> middle_end;
    GlyphCut to;
    const ShapingResult* after = nullptr;
    // How the end lies in the text piece asked last, as a line that starts in that piece and
    // ends in it asks (at no closing edge, of a break other than a forced one that trims the
    // line, and with no other piece after it on the line): not so, with a safe cut (the
    // piece's end among them), or with an unsafe one on a boundary and the word before it
    // shaped apart (`after`).
    enum class Inside : std::uint8_t { No, SafeCut, WordAfter };
    std::size_t inside_piece = SIZE_MAX;
    Inside inside = Inside::No;
    // The hyphen a soft-hyphen end adds, for the text piece asked last: none (no font has
    // one), one without glyphs, or its glyphs' sums and whether its last glyph takes one of
    // the line's justification opportunities away.
    enum class Hyphen : std::uint8_t { None, Empty, Glyphs, TakesOpportunity };
    std::size_t hyphen_piece = SIZE_MAX;
    Hyphen hyphen = Hyphen::None;
    GlyphSums hyphen_sums;
};

// What build_line and measure_line give for the line [start, end) ended by `ending`, after a
// line that ended with `before_dash`, without building the line: when it holds slices of
// left-to-right text pieces of a paragraph without bidirectional runs, with nothing but tags
// and spacing (neither weak nor negative) between and before them, the first cut at the
// line's start and the last at its end where the shaper may cut or, at an unsafe cut, with
// the words there shaped apart as building would (see plan_unsafe_join), with nothing at its
// edges that building would change (CJK marks, tracking, a repeated hyphen) and not ending in
// a hyphen-minus (the next line would need it built). None otherwise: then build it. The
// cursor is the start's, `at_end` the end's.
[[nodiscard]] std::optional<LineMeasure> measure_slice_line(const InlineSetup& setup, std::size_t start,
                                                           std::size_t end, BreakOpportunity ending,
                                                           LineEndDash before_dash, SliceCursor& cursor,
                                                           SliceEnd& at_end);

// What the checks of measure_slice_line that depend on the paragraph alone find: whether
// any of its lines may be measured so.
[[nodiscard]] bool may_measure_slices(const InlineSetup& setup) noexcept;

// measure_slice_line for a paragraph that may_measure_slices, after a line that does not end
// in a hyphen-minus: for a breaker that asks those once per paragraph and per start.
[[nodiscard]] std::optional<LineMeasure> measure_paragraph_slice(const InlineSetup& setup, std::size_t start,
                                                                std::size_t end, BreakOpportunity ending,
                                                                SliceCursor& cursor, SliceEnd& at_end);

// Whether build_line makes the line [start, end) of a paragraph that may_measure_slices,
// ended by a plain break or a hyphenation opportunity after a line that does not end in a
// hyphen-minus and cut where the shaper may cut at both ends, of the visible glyphs of one
// text piece whose clusters start in its bytes, or of fewer of them (those hidden at its
// end), and of nothing else but the hyphen a hyphenation end adds (end_hyphen_sums), none of
// them changed: its bytes lie in one left-to-right text piece with no piece without bytes
// after them, it does not start the paragraph, and its first character, the last one before
// `visible_end` (its end with trailing white space trimmed, after its start) and the last
// one of all are ASCII, so that neither edge is compressed and a plain end adds no hyphen.
[[nodiscard]] bool slice_of_piece_glyphs(const InlineSetup& setup, std::size_t start, std::size_t end,
                                         std::size_t visible_end) noexcept;

// What the hyphen that build_line adds at a hyphenation end after a slice of the text piece
// adds to the line's sums: nothing where no font has a hyphen or it has no glyphs.
[[nodiscard]] GlyphSums end_hyphen_sums(const InlineSetup& setup, std::size_t piece);

namespace detail {
// is_white_space for a character from U+0080 on, from the Unicode library.
[[nodiscard]] bool is_white_space_beyond_ascii(char32_t c) noexcept;
} // namespace detail

// Whether the character is white space (Unicode's White_Space), the ASCII ones found without
// a lookup: what lines trim at their ends.
[[nodiscard]] inline bool is_white_space(char32_t c) noexcept
{
    // Of the ASCII characters only the space and tab to carriage return are.
    if (c < 0x80)
        return c == U' ' || (c >= U'\t' && c <= U'\r');
    return detail::is_white_space_beyond_ascii(c);
}

// Whether the character counts as Chinese or Japanese for spacing and compression: Han,
// Hiragana, Katakana, and the prolonged sound mark.
[[nodiscard]] bool is_cj_glyph(const PositionedGlyph& glyph) noexcept;

} // namespace tessary::layout::inline_
