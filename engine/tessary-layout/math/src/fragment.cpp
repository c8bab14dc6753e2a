// fragment.cpp - the measures of math pieces, glyph metrics from the MATH table, the
// frames of pieces, and the making of glyph pieces.
#include "tessary/layout/math/fragment.hpp"

#include "tessary/diag/diagnostic.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/layout/inline/paragraph_settings.hpp"
#include "tessary/layout/math/font.hpp"
#include "tessary/layout/math/lookup.hpp"
#include "math_table.hpp"
#include "tessary/text/font_face.hpp"
#include "tessary/text_elements/stroke_resolve.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <hb-ot.h>
#include <hb.h>

#include <cmath>

namespace tessary::layout::math {

namespace fnd = foundations;

namespace {

// Turns a measure in em into a length at the given size. A result that is infinite or not a
// number, as when a font gives zero units per em, becomes zero, so one bad font value cannot
// spread through the sums made from it.
AbsLength fragment_scaled(double em, AbsLength size) noexcept
{
    const double raw = em * size.to_raw();
    return AbsLength::raw(std::isfinite(raw) ? raw : 0.0);
}

// Adds up the horizontal advances in em and scales the sum once, so the finite check covers the
// whole run. Offsets and vertical advances play no part.
AbsLength fragment_run_width(const text::GlyphRun& run)
{
    double em = 0;
    for (const text::Glyph& g : run.glyphs)
        em += g.advance_x.get();
    return fragment_scaled(em, run.size);
}

} // namespace

// --- measures ---

AbsLength MathPiece::width() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->width;
    if (const auto* f = as<FramePiece>())
        return f->frame.size().x;
    if (const auto* s = as<SpacingPiece>())
        return s->amount;
    if (const auto* s = as<SpacePiece>())
        return s->width;
    // Tags, alignment points and line breaks end here and take no room in a row.
    return AbsLength();
}

// Without a baseline the whole height counts as ascent. This has to agree with descent(), so that
// the two always add up to the height: a height of 10 with a baseline at 7 gives 7 and 3, and with
// no baseline 10 and 0.
AbsLength MathPiece::ascent() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->baseline.value_or(g->height);
    if (const auto* f = as<FramePiece>())
        return f->frame.baseline().value_or(f->frame.size().y);
    return AbsLength();
}

AbsLength MathPiece::descent() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->height - g->baseline.value_or(g->height);
    if (const auto* f = as<FramePiece>())
        return f->frame.size().y - f->frame.baseline().value_or(f->frame.size().y);
    return AbsLength();
}

// These are the four kinds that width() reads a measure from. A new kind with a width has to be
// entered in both places.
bool MathPiece::has_extent() const noexcept
{
    return is<GlyphPiece>() || is<FramePiece>() || is<SpacingPiece>() || is<SpacePiece>();
}

MathClass MathPiece::math_class() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->math_class;
    if (const auto* f = as<FramePiece>())
        return f->math_class;
    if (is<AlignPointPiece>() || is<TagPiece>())
        return MathClass::Special;
    // Spacing, plain spaces and line breaks share this class.
    return MathClass::Space;
}

std::optional<MathStyleSize> MathPiece::math_size() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->math_size;
    if (const auto* f = as<FramePiece>())
        return f->math_size;
    // Only glyphs and frames know a size. Others give no value rather than a default, so the
    // caller has to choose one.
    return std::nullopt;
}

std::optional<AbsLength> MathPiece::font_size() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->run.size;
    if (const auto* f = as<FramePiece>())
        return f->font_size;
    return std::nullopt;
}

AbsLength MathPiece::italics_correction() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->italics_correction;
    if (const auto* f = as<FramePiece>())
        return f->italics_correction;
    return AbsLength();
}

AbsLength MathPiece::top_accent_attach() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->top_accent_attach;
    if (const auto* f = as<FramePiece>())
        return f->top_accent_attach;
    return AbsLength();
}

AbsLength MathPiece::bottom_accent_attach() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->bottom_accent_attach;
    if (const auto* f = as<FramePiece>())
        return f->bottom_accent_attach;
    return AbsLength();
}

MathLimits MathPiece::limits() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return g->limits;
    if (const auto* f = as<FramePiece>())
        return f->limits;
    return MathLimits::Never;
}

// A glyph is text-like unless its font lists it as an extended shape, which update_glyph_metrics
// looks up. A frame carries the answer as a flag of its own.
bool MathPiece::is_text_like() const noexcept
{
    if (const auto* g = as<GlyphPiece>())
        return !g->extended_shape;
    if (const auto* f = as<FramePiece>())
        return f->textual;
    return false;
}

