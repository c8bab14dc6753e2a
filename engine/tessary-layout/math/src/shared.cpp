// shared.cpp - helpers of the math element layouters.
#include "tessary/layout/math/shared.hpp"

#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/utils/utf8_encode.hpp"
#include "tessary/visualize/shape.hpp"

#include <string>

namespace tessary::layout::math {

namespace fnd = foundations;

// Moves the held pieces to the end of the state's list in their order. Clearing afterwards means a
// second commit adds nothing.
void PendingPieces::commit()
{
    for (MathPiece& piece : m_pieces)
        m_state.pieces.push_back(std::move(piece));
    m_pieces.clear();
}

// An error and an empty optional are separate outcomes, both handed on from new_glyph_fragment, so
// callers have to check for each.
diag::SourceResult<std::optional<GlyphPiece>> glyph_piece_for_char(MathLayoutState& state,
                                                                   const fnd::StyleChain& styles, char32_t c,
                                                                   syntax::Span span)
{
    std::string text;
    utils::append_utf8(text, c);
    return new_glyph_fragment(state.engine, text, span, styles);
}

fnd::Content math_char_content(char32_t c, syntax::Span span)
{
    std::string text;
    utils::append_utf8(text, c);
    fnd::Content content = fnd::content_symbol(fnd::Str(std::move(text)));
    content.set_span(span);
    return content;
}

MathPieceLook math_piece_look(const MathPiece& piece) noexcept
{
    MathPieceLook look{piece.math_class(), piece.italics_correction(), piece.top_accent_attach(),
                       piece.bottom_accent_attach(), piece.is_text_like()};
    // Spacing is given its middle as the attachment point for accents: a gap 8 wide attaches at 4.
    if (piece.is<SpacingPiece>() || piece.is<SpacePiece>())
        look.top_accent_attach = look.bottom_accent_attach = piece.width() * 0.5;
    return look;
}

// Carries a look over to the frame that replaces the piece. The look has to be taken before that
// piece is moved from.
void math_piece_look_apply(FramePiece& piece, const MathPieceLook& look) noexcept
{
    piece.math_class = look.math_class;
    piece.italics_correction = look.italics_correction;
    piece.top_accent_attach = look.top_accent_attach;
    piece.bottom_accent_attach = look.bottom_accent_attach;
    piece.textual = look.textual;
}

// The end point is relative to the position at which the item is pushed into a frame; the line is
// stroked and has no fill.
FrameItem math_line_item(Point to, const visualize::FixedStroke& stroke, syntax::Span span)
{
    return frame_item_of(visualize::Shape{visualize::LineGeometry{to}, std::nullopt, visualize::FillRule::NonZero,
                                          stroke, span});
}

} // namespace tessary::layout::math
