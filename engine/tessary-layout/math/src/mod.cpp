// mod.cpp - dispatching math content to the layouters.
#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/diag/work_budget.hpp"
#include "tessary/layout/math/mod.hpp"

#include "tessary/diag/diagnostic.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/inline/inline_box.hpp"
#include "tessary/layout/math/accent.hpp"
#include "tessary/layout/math/attach.hpp"
#include "tessary/layout/math/cancel.hpp"
#include "tessary/layout/math/font.hpp"
#include "tessary/layout/math/frac.hpp"
#include "tessary/layout/math/lr.hpp"
#include "tessary/layout/math/mat.hpp"
#include "tessary/layout/math/root.hpp"
#include "tessary/layout/math/shared.hpp"
#include "tessary/layout/math/underover.hpp"
#include "tessary/layout/math/text.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/math/align_point_elem.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/math/accent_elem.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/cancel_elem.hpp"
#include "tessary/math/class_elem.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/math/matrix.hpp"
#include "tessary/math/op_elem.hpp"
#include "tessary/math/root_elem.hpp"
#include "tessary/math/stretch_elem.hpp"
#include "tessary/math/underover_elems.hpp"
#include "tessary/realize/arenas.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/text/font_math.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <cmath>
#include <utility>

namespace tessary::layout::math {

namespace fnd = foundations;

// The font in force is the last one on the stack; `layout_math_content` pushes another while it
// lays out an element with different font families. An empty stack is a broken invariant of the
// program and not an input error, so it throws instead of returning a diagnostic. The reference
// must not be kept past the pop of that font.
const text::Font& MathLayoutState::current_font() const
{
    if (fonts.empty())
        throw utils::InternalFault("math layout without a font");
    return fonts.back();
}

// A glyph piece knows the font and size it was shaped with. A frame piece keeps only its size, so
// its font is the one now in force, and the remaining kinds take their size from the styles as
// well. The answer for those therefore depends on when this is called.
MathPieceFont math_piece_font(const MathPiece& piece, const MathLayoutState& state, const fnd::StyleChain& styles)
{
    if (const auto* glyph = piece.as<GlyphPiece>())
        return {glyph->run.font, glyph->run.size};
    if (const auto* frame = piece.as<FramePiece>())
        return {state.current_font(), frame->font_size};
    return {state.current_font(), resolve_math_text_size(styles)};
}

AbsLength math_em_at(double em, AbsLength size) noexcept
{
    // An overflowing or undefined product becomes a zero length, which keeps infinities and NaN
    // out of later position sums. Otherwise it is plain scaling: 0.5 em at a raw size of 12 gives
    // 6.
    const double raw = em * size.to_raw();
    return AbsLength::raw(std::isfinite(raw) ? raw : 0.0);
}

namespace {

// The key depends on the span alone, so elements that share a span share a key.
platform::memo::Hash128 mod_span_key(syntax::Span span)
{
    platform::memo::SipHasher h;
    h.write_u64(span.raw());
    return h.finish128();
}

// Decides whether an element can stay with the font in force or needs its own lookup. Order
// counts: the same two families listed the other way round are different lists.
bool mod_same_families(const text::FontList& a, const text::FontList& b)
{
    if (a.families.size() != b.families.size())
        return false;
    for (std::size_t i = 0; i < a.families.size(); ++i) {
        const text::FontFamily& x = a.families[i];
        const text::FontFamily& y = b.families[i];
        if (x.name != y.name || x.covers.has_value() != y.covers.has_value())
            return false;
        if (x.covers) {
            // Patterns are compared by their text. The null comparison comes first, so `pattern()`
            // is only reached when both pointers are set.
            const fnd::Regex* rx = text::font_family_covers(x);
            const fnd::Regex* ry = text::font_family_covers(y);
            if ((rx == nullptr) != (ry == nullptr) || (rx != nullptr && rx->pattern() != ry->pattern()))
                return false;
        }
    }
    return true;
}

// The limits a class brings: large operators in display size, relations always.
MathLimits mod_class_limits(MathClass math_class) noexcept
{
    if (math_class == MathClass::Large)
        return MathLimits::Display;
    if (math_class == MathClass::Relation)
        return MathLimits::Always;
    return MathLimits::Never;
}

// A `math.class` element: its body boxed into one piece of the class, the class also in
// force while the body is laid out.
diag::SourceResult<void> mod_layout_class(const fnd::Content& element, MathLayoutState& state,
                                          const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.class", element.span().raw());
    const auto& fields = fnd::content_fields<tessary::math::ClassElem>(element);
    fnd::Styles forced;
    // The class goes in as a style so that content nested in the body sees it too; the piece
    // itself is stamped separately after boxing.
    forced.push(tessary::math::equation_class_property(fields.class_));
    const fnd::StyleChain chain = styles.chain(forced);
    auto boxed = layout_math_piece(state, fields.body, chain);
    if (!boxed)
        return std::unexpected(std::move(boxed).error());
    MathPiece piece = std::move(*boxed);
    // Set after boxing, so this class and its limits replace whatever the boxed body brought
    // along.
    piece.set_class(fields.class_);
    piece.set_limits(mod_class_limits(fields.class_));
    state.pieces.push_back(std::move(piece));
    return {};
}

// A `math.op` element: its text as one frame piece of class `Large`, with limits in
// display size when `limits` is set.
diag::SourceResult<void> mod_layout_op(const fnd::Content& element, MathLayoutState& state,
                                       const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.op", element.span().raw());
    auto made = layout_math_piece(state, fnd::content_fields<tessary::math::OpElem>(element).text, styles);
    if (!made)
        return std::unexpected(std::move(made).error());
    // The look must be read before the next line moves the piece into a frame. It is then put back
    // on the new frame piece, with only the class changed.
    MathPieceLook look = math_piece_look(*made);
    FramePiece piece = new_frame_piece(styles, piece_into_frame(std::move(*made)));
    look.math_class = MathClass::Large;
    math_piece_look_apply(piece, look);
    // Assigned after the look is applied, so the element's own `limits` setting has the last word.
    piece.limits = tessary::math::get_op_limits(element, styles) ? MathLimits::Display : MathLimits::Never;
    state.pieces.emplace_back(std::move(piece));
    return {};
}

// The axis height is a font constant in em. It comes from the font in force but is resolved
// against the text size of `styles`.
AbsLength mod_axis(const MathLayoutState& state, const fnd::StyleChain& styles)
{
    return text::resolve_em(Em(text::font_math_constants(state.current_font()).axis_height), styles);
}

// Content that is not math: a block in the state's region, centred on the axis when it
// has no baseline of its own.
diag::SourceResult<void> mod_layout_external(const fnd::Content& element, MathLayoutState& state,
                                             const fnd::StyleChain& styles)
{
    // The location is taken from the state's locators, keyed by the element's span, and split
    // further for whatever the block contains.
    const introspection::LocationSource source = state.locators.next(mod_span_key(element.span()));
    introspection::LocationSplitter locator(source);
    LayoutRegions regions;
    regions.size = state.region.size;
    regions.full = state.region.size.y;
    regions.expand = state.region.expand;
    auto fragment = flow::layout_fragment(state.engine, element, locator, styles, regions);
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    Frame frame = fragment_into_frame(std::move(*fragment));
    // The baseline is measured down from the top of the frame. With a height of 20 and an axis
    // height of 3 it lands at 13, which puts the frame's middle, at 10, exactly 3 above the
    // baseline. A frame that already has a baseline keeps it.
    if (!frame.baseline())
        frame.set_baseline(frame.size().y * 0.5 + mod_axis(state, styles));
    FramePiece piece = new_frame_piece(styles, std::move(frame));
    // Marks the piece as a finished box, as the `BoxElem` branch below also does. Placed content
    // ends up in this function too, and is flagged so that it can be told apart later.
    piece.boxed = true;
    piece.from_place = element.is(PlaceElem::table);
    state.pieces.emplace_back(std::move(piece));
    return {};
}

} // namespace

// Turns one realized element into pieces appended to `state.pieces`; the result carries only
// success or an error. The element kinds are tested in turn, and whatever matches none of them is
// laid out as an ordinary block. A new math element needs a branch before that last return, or it
// will be treated as non-math content.
diag::SourceResult<void> layout_math_element(const fnd::Content& element, MathLayoutState& state,
                                             const fnd::StyleChain& styles)
{
    // Every element laid out is a step of the compilation's work (throws past its bound).
    if (diag::WorkBudget* budget = state.engine.route.budget())
        budget->charge_steps(1, element.span());
    // Tags take up a place among the pieces, so their order relative to the surrounding content is
    // kept.
    if (element.is(introspection::TagElem::table)) {
        state.pieces.emplace_back(TagPiece{fnd::content_fields<introspection::TagElem>(element).tag});
        return {};
    }
    // The width is the font's own space constant in em, scaled by the text size: 0.25 em at size
    // 10 gives 2.5.
    if (element.is(fnd::SpaceElem::table)) {
        const double em = text::font_math_constants(state.current_font()).space_width;
        state.pieces.emplace_back(SpacePiece{text::resolve_em(Em(em), styles)});
        return {};
    }
    if (element.is(text::LinebreakElem::table)) {
        state.pieces.emplace_back(LinebreakPiece{});
        return {};
    }
    if (element.is(HElem::table)) {
        const Spacing& amount = fnd::content_fields<HElem>(element).amount;
        const Rel* rel = std::get_if<Rel>(&amount.amount);
        // Only absolute spacing counts here. An amount that isn't a `Rel`, or one with a nonzero
        // relative part, adds no piece and is not an error. So `1em` gives a spacing piece, while
        // `20% + 1em` gives nothing at all, not even the 1em.
        if (rel == nullptr || rel->rel.value != 0)
            return {};
        const auto& own = fnd::content_fields<HElem>(element).weak;
        // The element's own `weak` value is combined with the style chain, so a value set through
        // styles is taken into account as well.
        const bool weak = fnd::own_or_style_field(own, styles, HElem::table, HElem::weak_field);
        state.pieces.emplace_back(SpacingPiece{text::resolve_length(rel->abs, styles), weak});
        return {};
    }
    if (element.is(fnd::TextElem::table))
        return layout_math_text_element(element, state, styles);
    if (element.is(fnd::SymbolElem::table))
        return layout_math_symbol(element, state, styles);
    // Boxes go through inline box layout and not through the block fallback. No baseline is set on
    // the frame here, unlike in `mod_layout_external`, which centres a frame without one on the
    // axis.
    if (element.is(BoxElem::table)) {
        const introspection::LocationSource source = state.locators.next(mod_span_key(element.span()));
        introspection::LocationSplitter locator(source);
        auto frame = inline_::layout_box(element, state.engine, locator, styles, state.region.size);
        if (!frame)
            return std::unexpected(std::move(frame).error());
        FramePiece piece = new_frame_piece(styles, std::move(*frame));
        piece.boxed = true;
        state.pieces.emplace_back(std::move(piece));
        return {};
    }
    if (element.is(tessary::math::AlignPointElem::table)) {
        state.pieces.emplace_back(AlignPointPiece{});
        return {};
    }
    if (element.is(tessary::math::ClassElem::table))
        return mod_layout_class(element, state, styles);
    if (element.is(tessary::math::OpElem::table))
        return mod_layout_op(element, state, styles);
    if (element.is(tessary::math::StretchElem::table))
        return layout_stretch(element, state, styles);
    if (element.is(tessary::math::LrElem::table))
        return layout_lr(element, state, styles);
    if (element.is(tessary::math::MidElem::table))
        return layout_mid(element, state, styles);
    if (element.is(tessary::math::MatElem::table))
        return layout_mat(element, state, styles);
    if (element.is(tessary::math::VecElem::table))
        return layout_vec(element, state, styles);
    if (element.is(tessary::math::CasesElem::table))
        return layout_cases(element, state, styles);
    if (element.is(tessary::math::AccentElem::table))
        return layout_accent(element, state, styles);
    if (element.is(tessary::math::CancelElem::table))
        return layout_cancel(element, state, styles);
    // Tested through a predicate and not a single element table, because one layouter serves a
    // group of element types.
    if (is_underover_element(element))
        return layout_underover(element, state, styles);
    if (element.is(tessary::math::AttachElem::table))
        return layout_attach(element, state, styles);
    if (element.is(tessary::math::LimitsElem::table))
        return layout_limits(element, state, styles);
    if (element.is(tessary::math::ScriptsElem::table))
        return layout_scripts(element, state, styles);
    if (element.is(tessary::math::PrimesElem::table))
        return layout_primes(element, state, styles);
    if (element.is(tessary::math::RootElem::table))
        return layout_root(element, state, styles);
    if (element.is(tessary::math::FracElem::table))
        return layout_frac(element, state, styles);
    if (element.is(tessary::math::BinomElem::table))
        return layout_binom(element, state, styles);
    return mod_layout_external(element, state, styles);
}

// Realizes the content into a flat list of elements and lays them out in order, appending to
// `state.pieces`. Layouters that need the content of a field call back into this function,
// directly or through the helpers below, so it is the recursion point of math layout. On success
// the font stack is as deep as it was on entry.
diag::SourceResult<void> layout_math_content(MathLayoutState& state, const fnd::Content& content,
                                             const fnd::StyleChain& styles)
{
    // Runs before anything is moved out of `state`, so content nested too deeply fails with the
    // state untouched.
    if (auto depth = diag::check_layout_depth(state.engine.route); !depth)
        return std::unexpected(diag::hinted_error_at(content.span(), std::move(depth).error()));
    // The nested context uses `inner` as its route, linked back to the outer one. The depth check
    // of a nested call thus sees this level as well. Both objects live on this stack frame and
    // must stay alive until the children are done.
    const diag::RecursionTrack inner(&state.engine.route);
    fnd::EngineContext& outer = state.engine;
    fnd::EngineContext nested{outer.sink,    inner,           outer.world,       outer.routines,
                              outer.context, outer.context_tracker, outer.traced, outer.introspector,
                              outer.library, outer.world_constraint};
    // Realization is reached through a table of routines. Its absence is a setup fault and not
    // something a document can cause, hence a throw.
    if (outer.routines == nullptr || outer.routines->realize == nullptr)
        throw utils::InternalFault("math layout without realization");
    // Declared before `children`, so it is destroyed after them. The items refer to their content
    // by pointer, so the arenas have to outlive the loop below.
    realize::RealizeArenas arenas;
    auto children =
        outer.routines->realize(realize::RealizeMode::math_body(), nested, state.locators, arenas, content, styles);
    // Fonts and pieces are still in `state` at this point, so no restore is needed.
    if (!children)
        return std::unexpected(std::move(children).error());

    // The nested context stands for the state's engine while the children are laid out.
    MathLayoutState nested_state{std::move(state.fonts), std::move(state.pieces), state.region, nested,
                                 state.locators};
    // The fonts and pieces were moved into `nested_state`, leaving the caller's state hollow. Each
    // return after this point has to call this first, error returns included, or the caller would
    // lose its font and the pieces collected so far.
    auto restore = [&] {
        state.fonts = std::move(nested_state.fonts);
        state.pieces = std::move(nested_state.pieces);
    };
    // The families of the content as a whole, which each child is compared against.
    const text::FontList& own = text::get_text_font_ref(styles);
    for (const realize::RealizedItem& item : *children) {
        const fnd::Content& element = *item.content;
        diag::SourceResult<void> done;
        // Comparing the style chains is the shortcut; only when they differ are the family lists
        // compared. A child that changes, say, just its size keeps the current font, while one
        // that names another family goes to the lookup below.
        if (item.styles == styles || mod_same_families(text::get_text_font_ref(item.styles), own)) {
            done = layout_math_element(element, nested_state, item.styles);
        } else {
            // The lookup uses the child's own styles and can fail, for instance when no suitable
            // font is found. The error points at the child and not at the whole content.
            auto font = find_math_font(nested, item.styles, element.span());
            if (!font) {
                restore();
                return std::unexpected(std::move(font).error());
            }
            // The element's own font brings its own script percentages.
            const fnd::Styles script = math_font_script_styles(*font);
            const fnd::StyleChain chain = item.styles.chain(script);
            // Pushed after the script styles are derived, because the move empties `font`. While
            // it is on top, `current_font` answers with it, so constants such as the axis height
            // and the space width come from the child's font.
            nested_state.fonts.push_back(std::move(*font));
            done = layout_math_element(element, nested_state, chain);
            if (done)
                nested_state.fonts.pop_back();
        }
        // The first failing child stops the loop. Pieces from earlier children remain in the list
        // that is handed back.
        if (!done) {
            restore();
            return done;
        }
    }
    restore();
    return {};
}

// Collects the pieces of `content` apart from those already in the state. The existing list is set
// aside, layout runs on an empty one, and the two are swapped back. If the state holds three
// pieces and the content yields two, the caller gets those two and the state still holds its
// three.
diag::SourceResult<std::vector<MathPiece>> layout_math_pieces(MathLayoutState& state, const fnd::Content& content,
                                                              const fnd::StyleChain& styles)
{
    std::vector<MathPiece> saved = std::exchange(state.pieces, {});
    auto done = layout_math_content(state, content, styles);
    // Swapped back before the error check, so the caller's list returns on failure as well. Pieces
    // from a failed layout are dropped with `collected`.
    std::vector<MathPiece> collected = std::exchange(state.pieces, std::move(saved));
    if (!done)
        return std::unexpected(std::move(done).error());
    return collected;
}

// Same isolation as `layout_math_pieces`, with the pieces then formed into a row. Use this when
// the row is still needed as such, and `layout_math_piece` when the content should act as one
// unit.
diag::SourceResult<MathPieceRow> layout_math_run(MathLayoutState& state, const fnd::Content& content,
                                                 const fnd::StyleChain& styles)
{
    auto pieces = layout_math_pieces(state, content, styles);
    if (!pieces)
        return std::unexpected(std::move(pieces).error());
    return math_run_new(std::move(*pieces));
}

// The last step of the chain from content to pieces to row to a single piece. `mod_layout_class`
// and `mod_layout_op` rely on it to get one piece, however many elements the body holds. The
// `styles` passed for boxing are the ones the content was laid out with.
diag::SourceResult<MathPiece> layout_math_piece(MathLayoutState& state, const fnd::Content& content,
                                                const fnd::StyleChain& styles)
{
    auto row = layout_math_run(state, content, styles);
    if (!row)
        return std::unexpected(std::move(row).error());
    return layout_math_boxed(std::move(*row), styles);
}

} // namespace tessary::layout::math