// Other kinds ignore the call, and math_class() goes on giving their fixed class. Callers may
// therefore set a class without first asking for the kind.
void MathPiece::set_class(MathClass c) noexcept
{
    if (auto* g = as<GlyphPiece>())
        g->math_class = c;
    else if (auto* f = as<FramePiece>())
        f->math_class = c;
}

void MathPiece::set_limits(MathLimits limits) noexcept
{
    if (auto* g = as<GlyphPiece>())
        g->limits = limits;
    else if (auto* f = as<FramePiece>())
        f->limits = limits;
}

// --- glyph metrics ---

void update_glyph_metrics(GlyphPiece& piece)
{
    text::GlyphRun& run = piece.run;
    // The run must hold at least one glyph. Box, italics correction and accent attachment are read
    // from the first glyph alone, while the width is the sum over the run.
    text::Glyph& first = run.glyphs.front();
    const text::Font& font = run.font;
    const double upem = font.units_per_em();
    const auto id = static_cast<hb_codepoint_t>(first.glyph_index);
    const double ic_em = [&] {
        const double v = hb_ot_math_get_glyph_italics_correction(font.hb_font(), id) / upem;
        return std::isfinite(v) ? v : 0.0;
    }();
    piece.extended_shape = hb_ot_math_is_glyph_extended_shape(font.hb_face(), id) != 0;
    // The width before the italics correction is added. Both fallback attachments below are worked
    // out from it, so it has to be taken before the advance changes.
    const AbsLength w0 = fragment_run_width(run);
    // The glyph's advance in the run is itself widened, so the width taken next includes the
    // correction. A second call on the same glyph would add it again unless the advance is first
    // put back. Extended shapes keep their advance and only record the correction.
    if (!piece.extended_shape)
        first.advance_x = first.advance_x + Em(ic_em);
    piece.italics_correction = fragment_scaled(ic_em, run.size);
    piece.width = fragment_run_width(run);
    AbsLength ascent, descent;
    // The box is in font units with y upwards, so the part below the baseline is negative and is
    // negated. With 1000 units per em at size 10, a box from -200 to 700 gives ascent 7, descent 2
    // and height 9. A glyph without a box keeps zero for all three.
    if (const auto box = font.glyph_box(first.glyph_index)) {
        ascent = fragment_scaled(box->y_max / upem, run.size);
        descent = fragment_scaled(-box->y_min / upem, run.size);
    }
    piece.baseline = ascent;
    piece.height = ascent + descent;
    // The font's own attachment point wins. Failing that, the accent sits at half of the old width
    // plus the correction: a width of 5 with a correction of 1 gives 3.
    if (const auto attach = math_top_accent_attachment(font, first.glyph_index))
        piece.top_accent_attach = fragment_scaled(*attach / upem, run.size);
    else
        piece.top_accent_attach = (w0 + piece.italics_correction) * 0.5;
    // The bottom point is not read from the font. It leans the other way from the top one: the
    // same width of 5 and correction of 1 give 2.
    piece.bottom_accent_attach = (w0 - piece.italics_correction) * 0.5;
}

// --- frames ---

Frame piece_into_frame(MathPiece piece)
{
    // The piece is taken by value because its run, frame or tag is moved out into the result.
    if (auto* g = piece.as<GlyphPiece>()) {
        const AbsLength ascent = g->baseline.value_or(g->height);
        Frame frame = frame_new({g->width, g->height});
        frame.set_baseline(ascent);
        // The run's origin goes on the baseline, moved down by both shifts. Neither shift changes
        // the frame's size or baseline, so neighbours are still placed by the unshifted measures.
        frame_push(frame, Point{AbsLength(), ascent + g->baseline_shift + g->axis_shift},
                   frame_item_of(std::move(g->run)));
        inline_::apply_link_and_hide(frame, g->marks);
        return frame;
    }
    // Link and hiding were already applied when new_frame_piece made the piece, so they are not
    // applied a second time here.
    if (auto* f = piece.as<FramePiece>())
        return std::move(f->frame);
    // Spacing keeps its width as an empty frame of no height.
    if (const auto* s = piece.as<SpacingPiece>())
        return frame_new({s->amount, AbsLength()});
    if (const auto* s = piece.as<SpacePiece>())
        return frame_new({s->width, AbsLength()});
    // A tag has no extent but must survive, so it travels in a frame of zero size.
    if (auto* t = piece.as<TagPiece>()) {
        Frame frame = frame_new({});
        frame_push(frame, Point{}, FrameItem::tag(std::move(t->tag)));
        return frame;
    }
    return frame_new({});
}

