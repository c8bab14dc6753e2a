// frac.cpp - fractions and binomials.
//
// Notes:
//   1. Every constant comes from the equation's current font, resolved against the
//      fraction's styles (so in script sizes it shrinks with them); display size picks the
//      display shifts and gaps.
//   2. The stacked box is 0.1 em wider than its rule on each side; the rule is as wide as
//      the wider part, and both parts are centred over it.
//   3. Stretched delimiters (a binomial's parentheses, the skewed slash) may fall 0.1 em
//      short of their target and sit centred on the axis of their own font.
//   4. A layouter appends nothing before all its parts are laid out; the timing scope is
//      a guard, so an error leaves the state as it was.
#include "tessary/layout/math/frac.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/layout/math/style.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"
#include "tessary/visualize/shape.hpp"

#include <utility>
#include <vector>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace tmath = tessary::math;

namespace {

// The side margin of a stacked box and the short fall of its stretched delimiters.
constexpr double frac_margin_em = 0.1;
constexpr double frac_short_fall_em = 0.1;

AbsLength frac_em(double em, const fnd::StyleChain& styles) { return text::resolve_em(Em(em), styles); }

// A frame without a baseline counts as all ascent: its descent is then zero, as if it stood on the
// baseline.
AbsLength frac_ascent(const Frame& frame) { return frame.baseline().value_or(frame.size().y); }
AbsLength frac_descent(const Frame& frame) { return frame.size().y - frac_ascent(frame); }

fnd::Content frac_symbol(std::string_view text, syntax::Span span)
{
    return fnd::content_symbol(fnd::Str(std::string(text))).spanned(span);
}

// Lays out one part and flattens it to a frame, since the callers need its size and baseline
// before they can place it.
diag::SourceResult<Frame> frac_layout_frame(MathLayoutState& state, const fnd::Content& content,
                                            const fnd::StyleChain& styles)
{
    auto piece = layout_math_piece(state, content, styles);
    if (!piece)
        return std::unexpected(std::move(piece).error());
    return piece_into_frame(std::move(*piece));
}

// A delimiter glyph stretched vertically to `target` (none: kept at its size) and
// centred on the axis.
diag::SourceResult<MathPiece> frac_delimiter(MathLayoutState& state, std::string_view text, syntax::Span span,
                                             const fnd::StyleChain& styles, std::optional<AbsLength> target)
{
    auto piece = layout_math_piece(state, frac_symbol(text, span), styles);
    if (!piece)
        return std::unexpected(std::move(piece).error());
    // Only a glyph piece can be stretched and centred; anything else is passed on as laid out.
    // Centring follows stretching because it has to work on the glyph's final extent.
    if (auto* glyph = piece->as<GlyphPiece>()) {
        if (target)
            stretch_glyph(*glyph, state.engine, *target, frac_em(frac_short_fall_em, styles), true);
        center_glyph_on_axis(*glyph);
    }
    return std::move(*piece);
}

// The lower entries of a binomial as one row, a comma between each two.
fnd::Content frac_join_with_commas(std::span<const fnd::Content> items, syntax::Span span)
{
    std::vector<fnd::Content> joined;
    for (const fnd::Content& item : items) {
        // The comma goes before each item but the first, so a, b, c gives the row a , b , c and a
        // single item gets no comma.
        if (!joined.empty())
            joined.push_back(frac_symbol(",", span));
        joined.push_back(item);
    }
    return fnd::content_sequence(std::move(joined));
}

// Sets the numerator at the upper left and the denominator at the lower right, with a stretched
// slash across the gap between them. The result is pushed as a single frame piece.
diag::SourceResult<void> frac_skewed(MathLayoutState& state, const fnd::StyleChain& styles, const fnd::Content& num,
                                     const fnd::Content& denom, syntax::Span span)
{
    const text::MathConstants& c = text::font_math_constants(state.current_font());
    // The gaps and the axis height are resolved against the fraction's own styles, not the smaller
    // ones its parts are laid out with.
    const AbsLength v = frac_em(c.skewed_fraction_vertical_gap, styles);
    const AbsLength h = frac_em(c.skewed_fraction_horizontal_gap, styles);
    const AbsLength a = frac_em(c.axis_height, styles);
    const fnd::Styles num_extra = smaller_size_styles(styles);
    const fnd::Styles denom_extra = smaller_size_cramped_styles(styles);
    auto n = frac_layout_frame(state, num, styles.chain(num_extra));
    if (!n)
        return std::unexpected(std::move(n).error());
    auto d = frac_layout_frame(state, denom, styles.chain(denom_extra));
    if (!d)
        return std::unexpected(std::move(d).error());
    // The slash should span both parts and the vertical gap: heights 8 and 8 with a gap of 2 give
    // a target of 18.
    const AbsLength target = n->size().y + d->size().y + v;
    auto slash_piece = frac_delimiter(state, "\u2044", span, styles, target);
    if (!slash_piece)
        return std::unexpected(std::move(slash_piece).error());
    const Frame slash = piece_into_frame(std::move(*slash_piece));

    // A slash taller than both parts centres them; one that would start left of the box
    // moves everything right.
    const AbsLength overshoot = abs_max(AbsLength(), slash.size().y - target);
    const AbsLength box_height = abs_max(target, slash.size().y);
    // Puts the middle of the slash over the middle of the horizontal gap. With a numerator 10
    // wide, a gap of 4 and a slash 6 wide, it starts at 10 + 2 - 3 = 9.
    const AbsLength slash_x = n->size().x + h * 0.5 - slash.size().x * 0.5;
    // Nonzero only when the slash would start at a negative x. With a numerator 1 wide, a gap of 4
    // and a slash 10 wide, slash_x is 1 + 2 - 5 = -2, so everything moves right by 2 and the slash
    // starts at 0.
    const AbsLength dx = abs_max(AbsLength(), AbsLength() - slash_x);
    // Half of the excess goes above the parts and half below. For a target of 18 and a slash 22
    // high, the parts start 2 down and end 2 above the bottom.
    const AbsLength dy = overshoot * 0.5;
    // The slash can also reach past the denominator on the right, so the wider of the two extents
    // counts, plus the shift.
    const AbsLength box_width = abs_max(n->size().x + h + d->size().x, slash_x + slash.size().x) + dx;

    Frame frame = frame_new({box_width, box_height});
    // The axis lies a above the baseline, so a baseline a below the middle of the box puts that
    // middle on the axis.
    frame.set_baseline(box_height * 0.5 + a);
    // The numerator's size is copied first because its frame is moved away before the
    // denominator's position is worked out.
    const AbsLength num_width = n->size().x;
    const AbsLength num_height = n->size().y;
    frame_push_frame(frame, Point{dx, dy}, std::move(*n));
    frame_push_frame(frame, Point{num_width + h + dx, num_height + dy + v}, std::move(*d));
    // The slash is centred on the box height, so one that fell short of the target leaves equal
    // space above and below.
    frame_push_frame(frame, Point{slash_x + dx, box_height * 0.5 - slash.size().y * 0.5}, slash);
    state.pieces.emplace_back(new_frame_piece(styles, std::move(frame)));
    return {};
}

// A side of a horizontal fraction, in its grouping parentheses when they were dropped.
fnd::Content frac_horizontal_side(const fnd::Content& side, bool deparenthesized, syntax::Span span)
{
    if (!deparenthesized)
        return side;
    fnd::Content body = fnd::content_sequence({frac_symbol("(", span), side, frac_symbol(")", span)});
    return fnd::content_new<tmath::LrElem>({.body = std::move(body)}).spanned(span);
}

// Sets both sides and the slash in one row. The sides keep the fraction's own styles, with no
// smaller size, and the slash is only centred on the axis, not stretched.
diag::SourceResult<void> frac_horizontal(MathLayoutState& state, const fnd::StyleChain& styles,
                                         const tmath::FracElem::Fields& fields, syntax::Span span)
{
    auto num = layout_math_piece(state, frac_horizontal_side(fields.num, fields.num_deparenthesized, span), styles);
    if (!num)
        return std::unexpected(std::move(num).error());
    auto slash = frac_delimiter(state, "/", span, styles, std::nullopt);
    if (!slash)
        return std::unexpected(std::move(slash).error());
    auto denom =
        layout_math_piece(state, frac_horizontal_side(fields.denom, fields.denom_deparenthesized, span), styles);
    if (!denom)
        return std::unexpected(std::move(denom).error());
    // Three pieces of the row, spaced by their classes like any others.
    state.pieces.push_back(std::move(*num));
    state.pieces.push_back(std::move(*slash));
    state.pieces.push_back(std::move(*denom));
    return {};
}

} // namespace

