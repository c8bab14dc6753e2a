// accent.cpp - top and bottom accents.
//
// A top accent's glyph is drawn for a letter of the font's accent base height: over such
// a letter or a lower one it keeps the place it was designed at, over a taller base it
// rises by the excess. Over a base taller than the flattened accent base height the
// accent takes its flattened form ("flac"); the base of a top accent is shaped with the
// dotless forms ("dtls") unless `dotless` is off. Bases are laid out cramped.
#include "tessary/layout/math/accent.hpp"

#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/shared.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/math/accent_elem.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <unicode/uchar.h>

#include <cmath>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace tmath = tessary::math;

namespace {

// The width a base offers: a glyph's or frame's, the amount of spacing and spaces.
AbsLength accent_base_width(const MathPiece& piece) noexcept
{
    return piece.width();
}

} // namespace

bool accent_is_bottom(char32_t accent) noexcept
{
    return u_getCombiningClass(static_cast<UChar32>(accent)) == 220;
}

diag::SourceResult<void> layout_accent(const fnd::Content& element, MathLayoutState& state,
                                       const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.accent", element.span().raw());
    const auto& fields = fnd::content_fields<tmath::AccentElem>(element);
    const char32_t accent = fields.accent.character;
    const bool top = !accent_is_bottom(accent);

    const fnd::StyleChain dotless_chain =
        top && tmath::get_accent_dotless(element, styles) ? styles.chain(dotless_styles()) : styles;
    const fnd::StyleChain base_styles = dotless_chain.chain(cramped_styles());
    auto base = layout_math_piece(state, fields.base, base_styles);
    if (!base)
        return std::unexpected(std::move(base).error());
    const MathPiece& b = *base;
    const MathPieceFont at = math_piece_font(b, state, base_styles);
    const text::MathConstants& constants = text::font_math_constants(at.font);
    const MathPieceLook look = math_piece_look(b);

    const bool flattened = top && b.ascent().to_raw() > math_em_at(constants.flattened_accent_base_height, at.size).to_raw();
    const fnd::StyleChain accent_styles = flattened ? styles.chain(flattened_accent_styles()) : styles;
    auto made = layout_math_piece(state, math_char_content(accent, element.span()), accent_styles);
    if (!made)
        return std::unexpected(std::move(made).error());
    MathPiece a = std::move(*made);

    const Rel size = tmath::get_accent_size(element, styles);
    if (auto* glyph = a.as<GlyphPiece>()) {
        const double ratio = std::isnan(size.rel.value) ? 0.0 : size.rel.value;
        const AbsLength target = text::resolve_length(size.abs, styles) + math_em_at(ratio, accent_base_width(b));
        stretch_glyph(*glyph, state.engine, target, math_em_at(0.5, at.size), false);
    }
    const AbsLength attach = math_piece_look(a).top_accent_attach;
    Frame accent_frame = piece_into_frame(std::move(a));
    const AbsLength accent_ascent = accent_frame.baseline().value_or(accent_frame.size().y);
    const AbsLength accent_descent = accent_frame.size().y - accent_ascent;

    AbsLength gap;
    Point accent_at;
    AbsLength base_y;
    if (top) {
        const AbsLength h = math_em_at(constants.accent_base_height, at.size);
        gap = AbsLength() - accent_descent - (b.ascent().to_raw() < h.to_raw() ? b.ascent() : h);
        accent_at = Point{look.top_accent_attach - attach, AbsLength()};
        base_y = accent_frame.size().y + gap;
    } else {
        gap = AbsLength() - accent_ascent;
        accent_at = Point{look.bottom_accent_attach - attach, b.height() + gap};
    }

    MathPiece base_piece = std::move(*base);
    AbsLength base_ascent, base_descent;
    if (const auto* frame = base_piece.as<FramePiece>()) {
        base_ascent = frame->base_ascent;
        base_descent = frame->base_descent;
    } else if (base_piece.is<GlyphPiece>()) {
        base_ascent = base_piece.ascent();
        base_descent = base_piece.descent();
    }
    const AbsLength width = accent_base_width(base_piece);
    const AbsLength base_height = base_piece.height();
    const AbsLength base_top_ascent = base_piece.ascent();

    Frame frame = frame_new({width, accent_frame.size().y + gap + base_height});
    frame.set_baseline(base_y + base_top_ascent);
    frame_push_frame(frame, accent_at, std::move(accent_frame));
    frame_push_frame(frame, Point{AbsLength(), base_y}, piece_into_frame(std::move(base_piece)));

    FramePiece piece = new_frame_piece(styles, std::move(frame));
    math_piece_look_apply(piece, look);
    piece.base_ascent = base_ascent;
    piece.base_descent = base_descent;
    state.pieces.emplace_back(std::move(piece));
    return {};
}

} // namespace tessary::layout::math