// Gives the kern the font asks for at one corner of a glyph at the given height, scaled to the
// run's size. Pieces other than glyphs, empty runs and glyphs without kern data give zero.
AbsLength kern_at_height(const MathPiece& piece, MathCorner corner, AbsLength height)
{
    const auto* g = piece.as<GlyphPiece>();
    if (g == nullptr || g->run.glyphs.empty())
        return AbsLength();
    const bool right = corner == MathCorner::TopRight || corner == MathCorner::BottomRight;
    const bool top = corner == MathCorner::TopLeft || corner == MathCorner::TopRight;
    // The last glyph of a horizontal run at its right, of a vertical run at its top.
    bool vertical = true;
    // A run counts as vertical only if each of its glyphs has a vertical advance. The run is not
    // empty at this point, so the starting value never stands untested.
    for (std::size_t i = 0; i < g->run.glyphs.size(); ++i)
        vertical = vertical && g->run.rise(i).advance_y != 0;
    const bool last = vertical ? top : right;
    const text::Glyph& glyph = last ? g->run.glyphs.back() : g->run.glyphs.front();
    const text::Font& font = g->run.font;
    const double upem = font.units_per_em();
    const double size = g->run.size.to_raw();
    // The height in em of the run. The table's heights are divided by the units per em below, so
    // both sides of the comparison use the same measure. At size 10 a height of 4 becomes 0.4.
    const double wanted = height.to_raw() / size;
    const hb_ot_math_kern_t kern = corner == MathCorner::TopLeft    ? HB_OT_MATH_KERN_TOP_LEFT
                                   : corner == MathCorner::TopRight ? HB_OT_MATH_KERN_TOP_RIGHT
                                   : corner == MathCorner::BottomRight ? HB_OT_MATH_KERN_BOTTOM_RIGHT
                                                                       : HB_OT_MATH_KERN_BOTTOM_LEFT;
    // The count goes in as the room available and comes back as the number of entries written,
    // while the return value is the number the font has. Up to 32 entries need no second call.
    hb_ot_math_kern_entry_t entries[32];
    unsigned count = 32;
    const unsigned total =
        hb_ot_math_get_glyph_kernings(font.hb_font(), glyph.glyph_index, kern, 0, &count, entries);
    if (total == 0 || count == 0)
        return AbsLength();
    std::vector<hb_ot_math_kern_entry_t> all(entries, entries + count);
    // A longer table is read again from its start with room for all of it, then cut to what was
    // really written.
    if (total > count) {
        all.resize(total);
        unsigned n = total;
        hb_ot_math_get_glyph_kernings(font.hb_font(), glyph.glyph_index, kern, 0, &n, all.data());
        all.resize(n);
    }
    // The last entry stands for every height past the last correction height.
    double value = all.back().kern_value;
    // Takes the first entry whose height limit reaches the wanted height; the last entry is left
    // out because it is already the default. With limits of 200 and 500 in 1000 units per em, 0.4
    // takes the second entry and 0.6 the last.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].max_correction_height / upem >= wanted) {
            value = all[i].kern_value;
            break;
        }
    const double raw = value / upem * size;
    return AbsLength::raw(std::isfinite(raw) ? raw : 0.0);
}

// Wraps a laid-out frame as a piece, taking size, class, link and hiding from the styles.
FramePiece new_frame_piece(const fnd::StyleChain& styles, Frame frame)
{
    inline_::apply_link_and_hide(frame, inline_::read_link_and_hide(styles));
    FramePiece piece;
    piece.font_size = resolve_math_text_size(styles);
    piece.math_size = get_equation_math_size(styles);
    piece.math_class = get_equation_class_override(styles).value_or(MathClass::Normal);
    // The measures are read from the frame before it is moved into the piece below. A frame
    // without a baseline stands wholly above it, so its base descent is zero.
    piece.base_ascent = frame.baseline().value_or(frame.size().y);
    piece.base_descent = frame.size().y - piece.base_ascent;
    // A frame has no accent data of its own, so accents above and below attach at its middle.
    piece.top_accent_attach = frame.size().x * 0.5;
    piece.bottom_accent_attach = frame.size().x * 0.5;
    piece.frame = std::move(frame);
    return piece;
}

// Decides where scripts of a character go when nothing else says so. A character without a default
// class matches neither test and gets no limits.
MathLimits limits_for_char(char32_t c) noexcept
{
    const auto cls = utils::default_math_class(c);
    if (cls == MathClass::Relation)
        return MathLimits::Always;
    if (cls == MathClass::Large) {
        // Large characters in these two ranges, ends included, keep their scripts at the side even
        // in display size. Other large ones take limits there.
        if ((c >= 0x222B && c <= 0x2233) || (c >= 0x2A0B && c <= 0x2A1C))
            return MathLimits::Never;
        return MathLimits::Display;
    }
    return MathLimits::Never;
}

// --- glyph pieces ---

