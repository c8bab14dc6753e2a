// attach.cpp - scripts and limits around a base, and limits, scripts and primes.
//
// Notes on `layout_attach`:
//   1. An attach whose base (looked at through equations) is an attach gives the inner
//      one every attachment the inner one leaves unset, so `(x_i)^2` is one construction.
//   2. The parts are laid out in the order base, t, b, tl, tr, bl, br; the first error
//      ends the call. Nothing is appended to the state before every part is laid out,
//      and the timing scope is a guard, so an error leaves the state as it was.
//   3. Every MATH constant is read from the base's font at the base's size; a piece that
//      is not a glyph takes the equation's current font.
//   4. An attachment that is empty content (what `none` becomes on the element) is
//      absent: it takes no room beside the base and no set rule fills its place.
#include "tessary/layout/math/attach.hpp"

#include "tessary/foundations/content/content_add.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/layout/math/style.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/math/stretch_elem.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tessary::layout::math {

namespace fnd = foundations;
namespace tmath = tessary::math;

namespace {

// The content inside any number of equations wrapped around it.
const fnd::Content& attach_look_through(const fnd::Content& content)
{
    const fnd::Content* at = &content;
    while (at->is(tmath::EquationElem::table))
        at = &fnd::content_fields<tmath::EquationElem>(*at).body;
    return *at;
}

bool attach_is_empty(const fnd::Content& content)
{
    return content.is(fnd::SequenceElem::table) && fnd::sequence_children(content).empty();
}

std::optional<fnd::Content> attach_present(std::optional<fnd::Content> content)
{
    if (content && attach_is_empty(*content))
        return std::nullopt;
    return content;
}

// Note 1: the outer attachments that the inner attach leaves unset move to it.
fnd::Content attach_merge_base(const fnd::Content& attach)
{
    const fnd::Content& inner_base = attach_look_through(fnd::content_fields<tmath::AttachElem>(attach).base);
    if (!inner_base.is(tmath::AttachElem::table))
        return attach;
    fnd::Content inner = inner_base;
    fnd::Content outer = attach;
    auto& in = fnd::content_fields_mut<tmath::AttachElem>(inner);
    auto& out = fnd::content_fields_mut<tmath::AttachElem>(outer);
    using Place = fnd::Settable<fnd::Content> tmath::AttachElem::Fields::*;
    for (const Place place : {&tmath::AttachElem::Fields::t, &tmath::AttachElem::Fields::b,
                              &tmath::AttachElem::Fields::tl, &tmath::AttachElem::Fields::tr,
                              &tmath::AttachElem::Fields::bl, &tmath::AttachElem::Fields::br}) {
        if ((in.*place).has_value() || !(out.*place).has_value())
            continue;
        in.*place = std::move(out.*place);
        (out.*place).reset();
    }
    out.base = std::move(inner);
    return outer;
}

bool attach_limits_active(const MathPiece& base, const fnd::StyleChain& styles)
{
    switch (base.limits()) {
    case MathLimits::Always: return true;
    case MathLimits::Display: return get_equation_math_size(styles) == MathStyleSize::Display;
    case MathLimits::Never: return false;
    }
    return false;
}

// The ascent and descent that the script shifts see: a frame's as it was made, before
// anything grew it.
AbsLength attach_script_ascent(const MathPiece& piece)
{
    if (const auto* frame = piece.as<FramePiece>())
        return frame->base_ascent;
    return piece.ascent();
}

AbsLength attach_script_descent(const MathPiece& piece)
{
    if (const auto* frame = piece.as<FramePiece>())
        return frame->base_descent;
    return piece.descent();
}

using AttachPart = std::optional<MathPiece>;

AbsLength attach_ascent(const AttachPart& part) { return part ? part->ascent() : AbsLength(); }
AbsLength attach_descent(const AttachPart& part) { return part ? part->descent() : AbsLength(); }
AbsLength attach_width(const AttachPart& part) { return part ? part->width() : AbsLength(); }

AbsLength attach_max(std::initializer_list<AbsLength> values)
{
    AbsLength out = *values.begin();
    for (const AbsLength v : values)
        out = abs_max(out, v);
    return out;
}

MathCorner attach_opposite(MathCorner corner) noexcept
{
    switch (corner) {
    case MathCorner::TopLeft: return MathCorner::BottomRight;
    case MathCorner::TopRight: return MathCorner::BottomLeft;
    case MathCorner::BottomRight: return MathCorner::TopLeft;
    case MathCorner::BottomLeft: return MathCorner::TopRight;
    }
    return MathCorner::TopLeft;
}

// The distances of the two script baselines from the base's (`up` above, `down` below).
struct AttachShifts {
    AbsLength up;
    AbsLength down;
};

AttachShifts attach_script_shifts(const MathPiece& base, const AttachPart& tl, const AttachPart& tr,
                                  const AttachPart& bl, const AttachPart& br, const text::MathConstants& c,
                                  AbsLength size, bool cramped)
{
    AttachShifts s;
    if (!tl && !tr && !bl && !br)
        return s;
    const bool text_like = base.is_text_like();
    const AbsLength sup_bottom_min = math_em_at(c.superscript_bottom_min, size);
    if (tl || tr) {
        const double shift_up = cramped ? c.superscript_shift_up_cramped : c.superscript_shift_up;
        const AbsLength drop = text_like ? AbsLength()
                                         : attach_script_ascent(base) - math_em_at(c.superscript_baseline_drop_max, size);
        s.up = attach_max({AbsLength(), math_em_at(shift_up, size), drop, sup_bottom_min + attach_descent(tl),
                           sup_bottom_min + attach_descent(tr)});
    }
    if (bl || br) {
        const AbsLength top_max = math_em_at(c.subscript_top_max, size);
        const AbsLength drop = text_like ? AbsLength()
                                         : attach_script_descent(base) + math_em_at(c.subscript_baseline_drop_min, size);
        s.down = attach_max({AbsLength(), math_em_at(c.subscript_shift_down, size), drop, attach_ascent(bl) - top_max,
                             attach_ascent(br) - top_max});
    }
    // A superscript and a subscript on one side keep at least the minimum gap: first the
    // superscript rises as far as its bottom may go, then both share the rest.
    const AbsLength gap_min = math_em_at(c.sub_superscript_gap_min, size);
    const AbsLength sup_bottom_max = math_em_at(c.superscript_bottom_max_with_subscript, size);
    auto correct = [&](const AttachPart& sup, const AttachPart& sub) {
        if (!sup || !sub)
            return;
        const AbsLength sup_bottom = s.up - sup->descent();
        const AbsLength sub_top = sub->ascent() - s.down;
        const AbsLength gap = sup_bottom - sub_top;
        if (gap.to_raw() >= gap_min.to_raw())
            return;
        const AbsLength increase = gap_min - gap;
        const AbsLength sup_only = abs_min(abs_max(sup_bottom_max - sup_bottom, AbsLength()), increase);
        const AbsLength rest = (increase - sup_only) * 0.5;
        s.up = s.up + sup_only + rest;
        s.down = s.down + rest;
    };
    correct(tl, bl);
    correct(tr, br);
    return s;
}

AbsLength attach_upper_limit_shift(const AttachPart& t, const text::MathConstants& c, AbsLength size,
                                   const MathPiece& base)
{
    if (!t)
        return AbsLength();
    return base.ascent() + abs_max(math_em_at(c.upper_limit_baseline_rise_min, size),
                                   math_em_at(c.upper_limit_gap_min, size) + t->descent());
}

AbsLength attach_lower_limit_shift(const AttachPart& b, const text::MathConstants& c, AbsLength size,
                                   const MathPiece& base)
{
    if (!b)
        return AbsLength();
    return base.descent() + abs_max(math_em_at(c.lower_limit_baseline_drop_min, size),
                                    math_em_at(c.lower_limit_gap_min, size) + b->ascent());
}

diag::SourceResult<AttachPart> attach_layout_part(MathLayoutState& state, const std::optional<fnd::Content>& content,
                                                  const fnd::StyleChain& styles)
{
    if (!content)
        return AttachPart();
    auto piece = layout_math_piece(state, *content, styles);
    if (!piece)
        return std::unexpected(std::move(piece).error());
    return AttachPart(std::move(*piece));
}

// The parts of one attach, laid out.
struct AttachPieces {
    MathPiece base;
    AttachPart t, b, tl, tr, bl, br;
};

// The parts as one frame: the base at `pre`, the scripts at their corners, the limits
// over and under it.
Frame attach_build(AttachPieces parts, const MathLayoutState& state, const fnd::StyleChain& styles)
{
    const MathPiece& base = parts.base;
    const MathPieceFont font = math_piece_font(base, state, styles);
    const AbsLength size = font.size;
    const text::MathConstants& c = text::font_math_constants(font.font);
    const bool cramped = tmath::get_equation_cramped(styles);
    const AttachShifts shifts = attach_script_shifts(base, parts.tl, parts.tr, parts.bl, parts.br, c, size, cramped);
    const AbsLength up = shifts.up;
    const AbsLength down = shifts.down;
    const AbsLength t_shift = attach_upper_limit_shift(parts.t, c, size, base);
    const AbsLength b_shift = attach_lower_limit_shift(parts.b, c, size, base);

    const AbsLength ascent = attach_max({base.ascent(), up + attach_ascent(parts.tr), up + attach_ascent(parts.tl),
                                         t_shift + attach_ascent(parts.t)});
    const AbsLength descent = attach_max({base.descent(), down + attach_descent(parts.br),
                                          down + attach_descent(parts.bl), b_shift + attach_descent(parts.b)});
    const AbsLength height = ascent + descent;

    const AbsLength base_width = base.width();
    const AbsLength delta = base.italics_correction() * 0.5;
    const AbsLength space = math_em_at(c.space_after_script, size);
    AbsLength t_pre, t_post, b_pre, b_post, tl_pre, bl_pre, tr_kern, tr_post, br_kern, br_post;
    if (parts.t) {
        const AbsLength half = (parts.t->width() - base_width) * 0.5;
        t_pre = half - delta;
        t_post = half + delta;
    }
    if (parts.b) {
        const AbsLength half = (parts.b->width() - base_width) * 0.5;
        b_pre = half + delta;
        b_post = half - delta;
    }
    if (parts.tl)
        tl_pre = math_kern(base, *parts.tl, up, MathCorner::TopLeft) + (parts.tl->width() + space);
    if (parts.bl)
        bl_pre = math_kern(base, *parts.bl, down, MathCorner::BottomLeft) + (parts.bl->width() + space);
    if (parts.tr) {
        tr_kern = math_kern(base, *parts.tr, up, MathCorner::TopRight);
        tr_post = (parts.tr->width() + space) + tr_kern;
    }
    if (parts.br) {
        // The subscript tucks under an italic base by its whole correction.
        br_kern = math_kern(base, *parts.br, down, MathCorner::BottomRight) - base.italics_correction();
        br_post = br_kern + (parts.br->width() + space);
    }
    const AbsLength pre = attach_max({t_pre, b_pre, tl_pre, bl_pre});
    const AbsLength post = attach_max({t_post, b_post, tr_post, br_post});
    const AbsLength width = pre + base_width + post;

    Frame frame = frame_new({width, height});
    frame.set_baseline(ascent);
    const AbsLength base_ascent = base.ascent();
    frame_push_frame(frame, Point{pre, ascent - base_ascent}, piece_into_frame(std::move(parts.base)));
    auto place = [&](AttachPart& part, AbsLength x, AbsLength y_of_baseline) {
        if (!part)
            return;
        const AbsLength part_ascent = part->ascent();
        frame_push_frame(frame, Point{x, y_of_baseline - part_ascent}, piece_into_frame(std::move(*part)));
    };
    // Space after a script lies on its outer side: left of the pre-scripts.
    place(parts.tl, pre - tl_pre + space, ascent - up);
    place(parts.bl, pre - bl_pre + space, ascent + down);
    place(parts.tr, pre + base_width + tr_kern, ascent - up);
    place(parts.br, pre + base_width + br_kern, ascent + down);
    place(parts.t, pre - t_pre, ascent - t_shift);
    place(parts.b, pre - b_pre, ascent + b_shift);
    return frame;
}

} // namespace

