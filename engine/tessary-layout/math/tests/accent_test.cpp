// accent_test.cpp - accents: the placement over low and tall bases and under them, the
// attachment points, dotless bases, stretching over wide bases, nesting and empty bases.
#include "layouters_testing.hpp"

#include "tessary/layout/math/accent.hpp"
#include "tessary/math/accent_elem.hpp"
#include "tessary/text_elements/glyph_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessary;
using namespace math_testing;

namespace {

// An unset `dotless` is not the same as `false`: DotlessBasesUnderTopAccents expects unset to swap
// the dotted letter, as `true` does, and only `false` to keep it.
fnd::Content accent_of(fnd::Content base, char32_t accent, std::optional<layout::Rel> size = std::nullopt,
                       std::optional<bool> dotless = std::nullopt)
{
    return fnd::content_new<tmath::AccentElem>({.base = std::move(base),
                                                .accent = tmath::Accent{accent},
                                                .size = size,
                                                .dotless = dotless});
}

// Positions are raw lengths inside the piece's frame, with y growing downwards, so an accent
// raised above the baseline has a smaller `y` than the frame's baseline.
struct AccentDrawn {
    double x, y;  // of the accent's glyphs: its left edge and baseline
    std::uint16_t base_glyph;
};

// Relies on the frame's order: the accent's run comes first and the base's last. Entries that are
// not glyph runs are skipped.
AccentDrawn accent_drawn(const lm::FramePiece& piece)
{
    std::vector<const layout::FrameEntry*> runs;
    for (const auto& entry : piece.frame.entries())
        if (entry.item.as<text::GlyphRun>() != nullptr)
            runs.push_back(&entry);
    // With a single run, front and back would be the same entry and the accent would pass for its
    // own base. An empty base therefore can't go through this helper, and NestedAndEmptyBases
    // reads the entries itself.
    if (runs.size() < 2)
        throw std::runtime_error("no accent and base");
    return AccentDrawn{runs.front()->position.x.to_raw(), runs.front()->position.y.to_raw(),
                       runs.back()->item.as<text::GlyphRun>()->glyphs.front().glyph_index};
}

// The width of an accent's glyphs along the baseline as the font's size variants give it
// (a combining mark advances by nothing): a variant's advance, else the glyph's.
double accent_run_width(const text::GlyphRun& run, char32_t accent)
{
    const text::Font& font = run.font;
    // Stays 0 when the font has no glyph for the character.
    hb_codepoint_t base = 0;
    hb_font_get_nominal_glyph(font.hb_font(), accent, &base);
    hb_ot_math_glyph_variant_t variants[32];
    // Goes in as the room in `variants` and comes back as the number filled in, which is why the
    // search below ends at `variants + count`.
    unsigned count = 32;
    hb_ot_math_get_glyph_variants(font.hb_font(), base, HB_DIRECTION_LTR, 0, &count, variants);
    // Variant advances are in font units, glyph advances in em. An advance of 500 in a font of
    // 1000 units per em, at a size of 10, adds 5; a glyph advance of 0.5 em adds the same.
    const double scale = run.size.to_raw() / font.units_per_em();
    double width = 0;
    // A stretched accent may consist of several glyphs, so the widths are summed rather than taken
    // from the first.
    for (const text::Glyph& g : run.glyphs) {
        const auto* variant = std::find_if(variants, variants + count,
                                           [&](const hb_ot_math_glyph_variant_t& v) { return v.glyph == g.glyph_index; });
        width += variant != variants + count ? variant->advance * scale : g.advance_x.get() * run.size.to_raw();
    }
    return width;
}

} // namespace

