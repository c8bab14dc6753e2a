// stretch.cpp - size variants and glyph assemblies from the MATH table.
#include "tessary/layout/math/stretch.hpp"

#include "tessary/diag/diagnostic.hpp"
#include "tessary/geometry/geometry.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/math/stretch_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/timing_scopes.hpp"
#include "tessary/text/font_math.hpp"

#include "math_table.hpp"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessary::layout::math {

namespace fnd = foundations;

namespace {

// Keeps a division by a zero size or a zero units-per-em from putting NaN or infinity into the
// layout; such a result counts as zero.
double stretch_finite(double v) noexcept { return std::isfinite(v) ? v : 0.0; }

// Scales font units to a length: 500 units in a font of 1000 units per em at size 12 give 6.
AbsLength stretch_em(double font_units, double upem, AbsLength size) noexcept
{
    return AbsLength::raw(stretch_finite(font_units / upem * size.to_raw()));
}

std::vector<hb_ot_math_glyph_variant_t> stretch_variants(hb_font_t* font, hb_codepoint_t glyph, hb_direction_t dir)
{
    // Called without a buffer, HarfBuzz only reports how many variants there are. The second call
    // fills the vector and writes back the number it delivered, to which the vector is then cut.
    const unsigned total = hb_ot_math_get_glyph_variants(font, glyph, dir, 0, nullptr, nullptr);
    std::vector<hb_ot_math_glyph_variant_t> out(total);
    unsigned count = total;
    if (total > 0)
        hb_ot_math_get_glyph_variants(font, glyph, dir, 0, &count, out.data());
    out.resize(count);
    return out;
}

// An empty parts list means the font has no assembly for the glyph in this direction. The italics
// correction is in font units until stretch_assemble scales it.
struct StretchAssembly {
    std::vector<hb_ot_math_glyph_part_t> parts;
    hb_position_t italics_correction = 0;
};

StretchAssembly stretch_assembly(hb_font_t* font, hb_codepoint_t glyph, hb_direction_t dir)
{
    StretchAssembly out;
    const unsigned total = hb_ot_math_get_glyph_assembly(font, glyph, dir, 0, nullptr, nullptr, nullptr);
    out.parts.resize(total);
    unsigned count = total;
    if (total > 0)
        hb_ot_math_get_glyph_assembly(font, glyph, dir, 0, &count, out.parts.data(), &out.italics_correction);
    out.parts.resize(count);
    return out;
}

// The parts with every extender taken `repeats` times.
std::vector<const hb_ot_math_glyph_part_t*> stretch_sequence(const StretchAssembly& assembly, std::size_t repeats)
{
    // The result points into assembly.parts, so the assembly has to outlive it. Bottom, extender
    // and top with two repeats give four entries; with zero repeats the extender is left out.
    std::vector<const hb_ot_math_glyph_part_t*> out;
    for (const hb_ot_math_glyph_part_t& part : assembly.parts) {
        const bool extender = (part.flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) != 0;
        const std::size_t times = extender ? repeats : 1;
        for (std::size_t i = 0; i < times; ++i)
            out.push_back(&part);
    }
    return out;
}

void stretch_warn_overlap(fnd::EngineContext& engine, const GlyphPiece& piece)
{
    diag::SourceDiagnostic warning = diag::diagnostic_warning(
        piece.run.glyph_span(0), "glyph has assembly parts with overlap less than minConnectorOverlap");
    diag::diagnostic_hint(warning, "its rendering may appear broken - this is probably a font bug");
    diag::diagnostic_hint(warning, utils::SharedText(std::string("please file an issue at ") + math_issue_tracker));
    engine.sink.warn(std::move(warning));
}

// Finds the fewest extender repeats that reach the target, then loosens the joints to land on it.
// Take parts of 100, connectors of 30, a least overlap of 10 and a target of 250. Two end parts
// give 170, at most 190, so one extender is added: 240 with 40 of play. The ratio becomes 10 / 40
// = 0.25 and the length 250.
void stretch_assemble(GlyphPiece& piece, fnd::EngineContext& engine, const StretchAssembly& assembly, AbsLength target,
                      bool vertical)
{
    const text::Font font = piece.run.font;
    const double upem = font.units_per_em();
    const AbsLength size = piece.run.size;
    const hb_direction_t dir = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    const AbsLength min_overlap = stretch_em(hb_ot_math_get_min_connector_overlap(font.hb_font(), dir), upem, size);
    auto em = [&](hb_position_t units) { return stretch_em(units, upem, size); };

    std::size_t repeats = 0;
    AbsLength full;
    double ratio = 0;
    for (;; ++repeats) {
        const auto sequence = stretch_sequence(assembly, repeats);
        full = AbsLength();
        AbsLength growable;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            AbsLength advance = em(sequence[i]->full_advance);
            if (i + 1 < sequence.size()) {
                // Parts start out overlapping as far as both connectors allow, which gives the
                // shortest length. The amount above the least overlap is the play by which this
                // joint can still grow.
                const AbsLength overlap = em(std::min(sequence[i]->end_connector_length,
                                                      sequence[i + 1]->start_connector_length));
                if (overlap.to_raw() < min_overlap.to_raw())
                    stretch_warn_overlap(engine, piece);
                advance = advance - overlap;
                growable = growable + abs_max(overlap - min_overlap, AbsLength());
            }
            full = full + advance;
        }
        if (full.to_raw() < target.to_raw()) {
            // The ratio is the share of the play to use, at most all of it. Without any play it is
            // set to 1, which also avoids a division by zero.
            ratio = growable.to_raw() == 0 ? 1.0
                                           : std::min((target - full).to_raw() / growable.to_raw(), 1.0);
            ratio = stretch_finite(ratio);
            full = full + ratio * growable;
        } else {
            // The parts already reach the target at full overlap, so the joints stay as tight as
            // they can be.
            ratio = 0;
        }
        // An assembly without extenders never gets longer with more repeats, so the cap is what
        // ends the loop when the target is out of reach.
        if (target.to_raw() <= full.to_raw() || repeats == 1024)
            break;
    }

