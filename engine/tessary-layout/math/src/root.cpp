// root.cpp - radicals.
//
// Notes:
//   1. The radicand is laid out cramped in the root's own size; a radicand of several
//      lines is centred on the math axis, a single line keeps its baseline.
//   2. The sign grows to the radicand's height plus the gap and the rule; when the font's
//      sign comes out taller, the extra room is shared above and below the radicand.
//   3. An index whose width and kerns sum to less than nothing moves right over the sign
//      instead of growing the frame to the left.
//   4. Nothing is appended before every part is laid out; the timing scope is a guard.
#include "tessary/layout/math/root.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/layout/math/style.hpp"
#include "tessary/math/root_elem.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"
#include "tessary/visualize/shape.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace tmath = tessary::math;

namespace {

AbsLength root_ascent(const Frame& frame) { return frame.baseline().value_or(frame.size().y); }
AbsLength root_descent(const Frame& frame) { return frame.size().y - root_ascent(frame); }

// The index: the element's own, else a set rule's; none, and empty content (what `none`
// becomes), mean a square root.
std::optional<fnd::Content> root_index(const fnd::Content& root, const fnd::StyleChain& styles)
{
    static const std::uint8_t id = *tmath::RootElem::table.element_field_id("index");
    std::optional<fnd::Value> value = tmath::RootElem::table.fields[id].field_get_or_style(root, styles);
    if (!value || value->is(fnd::ValueKind::None))
        return std::nullopt;
    auto content = fnd::Cast<fnd::Content>::cast(std::move(*value));
    if (!content)
        return std::nullopt;
    if (content->is(fnd::SequenceElem::table) && fnd::sequence_children(*content).empty())
        return std::nullopt;
    return std::move(*content);
}

} // namespace

diag::SourceResult<void> layout_root(const fnd::Content& root, MathLayoutState& state, const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.root", root.span().raw());
    const auto& fields = fnd::content_fields<tmath::RootElem>(root);

    // The radicand, cramped (note 1).
    const fnd::Styles cramped = cramped_styles();
    const fnd::StyleChain radicand_styles = styles.chain(cramped);
    auto row = layout_math_run(state, fields.radicand, radicand_styles);
    if (!row)
        return std::unexpected(std::move(row).error());
    const bool multiline = std::any_of(row->pieces.begin(), row->pieces.end(),
                                       [](const MathPiece& p) { return p.is<LinebreakPiece>(); });
    MathPiece radicand_piece = layout_math_boxed(std::move(*row), radicand_styles);
    const MathPieceFont radicand_font = math_piece_font(radicand_piece, state, radicand_styles);
    Frame radicand = piece_into_frame(std::move(radicand_piece));
    if (multiline) {
        const double axis = text::font_math_constants(radicand_font.font).axis_height;
        radicand.set_baseline(radicand.size().y * 0.5 + math_em_at(axis, radicand_font.size));
    }

    // The sign, in the root's own styles.
    const fnd::Content sign_content = fnd::content_symbol(fnd::Str("\u221A")).spanned(root.span());
    auto sign_made = layout_math_piece(state, sign_content, styles);
    if (!sign_made)
        return std::unexpected(std::move(sign_made).error());
    MathPiece sign_piece = std::move(*sign_made);
    const MathPieceFont sign_font = math_piece_font(sign_piece, state, styles);
    const text::MathConstants& c = text::font_math_constants(sign_font.font);
    const AbsLength size = sign_font.size;
    const AbsLength thickness = math_em_at(c.radical_rule_thickness, size);
    const AbsLength extra_ascender = math_em_at(c.radical_extra_ascender, size);
    const AbsLength kern_before = math_em_at(c.radical_kern_before_degree, size);
    const AbsLength kern_after = math_em_at(c.radical_kern_after_degree, size);
    const double raise = std::isfinite(c.radical_degree_bottom_raise_percent) ? c.radical_degree_bottom_raise_percent
                                                                               : 0.0;
    AbsLength gap = math_em_at(get_equation_math_size(styles) == MathStyleSize::Display
                                ? c.radical_display_style_vertical_gap
                                : c.radical_vertical_gap,
                            size);

    // A sign that a show rule made into something else keeps its shape, and the rule
    // takes the text's paint.
    visualize::Paint paint = text::get_text_fill(styles);
    if (auto* glyph = sign_piece.as<GlyphPiece>()) {
        paint = glyph->run.fill;
        stretch_glyph(*glyph, state.engine, radicand.size().y + thickness + gap, AbsLength(), true);
    }
    const Frame sign = piece_into_frame(std::move(sign_piece));

    std::optional<Frame> index;
    if (const std::optional<fnd::Content> index_content = root_index(root, styles)) {
        const fnd::Styles tiny = math_size_styles(MathStyleSize::ScriptScript);
        auto piece = layout_math_piece(state, *index_content, styles.chain(tiny));
        if (!piece)
            return std::unexpected(std::move(piece).error());
        index = piece_into_frame(std::move(*piece));
    }

    // Vertical metrics (note 2), then the index in front (note 3).
    gap = abs_max(gap, (sign.size().y - thickness - radicand.size().y + gap) * 0.5);
    const AbsLength sqrt_ascent = root_ascent(radicand) + gap + thickness;
    const AbsLength descent = sign.size().y - sqrt_ascent;
    const AbsLength inner_ascent = sqrt_ascent + extra_ascender;
    AbsLength ascent = inner_ascent;
    AbsLength sqrt_offset, shift_up;
    if (index) {
        sqrt_offset = index->size().x + kern_before + kern_after;
        shift_up = raise * (inner_ascent - descent) + root_descent(*index);
        ascent = abs_max(ascent, shift_up + root_ascent(*index));
    }
    const AbsLength sqrt_x = abs_max(sqrt_offset, AbsLength());
    const AbsLength radicand_x = sqrt_x + sign.size().x;
    const AbsLength width = radicand_x + radicand.size().x;
    const AbsLength height = ascent + descent;
    const AbsLength radicand_y = ascent - root_ascent(radicand);

    const visualize::FixedStroke stroke{paint, thickness, visualize::LineCap::Butt, visualize::LineJoin::Miter,
                                        std::nullopt, 4.0};
    const visualize::Shape rule{visualize::LineGeometry{Point{radicand.size().x, AbsLength()}}, std::nullopt,
                                visualize::FillRule::NonZero, stroke, root.span()};

    Frame frame = frame_new({width, height});
    frame.set_baseline(ascent);
    if (index) {
        const AbsLength index_ascent = root_ascent(*index);
        frame_push_frame(frame, Point{kern_before - abs_min(sqrt_offset, AbsLength()), ascent - index_ascent - shift_up},
                         std::move(*index));
    }
    frame_push_frame(frame, Point{sqrt_x, radicand_y - gap - thickness}, sign);
    frame_push(frame, Point{radicand_x, radicand_y - gap + thickness * -0.5}, frame_item_of(rule));
    frame_push_frame(frame, Point{radicand_x, radicand_y}, std::move(radicand));

    state.pieces.emplace_back(new_frame_piece(styles, std::move(frame)));
    return {};
}

} // namespace tessary::layout::math