// The base and the accent are each laid out alone first, and the expected position is computed
// from those two pieces, so no glyph measure is written down here.
TEST(MathAccent, PlacedAtTheAttachmentPoints)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    const double accent_base_height = lm_math_constant(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT);
    struct Case {
        const char* name;
        const char* base;
        char32_t accent;
        bool bottom;
    };
    const Case cases[] = {
        {"a hat over a low letter", "x", U'\u0302', false},
        {"a hat over a capital rises by its excess height", "A", U'\u0302', false},
        {"a tilde over a letter with an italic overhang", "f", U'\u0303', false},
        {"a low line under a letter", "x", U'\u0332', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lm::accent_is_bottom(c.accent), c.bottom);
        const LaidOut base = lay_out_piece(letters(c.base), styles);
        const lm::MathPiece& b = base.pieces().front();
        // Covers just the accents in the table: a top accent other than the hat is laid out as a
        // tilde, so a case with a new accent needs its own branch here.
        const LaidOut mark = lay_out(sym(std::string(c.bottom ? "\u0332" : c.accent == U'\u0302' ? "\u0302" : "\u0303")), styles);
        const lm::MathPiece& a = mark.pieces().front();
        const LaidOut laid = lay_out(accent_of(letters(c.base), c.accent), styles);
        ASSERT_TRUE(laid.result.has_value());
        ASSERT_EQ(laid.pieces().size(), 1U);
        const auto* piece = laid.pieces()[0].as<lm::FramePiece>();
        ASSERT_NE(piece, nullptr);
        const AccentDrawn drawn = accent_drawn(*piece);
        const double baseline = piece->frame.baseline()->to_raw();
        if (c.bottom) {
            // The base on top; the accent's baseline at the base's bottom edge.
            EXPECT_NEAR(baseline, b.ascent().to_raw(), 1e-6);
            // Y runs from the top of the frame, which is the top of the base, so the base's full
            // height is its bottom edge.
            EXPECT_NEAR(drawn.y, b.height().to_raw(), 1e-6);
            // Lines the two attachment points up: a base attached at 3 and an accent at 1 put the
            // accent's left edge at 2. The result may be negative, and the accent then sticks out
            // of the frame.
            EXPECT_NEAR(drawn.x, (b.bottom_accent_attach() - a.top_accent_attach()).to_raw(), 1e-6);
        } else {
            // Only the ascent beyond the accent base height lifts the accent. With a height of
            // 4.5, an ascent of 7 lifts it by 2.5, and an ascent of 4 leaves it on the base's own
            // baseline.
            EXPECT_NEAR(baseline - drawn.y, std::max(0.0, b.ascent().to_raw() - accent_base_height), 1e-6);
            EXPECT_NEAR(drawn.x, (b.top_accent_attach() - a.top_accent_attach()).to_raw(), 1e-6);
        }
        // The result stands in for its base.
        EXPECT_NEAR(piece->frame.size().x.to_raw(), b.width().to_raw(), 1e-6);
        EXPECT_EQ(piece->math_class, b.math_class());
        EXPECT_NEAR(piece->italics_correction.to_raw(), b.italics_correction().to_raw(), 1e-6);
        EXPECT_NEAR(piece->top_accent_attach.to_raw(), b.top_accent_attach().to_raw(), 1e-6);
        EXPECT_NEAR(piece->bottom_accent_attach.to_raw(), b.bottom_accent_attach().to_raw(), 1e-6);
        // These two keep the bare base's extent, although the frame itself also has to hold the
        // accent.
        EXPECT_NEAR(piece->base_ascent.to_raw(), b.ascent().to_raw(), 1e-6);
        EXPECT_NEAR(piece->base_descent.to_raw(), b.descent().to_raw(), 1e-6);
        EXPECT_TRUE(piece->textual);
    }
}

TEST(MathAccent, DotlessBasesUnderTopAccents)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    // The reference glyph: a base drawn with this index has kept its dot, so the test needs no
    // index for the dotless form.
    const auto plain_i = lay_out(letters("i"), styles).pieces().front().as<lm::GlyphPiece>()->run.glyphs.front().glyph_index;
    struct Case {
        const char* name;
        char32_t accent;
        std::optional<bool> dotless;
        bool dotted;
    };
    const Case cases[] = {
        {"unset", U'\u0302', std::nullopt, false},
        {"on", U'\u0302', true, false},
        {"off", U'\u0302', false, true},
        {"a bottom accent never", U'\u0332', true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(accent_of(letters("i"), c.accent, std::nullopt, c.dotless), styles);
        ASSERT_TRUE(laid.result.has_value());
        const std::uint16_t glyph = accent_drawn(*laid.pieces()[0].as<lm::FramePiece>()).base_glyph;
        EXPECT_EQ(glyph == plain_i, c.dotted);
    }
}