    // The first glyph of the run is copied as a template: each part keeps its other fields and
    // changes only the glyph index and the advance.
    const text::Glyph first = piece.run.glyphs.front();
    const auto sequence = stretch_sequence(assembly, repeats);
    std::vector<text::Glyph> glyphs;
    std::vector<text::GlyphRise> rises;
    glyphs.reserve(sequence.size());
    double width_em = 0;
    double ascent_em = 0, descent_em = 0;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        AbsLength advance = em(sequence[i]->full_advance);
        if (i + 1 < sequence.size()) {
            const AbsLength overlap =
                em(std::min(sequence[i]->end_connector_length, sequence[i + 1]->start_connector_length));
            // Must follow the same formula as the search above, or the drawn parts would not add
            // up to full. In the example each joint advances 100 - 30 + 0.25 * 20 = 75, and 75 +
            // 75 + 100 = 250.
            advance = advance - overlap + ratio * (overlap - min_overlap);
        }
        const auto id = static_cast<std::uint16_t>(sequence[i]->glyph);
        text::Glyph g = first;
        g.glyph_index = id;
        const double a = stretch_finite(advance.to_raw() / size.to_raw());
        const auto box = font.glyph_box(id);
        if (vertical) {
            // Vertical parts share one x position, so the upward movement is stored in the rises,
            // which run parallel to the glyphs. The offset lifts a part by the depth of its box: a
            // y_min of -200 at 1000 units per em gives 0.2.
            g.advance_x = Em();
            rises.resize(glyphs.size());
            rises.push_back({.advance_y = static_cast<float>(a),
                             .offset_y = static_cast<float>(box ? stretch_finite(-box->y_min / upem) : 0.0)});
        } else {
            g.advance_x = Em(a);
        }
        width_em = std::max(width_em, text::font_glyph_advance(font, id).value_or(0.0));
        if (box) {
            ascent_em = std::max(ascent_em, box->y_max / upem);
            descent_em = std::max(descent_em, -box->y_min / upem);
        }
        glyphs.push_back(g);
    }
    if (vertical) {
        // With no baseline set, center_glyph_on_axis takes the full height as the ascent, which
        // suits a shape built upwards from its bottom edge.
        piece.baseline.reset();
        piece.height = full;
        piece.width = AbsLength::raw(stretch_finite(width_em * size.to_raw()));
    } else {
        piece.width = full;
        piece.baseline = AbsLength::raw(stretch_finite(ascent_em * size.to_raw()));
        piece.height = AbsLength::raw(stretch_finite((ascent_em + descent_em) * size.to_raw()));
        piece.top_accent_attach = full * 0.5;
        piece.bottom_accent_attach = full * 0.5;
    }
    if (!glyphs.empty()) {
        piece.run.glyphs = std::move(glyphs);
        piece.run.rises = std::move(rises);
    }
    piece.italics_correction = em(assembly.italics_correction);
    piece.mid_state.reset();
    piece.extended_shape = true;
}

} // namespace

