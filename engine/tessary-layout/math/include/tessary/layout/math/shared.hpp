// shared.hpp - what the layouters of math elements share: the pieces of an element held
// back until the whole element is laid out, the glyph piece of one character, the look a
// piece hands on to the frame that stands in for it, and the rules that matrices, bars
// and cancel lines draw.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/math/fragment.hpp"
#include "tessary/layout/math/run.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/visualize/fixed_stroke.hpp"

#include <optional>
#include <vector>

namespace tessary::layout::math {

struct MathLayoutState;

// The pieces an element lays out, kept apart from the state's list until `commit`: an
// error on any path returns before it, and the pieces are dropped with the guard.
class PendingPieces {
public:
    explicit PendingPieces(MathLayoutState& state) noexcept : m_state(state) {}
    PendingPieces(const PendingPieces&) = delete;
    PendingPieces& operator=(const PendingPieces&) = delete;

    void push(MathPiece piece) { m_pieces.push_back(std::move(piece)); }
    // Appends the pieces, in order, to the state's list.
    void commit();

private:
    MathLayoutState& m_state;
    std::vector<MathPiece> m_pieces;
};

// The glyph piece of one character in the styles; none when no font has a glyph for it.
[[nodiscard]] diag::SourceResult<std::optional<GlyphPiece>>
glyph_piece_for_char(MathLayoutState& state, const foundations::StyleChain& styles, char32_t c, syntax::Span span);

// Symbol content of one character, at the span.
[[nodiscard]] foundations::Content math_char_content(char32_t c, syntax::Span span);

// What a piece that stands in for its body takes over from it: the class, the italics
// correction, the accent attachments (the middle of spacing and spaces, 0 for the kinds
// without width) and the text-likeness.
struct MathPieceLook {
    MathClass math_class = MathClass::Normal;
    AbsLength italics_correction;
    AbsLength top_accent_attach;
    AbsLength bottom_accent_attach;
    bool textual = false;
};
[[nodiscard]] MathPieceLook math_piece_look(const MathPiece& piece) noexcept;
void math_piece_look_apply(FramePiece& piece, const MathPieceLook& look) noexcept;

// A straight line from the item's position to `to`, stroked, without fill.
[[nodiscard]] FrameItem math_line_item(Point to, const visualize::FixedStroke& stroke, syntax::Span span);

} // namespace tessary::layout::math