AbsLength math_kern(const MathPiece& base, const MathPiece& script, AbsLength shift, MathCorner corner)
{
    const bool top = corner == MathCorner::TopLeft || corner == MathCorner::TopRight;
    const AbsLength h1 = top ? base.ascent() - shift : script.ascent() - shift;
    const AbsLength h2 = top ? shift - script.descent() : shift - base.descent();
    const MathCorner opposite = attach_opposite(corner);
    auto kern = [&](AbsLength h) { return kern_at_height(base, corner, h) + kern_at_height(script, opposite, h); };
    return abs_max(kern(h1), kern(h2));
}

diag::SourceResult<void> layout_attach(const fnd::Content& attach, MathLayoutState& state,
                                       const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.attach", attach.span().raw());
    const fnd::Content element = attach_merge_base(attach);
    const auto& fields = fnd::content_fields<tmath::AttachElem>(element);

    // A stretchy base (an arrow) grows to the width of its limits.
    struct AttachStretch {
        double ratio;
        AbsLength length;
    };
    std::optional<AttachStretch> stretch;
    const fnd::Content& look = attach_look_through(fields.base);
    if (look.is(tmath::StretchElem::table)) {
        const Rel size = tmath::get_stretch_size(look, styles);
        stretch = AttachStretch{size.rel.value, text::resolve_length(size.abs, styles)};
    }

    auto base = layout_math_piece(state, fields.base, styles);
    if (!base)
        return std::unexpected(std::move(base).error());

    const fnd::Styles sup_styles = superscript_styles(styles);
    const fnd::Styles sub_styles = subscript_styles(styles);
    const fnd::StyleChain sup = styles.chain(sup_styles);
    const fnd::StyleChain sub = styles.chain(sub_styles);
    tmath::Attachments places = tmath::get_attachments(element, styles);
    std::optional<fnd::Content> t = attach_present(std::move(places.t));
    std::optional<fnd::Content> b = attach_present(std::move(places.b));
    std::optional<fnd::Content> tr = attach_present(std::move(places.tr));
    std::optional<fnd::Content> br = attach_present(std::move(places.br));
    const std::optional<fnd::Content> tl = attach_present(std::move(places.tl));
    const std::optional<fnd::Content> bl = attach_present(std::move(places.bl));
    const bool primed = tr && tr->is(tmath::PrimesElem::table);

    // Without limits `t` and `b` go to the right-hand corners; an exponent joins primes
    // there (`f'^2`), while a `tr` of its own keeps `t` above the base.
    const bool limits = attach_limits_active(*base, styles);
    if (!limits && t && tr && primed) {
        tr = fnd::content_add(std::move(*tr), std::move(*t));
        t.reset();
    } else if (!limits && t && !tr) {
        tr = std::move(t);
        t.reset();
    }
    if (!limits && b && !br) {
        br = std::move(b);
        b.reset();
    }

    AttachPieces parts{std::move(*base)};
    auto laid = [&](AttachPart& into, const std::optional<fnd::Content>& content,
                    const fnd::StyleChain& chain) -> diag::SourceResult<void> {
        auto part = attach_layout_part(state, content, chain);
        if (!part)
            return std::unexpected(std::move(part).error());
        into = std::move(*part);
        return {};
    };
    if (auto done = laid(parts.t, t, sup); !done)
        return done;
    if (auto done = laid(parts.b, b, sub); !done)
        return done;
    if (stretch) {
        const AbsLength limits_width = abs_max(attach_width(parts.t), attach_width(parts.b));
        glyph_stretch_axis(state.engine, parts.base, StretchAxis::Horizontal, true, limits_width, stretch->ratio,
                           stretch->length, AbsLength());
    }
    if (auto done = laid(parts.tl, tl, sup); !done)
        return done;
    if (auto done = laid(parts.tr, tr, sup); !done)
        return done;
    if (auto done = laid(parts.bl, bl, sub); !done)
        return done;
    if (auto done = laid(parts.br, br, sub); !done)
        return done;

    const MathClass math_class = parts.base.math_class();
    FramePiece piece = new_frame_piece(styles, attach_build(std::move(parts), state, styles));
    piece.math_class = math_class;
    state.pieces.emplace_back(std::move(piece));
    return {};
}