// Grows a glyph to the target in steps: the base glyph if it is large enough, else a larger
// variant, else an assembly of parts. It never shrinks a glyph, and the result may be larger than
// asked for, which layout_root allows for when it shares out the extra room.
void stretch_glyph(GlyphPiece& piece, fnd::EngineContext& engine, AbsLength target, AbsLength shortfall,
                   bool vertical)
{
    // Any earlier stretch is undone first, so repeated calls start from the base glyph and its
    // metrics and do not build on each other.
    piece.axis_shift = AbsLength();
    piece.run.glyphs = {piece.base_glyph};
    piece.run.rises.clear();
    if (piece.base_rise != text::GlyphRise{})
        piece.run.rises.push_back(piece.base_rise);
    update_glyph_metrics(piece);

    // The shortfall only lowers the bar for accepting a single glyph: with a target of 100 and a
    // shortfall of 5, one of 96 will do. An assembly is still built to the full target.
    const AbsLength wanted = target - shortfall;
    const AbsLength advance = vertical ? piece.height
                              : piece.extended_shape ? piece.width
                                                     : piece.width - piece.italics_correction;
    if (wanted.to_raw() <= advance.to_raw())
        return;
    const text::Font font = piece.run.font;
    const GlyphConstructions constructions = math_glyph_constructions(font, piece.base_glyph.glyph_index);
    if (vertical ? !constructions.vertical : !constructions.horizontal)
        return;
    const hb_direction_t dir = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
    const double upem = font.units_per_em();
    const auto variants = stretch_variants(font.hb_font(), piece.base_glyph.glyph_index, dir);
    std::uint16_t best = piece.base_glyph.glyph_index;
    AbsLength best_advance = advance;
    // The MATH table lists variants by increasing size, so the first one that reaches the wanted
    // length is the smallest that fits. If none does, the loop ends with the largest one in best.
    for (const hb_ot_math_glyph_variant_t& v : variants) {
        best = static_cast<std::uint16_t>(v.glyph);
        best_advance = stretch_em(v.advance, upem, piece.run.size);
        if (wanted.to_raw() <= best_advance.to_raw())
            break;
    }
    const StretchAssembly assembly = stretch_assembly(font.hb_font(), piece.base_glyph.glyph_index, dir);
    // With variants of 12, 18 and 24, a wanted length of 20 takes 24. A wanted length of 30 takes
    // the assembly, or falls back to 24 when the font has no parts.
    if (wanted.to_raw() <= best_advance.to_raw() || assembly.parts.empty()) {
        text::Glyph& g = piece.run.glyphs.front();
        g.glyph_index = best;
        g.advance_x = Em(text::font_glyph_advance(font, best).value_or(0.0));
        // HarfBuzz gives vertical advances as negative numbers for downward movement. The sign is
        // turned so that the rise points up, as it does for assembled parts.
        const double y_advance = hb_font_get_glyph_v_advance(font.hb_font(), best) / upem;
        // The run may have no rise at this point, and front() needs one to write to.
        piece.run.rises.resize(std::max<std::size_t>(piece.run.rises.size(), 1));
        piece.run.rises.front() = {.advance_y = static_cast<float>(vertical ? stretch_finite(-y_advance) : 0.0)};
        update_glyph_metrics(piece);
        return;
    }
    stretch_assemble(piece, engine, assembly, target, vertical);
}