TEST(MathAccent, StretchedOverWideBases)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    const double em = text_size_raw;
    const double wide = lay_out_piece(letters("xyz"), styles).pieces().front().width().to_raw();
    // Measured by the same helper as the stretched runs below, because a combining mark's own
    // advance would give no usable width.
    const double natural =
        accent_run_width(lay_out(sym("\u0303"), styles).pieces().front().as<lm::GlyphPiece>()->run, U'\u0303');
    struct Case {
        const char* name;
        std::optional<layout::Rel> size;
        double target;
    };
    // The ratio part of a size is taken from the base's width and the em part from the text size,
    // and `target` is the sum in raw units.
    const Case cases[] = {
        {"the base's width", std::nullopt, wide},
        {"half of it", layout::Rel{layout::Ratio{0.5}, {}}, wide / 2},
        {"2em", layout::Rel{layout::Ratio{0}, layout::Length{{}, layout::Em(2.0)}}, 2 * em},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaidOut laid = lay_out(accent_of(letters("xyz"), U'\u0303', c.size), styles);
        ASSERT_TRUE(laid.result.has_value());
        const auto* piece = laid.pieces()[0].as<lm::FramePiece>();
        const auto& entries = piece->frame.entries();
        // The accent is the first entry of the frame, as in `accent_drawn`.
        const auto* run = entries.front().item.as<text::GlyphRun>();
        ASSERT_NE(run, nullptr);
        const double width = accent_run_width(*run, U'\u0303');
        // Up to half an em short of the target, and never narrower than the plain tilde.
        EXPECT_GE(width, c.target - 0.5 * em - 1e-6);
        // Matters for small targets, where the tolerance of half an em alone could accept a
        // shrunken accent.
        EXPECT_GE(width, natural);
        // The frame keeps the base's width for every size, so a longer or shorter accent does not
        // move what follows.
        EXPECT_NEAR(piece->frame.size().x.to_raw(), wide, 1e-6);
    }
}

TEST(MathAccent, NestedAndEmptyBases)
{
    Chains chains;
    const auto& styles = chains.make(math_size(tmath::MathSize::Display));
    // The outer accent sits on the letter's attachment point, not the frame's middle.
    const double x_attach = lay_out(letters("x"), styles).pieces().front().top_accent_attach().to_raw();
    const LaidOut nested = lay_out(accent_of(accent_of(letters("x"), U'\u0302'), U'\u0303'), styles);
    ASSERT_TRUE(nested.result.has_value());
    const auto* outer = nested.pieces()[0].as<lm::FramePiece>();
    // The inner accent's frame hands on the letter's attachment point, which is what lets accents
    // be nested to line up.
    EXPECT_NEAR(outer->top_accent_attach.to_raw(), x_attach, 1e-6);
    const double tilde_attach = lay_out(sym("\u0303"), styles).pieces().front().top_accent_attach().to_raw();
    EXPECT_NEAR(outer->frame.entries().front().position.x.to_raw(), x_attach - tilde_attach, 1e-6);
    // Over nothing: a result as wide as the base (0), the accent's attachment point at
    // its left edge.
    const double hat_attach = lay_out(sym("\u0302"), styles).pieces().front().top_accent_attach().to_raw();
    const LaidOut empty = lay_out(accent_of(fnd::content_empty(), U'\u0302'), styles);
    ASSERT_TRUE(empty.result.has_value());
    const auto* piece = empty.pieces()[0].as<lm::FramePiece>();
    EXPECT_EQ(piece->frame.size().x.to_raw(), 0.0);
    ASSERT_FALSE(piece->frame.entries().empty());
    // The base's attachment point is 0 here, so the usual difference leaves just the accent's own,
    // negated.
    EXPECT_NEAR(piece->frame.entries().front().position.x.to_raw(), -hat_attach, 1e-6);
}