namespace {

std::vector<text::ShapingFeature> math_shaping_features(const fnd::StyleChain& styles)
{
    std::vector<text::ShapingFeature> features = text::text_font_features(styles);
    const MathStyleSize size = get_equation_math_size(styles);
    // The feature goes after those of the text and spans the whole input. Script size asks for the
    // first alternate, the smaller size for the second.
    if (math_size_is_script(size))
        features.push_back(text::ShapingFeature{text::feature_tag("ssty"),
                                                size == MathStyleSize::Script ? 1U : 2U, 0, 0xFFFFFFFF});
    return features;
}

} // namespace

namespace {

// Has three outcomes: an error with a place in the source, an empty value when no font offers a
// glyph, or a finished piece.
diag::SourceResult<std::optional<GlyphPiece>> make_glyph_fragment(const fnd::EngineContext& engine,
                                                                  std::string_view grapheme, syntax::Span span,
                                                                  const fnd::StyleChain& styles)
{
    const std::vector<text::ShapingFeature> features = math_shaping_features(styles);
    const MathGlyphQuery query{text::text_font_variant(styles),
                               features,
                               text::shaping_language_tag(styles),
                               fnd::get_style<fnd::TextElem, "fallback", bool>(styles),
                               grapheme,
                               math_font_families(styles)};
    MathGlyphResult looked = find_math_glyph(inline_::engine_fonts(engine), query);
    // The lookup is memoized without a span, so its error carries only a message and hints. The
    // span of this use is added here.
    if (!looked) {
        diag::SourceDiagnostic error = diag::diagnostic_error(span, looked.error().message());
        for (const utils::SharedText& hint : looked.error().hints())
            diag::diagnostic_hint(error, hint);
        return std::unexpected(diag::diagnostics_of_one(std::move(error)));
    }
    if (!*looked)
        return std::optional<GlyphPiece>();
    MathGlyphFound& found = **looked;

    text::GlyphRun run{.font = std::move(found.font),
                       .size = resolve_math_text_size(styles),
                       .fill = text::get_text_fill(styles)};
    if (const auto stroke = text::get_text_stroke(styles))
        run.stroke = text::stroke_unwrap_or_default(text::resolve_stroke(*stroke, styles));
    run.lang = text::get_text_lang(styles);
    run.region = text::get_text_region(styles);
    run.text = fnd::Str(grapheme);
    run.span = span;
    found.glyph.span_offset = 0;
    run.glyphs.push_back(found.glyph);
    // Offsets and a vertical advance are stored only when one of them is not zero; a plain glyph
    // leaves the list empty.
    if (found.rise != text::GlyphRise{})
        run.rises = {found.rise};
    // The glyph passed beside the run keeps its shaped advance. update_glyph_metrics later widens
    // only the copy inside the run.
    GlyphPiece piece{std::move(run), found.glyph, found.rise};
    piece.limits = limits_for_char(found.c);
    // A class set by the styles comes first, then the character's default class, then Normal.
    piece.math_class = get_equation_class_override(styles).value_or(
        utils::default_math_class(found.c).value_or(MathClass::Normal));
    piece.baseline_shift =
        text::resolve_length(text::text_style<Length, "baseline", &fnd::text_fields::zero_length>(styles), styles);
    piece.marks = inline_::read_link_and_hide(styles);
    piece.math_size = get_equation_math_size(styles);
    // Comes after the run has its font, size and glyph, since all the metrics are derived from
    // these.
    update_glyph_metrics(piece);
    return std::optional<GlyphPiece>(std::move(piece));
}

} // namespace

diag::SourceResult<std::optional<GlyphPiece>> new_glyph_fragment(const fnd::EngineContext& engine,
                                                                 std::string_view grapheme, syntax::Span span,
                                                                 const fnd::StyleChain& styles)
{
    // Keyed by the grapheme, the span, the styles and the fonts the world offers; the
    // lookup inside is memoized on its own.
    using Result = diag::SourceResult<std::optional<GlyphPiece>>;
    // The cache is allocated once and never freed, so it cannot be destroyed at exit while
    // something still uses it.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result>();
    platform::memo::SipHasher h;
    h.write_str(grapheme);
    h.write_u64(span.raw());
    const platform::memo::Hash128 chain = fnd::style_chain_hash(styles);
    h.write_u64(chain.low);
    h.write_u64(chain.high);
    const platform::memo::Hash128 book = inline_::engine_fonts(engine).font_book().families_hash();
    h.write_u64(book.low);
    h.write_u64(book.high);
    // The engine enters the key only through its font families, and the making of a glyph reads
    // nothing else from it. Anything further read from the engine in there has to be added to the
    // key.
    return cache.call(h.finish128(), [&]() -> Result { return make_glyph_fragment(engine, grapheme, span, styles); });
}

} // namespace tessary::layout::math