// Shared by vertical fractions and binomials, which differ only at the end: a fraction draws the
// rule, a binomial adds parentheses. The rule's thickness takes part in the heights and the
// baseline in both cases, so a binomial keeps an empty strip where the rule would be.
diag::SourceResult<void> layout_frac_like(MathLayoutState& state, const fnd::StyleChain& styles,
                                          const fnd::Content& num, std::span<const fnd::Content> denoms, bool binom,
                                          syntax::Span span)
{
    const text::MathConstants& c = text::font_math_constants(state.current_font());
    const bool display = get_equation_math_size(styles) == MathStyleSize::Display;
    const AbsLength a = frac_em(c.axis_height, styles);
    const AbsLength t = frac_em(c.fraction_rule_thickness, styles);
    const AbsLength u = frac_em(display ? c.fraction_numerator_display_style_shift_up : c.fraction_numerator_shift_up,
                                styles);
    const AbsLength d = frac_em(
        display ? c.fraction_denominator_display_style_shift_down : c.fraction_denominator_shift_down, styles);
    const AbsLength gn =
        frac_em(display ? c.fraction_num_display_style_gap_min : c.fraction_numerator_gap_min, styles);
    const AbsLength gd =
        frac_em(display ? c.fraction_denom_display_style_gap_min : c.fraction_denominator_gap_min, styles);

    const fnd::Styles num_extra = smaller_size_styles(styles);
    // Both parts get a smaller size, but the lower one is also cramped, as in the skewed form.
    const fnd::Styles denom_extra = smaller_size_cramped_styles(styles);
    auto n = frac_layout_frame(state, num, styles.chain(num_extra));
    if (!n)
        return std::unexpected(std::move(n).error());
    auto den = frac_layout_frame(state, frac_join_with_commas(denoms, span), styles.chain(denom_extra));
    if (!den)
        return std::unexpected(std::move(den).error());

    const AbsLength p = frac_em(frac_margin_em, styles);
    // The numerator's baseline should sit u above the fraction's baseline, and the top edge of the
    // rule is a + t/2 above it. What is left after the numerator's descent is the gap, but at
    // least gn. With u = 8, a = 3, t = 1 and a descent of 2 that is 8 - 3.5 - 2 = 2.5; a minimum
    // of 3 would win and push the numerator up.
    const AbsLength num_gap = abs_max(u - (a + t * 0.5) - frac_descent(*n), gn);
    // The same for the lower part, measured from the bottom edge of the rule, a - t/2 above the
    // baseline. With d = 6, a = 3, t = 1 and an ascent of 7 the gap is 6 + 2.5 - 7 = 1.5, unless
    // gd is larger.
    const AbsLength denom_gap = abs_max(d + (a - t * 0.5) - frac_ascent(*den), gd);
    const AbsLength rule_width = abs_max(n->size().x, den->size().x);
    const AbsLength box_width = rule_width + 2.0 * p;
    const AbsLength box_height = n->size().y + num_gap + t + denom_gap + den->size().y;
    // This is the middle of the rule, not its top edge, because the stroke is drawn along a line
    // and spreads t/2 to each side.
    const AbsLength rule_y = n->size().y + num_gap + t * 0.5;

    Frame frame = frame_new({box_width, box_height});
    // With the baseline a below the middle of the rule, the rule lies on the math axis.
    frame.set_baseline(rule_y + a);
    // Both sizes are copied before the frames are moved into the box.
    const Size num_size = n->size();
    const Size denom_size = den->size();
    frame_push_frame(frame, Point{(box_width - num_size.x) * 0.5, AbsLength()}, std::move(*n));
    // Placed up from the bottom edge; since box_height is the sum of all parts and gaps, this
    // leaves exactly denom_gap below the rule.
    frame_push_frame(frame, Point{(box_width - denom_size.x) * 0.5, box_height - denom_size.y}, std::move(*den));

    if (!binom) {
        const visualize::FixedStroke stroke{text::get_text_fill(styles).relative_to_parent(), t,
                                            visualize::LineCap::Butt, visualize::LineJoin::Miter, std::nullopt, 4.0};
        // The line starts p from the left edge, because box_width exceeds rule_width by p on each
        // side, and it takes the text's fill as its paint.
        frame_push(frame, Point{(box_width - rule_width) * 0.5, rule_y},
                   frame_item_of(visualize::Shape{visualize::LineGeometry{Point{rule_width, AbsLength()}},
                                                  std::nullopt, visualize::FillRule::NonZero, stroke, span}));
        state.pieces.emplace_back(new_frame_piece(styles, std::move(frame)));
        return {};
    }

    // The parentheses aim at the full height of the stacked box and use the fraction's own styles,
    // not the smaller ones of the entries. They stay separate pieces, so a binomial adds three
    // pieces to the row where a vertical fraction adds one.
    auto open = frac_delimiter(state, "(", span, styles, box_height);
    if (!open)
        return std::unexpected(std::move(open).error());
    auto close = frac_delimiter(state, ")", span, styles, box_height);
    if (!close)
        return std::unexpected(std::move(close).error());
    state.pieces.push_back(std::move(*open));
    state.pieces.emplace_back(new_frame_piece(styles, std::move(frame)));
    state.pieces.push_back(std::move(*close));
    return {};
}

diag::SourceResult<void> layout_frac(const fnd::Content& frac, MathLayoutState& state, const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.frac", frac.span().raw());
    const auto& fields = fnd::content_fields<tmath::FracElem>(frac);
    switch (tmath::get_frac_style(frac, styles)) {
    case tmath::FracStyle::Skewed: return frac_skewed(state, styles, fields.num, fields.denom, frac.span());
    case tmath::FracStyle::Horizontal: return frac_horizontal(state, styles, fields, frac.span());
    case tmath::FracStyle::Vertical: break;
    }
    // The one denominator is passed as a span of length 1 over the field itself, so it is not
    // copied here and the joining step adds no comma.
    return layout_frac_like(state, styles, fields.num, std::span<const fnd::Content>(&fields.denom, 1), false,
                            frac.span());
}

diag::SourceResult<void> layout_binom(const fnd::Content& binom, MathLayoutState& state,
                                      const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.binom", binom.span().raw());
    const auto& fields = fnd::content_fields<tmath::BinomElem>(binom);
    // The lower field can hold several entries; layout_frac_like joins them into one row with
    // commas before laying them out.
    return layout_frac_like(state, styles, fields.upper, fields.lower, true, binom.span());
}

} // namespace tessary::layout::math
