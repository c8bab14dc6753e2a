// lr.cpp - scaled delimiters and mid delimiters.
//
// Neither layouter builds a frame: the body is laid out into a list of its own, its
// pieces are changed in place and then moved, unspaced, to the state's list, so that
// the enclosing row spaces them by their classes. The delimiters are the first and last
// pieces of the body apart from tags and placed content at its ends; they reach from
// the axis as far up and down as the furthest piece between them.
#include "tessary/layout/math/lr.hpp"

#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/shared.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <utility>
#include <vector>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace tmath = tessary::math;

namespace {

bool lr_passed_over(const MathPiece& piece) noexcept
{
    if (piece.is<TagPiece>())
        return true;
    const auto* frame = piece.as<FramePiece>();
    return frame != nullptr && frame->from_place;
}

bool lr_is_delimiter(const MathPiece& piece) noexcept
{
    if (!piece.is<GlyphPiece>() && !piece.is<FramePiece>())
        return false;
    const MathClass c = piece.math_class();
    return c == MathClass::Opening || c == MathClass::Closing || c == MathClass::Fence;
}

bool lr_is_default_size(const Rel& size) noexcept
{
    return size.rel.value == 1.0 && size.abs.abs.to_raw() == 0.0 && size.abs.em.get() == 0.0;
}

// The body whose delimiters are scaled: an equation looked through once, and a nested
// lr of the default size once.
const fnd::Content& lr_chosen_body(const fnd::Content& lr, const fnd::StyleChain& styles)
{
    const fnd::Content* body = &fnd::content_fields<tmath::LrElem>(lr).body;
    if (body->is(tmath::EquationElem::table))
        body = &fnd::content_fields<tmath::EquationElem>(*body).body;
    if (body->is(tmath::LrElem::table) && lr_is_default_size(tmath::get_lr_size(*body, styles)))
        body = &fnd::content_fields<tmath::LrElem>(*body).body;
    return *body;
}

struct LrStretch {
    AbsLength reference;
    double ratio = 1;
    AbsLength length;
};

void lr_stretch(MathLayoutState& state, MathPiece& piece, const LrStretch& how)
{
    const AbsLength shortfall = math_em_at(0.1, piece.font_size().value_or(AbsLength()));
    glyph_stretch_axis(state.engine, piece, StretchAxis::Vertical, true, how.reference, how.ratio, how.length,
                       shortfall);
}

} // namespace

diag::SourceResult<void> layout_mid(const fnd::Content& element, MathLayoutState& state,
                                    const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.mid", element.span().raw());
    auto pieces = layout_math_pieces(state, fnd::content_fields<tmath::MidElem>(element).body, styles);
    if (!pieces)
        return std::unexpected(std::move(pieces).error());
    for (MathPiece& piece : *pieces) {
        if (auto* glyph = piece.as<GlyphPiece>()) {
            glyph->mid_state = false;
            glyph->math_class = MathClass::Relation;
        }
        state.pieces.push_back(std::move(piece));
    }
    return {};
}

diag::SourceResult<void> layout_lr(const fnd::Content& element, MathLayoutState& state,
                                   const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.lr", element.span().raw());
    auto laid_out = layout_math_pieces(state, lr_chosen_body(element, styles), styles);
    if (!laid_out)
        return std::unexpected(std::move(laid_out).error());
    std::vector<MathPiece> pieces = std::move(*laid_out);

    std::size_t start = 0;
    while (start < pieces.size() && lr_passed_over(pieces[start]))
        ++start;
    std::size_t end = pieces.size();
    while (end > start && lr_passed_over(pieces[end - 1]))
        --end;

    AbsLength extent;
    for (std::size_t i = start; i < end; ++i) {
        const MathPieceFont at = math_piece_font(pieces[i], state, styles);
        const AbsLength axis = math_em_at(text::font_math_constants(at.font).axis_height, at.size);
        extent = abs_max(extent, abs_max(pieces[i].ascent() - axis, pieces[i].descent() + axis));
    }
    const Rel size = tmath::get_lr_size(element, styles);
    const LrStretch how{extent * 2.0, size.rel.value, text::resolve_length(size.abs, styles)};

    const std::size_t inner = end - start;
    if (inner == 1) {
        if (lr_is_delimiter(pieces[start]))
            lr_stretch(state, pieces[start], how);
    } else if (inner >= 2) {
        if (lr_is_delimiter(pieces[start])) {
            lr_stretch(state, pieces[start], how);
            pieces[start].set_class(MathClass::Opening);
        }
        if (lr_is_delimiter(pieces[end - 1])) {
            lr_stretch(state, pieces[end - 1], how);
            pieces[end - 1].set_class(MathClass::Closing);
        }
    }
    for (std::size_t i = start; i < end; ++i) {
        auto* glyph = pieces[i].as<GlyphPiece>();
        if (glyph == nullptr || glyph->mid_state != std::optional<bool>(false))
            continue;
        glyph->mid_state = true;
        lr_stretch(state, pieces[i], how);
    }

    const bool opening = inner > 0 && pieces[start].math_class() == MathClass::Opening;
    const bool closing = inner > 0 && pieces[end - 1].math_class() == MathClass::Closing;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto* spacing = pieces[i].as<SpacingPiece>();
        const bool dropped =
            spacing != nullptr && spacing->weak && ((i == start + 1 && opening) || (i + 2 == end && closing));
        if (!dropped)
            state.pieces.push_back(std::move(pieces[i]));
    }
    return {};
}

} // namespace tessary::layout::math