namespace {

// The body as one piece with its limits set (a glyph or frame piece; others have none).
diag::SourceResult<void> attach_layout_steered(const fnd::Content& body, MathLimits setting, MathLayoutState& state,
                                               const fnd::StyleChain& styles)
{
    auto piece = layout_math_piece(state, body, styles);
    if (!piece)
        return std::unexpected(std::move(piece).error());
    piece->set_limits(setting);
    state.pieces.push_back(std::move(*piece));
    return {};
}

} // namespace

diag::SourceResult<void> layout_limits(const fnd::Content& limits, MathLayoutState& state,
                                       const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.limits", limits.span().raw());
    const MathLimits setting = tmath::get_limits_inline(limits, styles) ? MathLimits::Always : MathLimits::Display;
    return attach_layout_steered(fnd::content_fields<tmath::LimitsElem>(limits).body, setting, state, styles);
}

diag::SourceResult<void> layout_scripts(const fnd::Content& scripts, MathLayoutState& state,
                                        const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.scripts", scripts.span().raw());
    return attach_layout_steered(fnd::content_fields<tmath::ScriptsElem>(scripts).body, MathLimits::Never, state,
                                 styles);
}

diag::SourceResult<void> layout_primes(const fnd::Content& primes, MathLayoutState& state,
                                       const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.primes", primes.span().raw());
    const std::int64_t count = fnd::content_fields<tmath::PrimesElem>(primes).count;
    // Prime, double, triple and quadruple prime (U+2032, U+2033, U+2034, U+2057).
    static constexpr const char* prime_chars[] = {"\u2032", "\u2033", "\u2034", "\u2057"};
    const bool single = count >= 1 && count <= 4;
    const char* shown = single ? prime_chars[count - 1] : prime_chars[0];
    const fnd::Content symbol = fnd::content_symbol(fnd::Str(shown)).spanned(primes.span());
    auto piece = layout_math_piece(state, symbol, styles);
    if (!piece)
        return std::unexpected(std::move(piece).error());
    if (single) {
        state.pieces.push_back(std::move(*piece));
        return {};
    }
    // Other counts: single primes, each overlapping the one before by half its width.
    const Frame prime = piece_into_frame(std::move(*piece));
    const AbsLength prime_width = prime.size().x;
    Frame frame = frame_new({prime_width * (0.5 * static_cast<double>(count + 1)), prime.size().y});
    frame.set_baseline(prime.baseline().value_or(prime.size().y));
    for (std::int64_t i = 0; i < count; ++i)
        frame_push_frame(frame, Point{prime_width * (0.5 * static_cast<double>(i)), AbsLength()}, prime);
    FramePiece out = new_frame_piece(styles, std::move(frame));
    out.textual = true;
    state.pieces.emplace_back(std::move(out));
    return {};
}

} // namespace tessary::layout::math