// Puts half the height plus the axis above the baseline, so that the middle lies on the math axis.
// A height of 20 and an axis of 3 give 13 above and 7 below. The change from the old ascent is
// added to axis_shift, which stretch_glyph sets back to zero.
void center_glyph_on_axis(GlyphPiece& piece)
{
    const double axis_em = text::font_math_constants(piece.run.font).axis_height;
    const AbsLength axis = AbsLength::raw(stretch_finite(axis_em * piece.run.size.to_raw()));
    const AbsLength before = piece.baseline.value_or(piece.height);
    const AbsLength after = (piece.height + 2.0 * axis) * 0.5;
    piece.baseline = after;
    piece.axis_shift = piece.axis_shift + before - after;
}

// Works out a target length and stretches the piece if it is a glyph that the font can extend
// along the axis; other pieces stay as they are. With StretchAxis::None the direction is the one
// the font has a construction for, and a glyph with both gets a warning and is left alone.
void glyph_stretch_axis(fnd::EngineContext& engine, MathPiece& piece, StretchAxis axis, bool relative,
                        AbsLength reference, double ratio, AbsLength length, AbsLength shortfall)
{
    auto* glyph = piece.as<GlyphPiece>();
    if (glyph == nullptr)
        return;
    const GlyphConstructions c = math_glyph_constructions(glyph->run.font, glyph->base_glyph.glyph_index);
    bool vertical = false;
    switch (axis) {
    case StretchAxis::None:
        if (c.horizontal && c.vertical) {
            diag::SourceDiagnostic warning =
                diag::diagnostic_warning(glyph->run.glyph_span(0), "glyph has both vertical and horizontal constructions");
            diag::diagnostic_hint(warning, "this is probably a font bug");
            diag::diagnostic_hint(warning,
                                  utils::SharedText(std::string("please file an issue at ") + math_issue_tracker));
            engine.sink.warn(std::move(warning));
            return;
        }
        if (!c.horizontal && !c.vertical)
            return;
        vertical = c.vertical;
        break;
    case StretchAxis::Horizontal:
        if (!c.horizontal)
            return;
        break;
    case StretchAxis::Vertical:
        if (!c.vertical)
            return;
        vertical = true;
        break;
    }
    // The glyph's own extent has to be read here, because stretch_glyph resets its metrics. A
    // ratio of 1.5 on a base of 10 with a length of 2 gives a target of 17.
    const AbsLength base = relative ? reference : vertical ? glyph->height : glyph->width;
    const double r = std::isnan(ratio) ? 0.0 : ratio;
    const AbsLength target = length + AbsLength::raw(stretch_finite(r * base.to_raw()));
    stretch_glyph(*glyph, engine, target, shortfall, vertical);
    // Centring uses the height after the stretch, so it comes second. It also applies when the
    // glyph was already large enough and did not grow.
    if (vertical)
        center_glyph_on_axis(*glyph);
}

diag::SourceResult<void> layout_stretch(const fnd::Content& stretch, MathLayoutState& state,
                                        const fnd::StyleChain& styles)
{
    const auto scope = utils::timing_scope_if_enabled("math.stretch", stretch.span().raw());
    auto boxed = layout_math_piece(state, fnd::content_fields<tessary::math::StretchElem>(stretch).body, styles);
    // An error in the body returns before this function has added its piece to the state.
    if (!boxed)
        return std::unexpected(std::move(boxed).error());
    MathPiece piece = std::move(*boxed);
    const Rel size = tessary::math::get_stretch_size(stretch, styles);
    glyph_stretch_axis(state.engine, piece, StretchAxis::None, false, AbsLength(), size.rel.value,
                       text::resolve_length(size.abs, styles), AbsLength());
    state.pieces.push_back(std::move(piece));
    return {};
}

} // namespace tessary::layout::math
