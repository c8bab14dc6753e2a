// attach_test.cpp - scripts and limits around a base, limits and scripts overriding the
// base's setting, and primes, laid out in Latin Modern Math; the expected shifts come
// from the font's constants as HarfBuzz reads them.
#include "math_layouters.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/math/attach.hpp"
#include "tessary/layout/math/equation_fields.hpp"
#include "tessary/layout/math/frac.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/root_elem.hpp"
#include "tessary/math/stretch_elem.hpp"
#include "tessary/text/font_math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tessary;
using namespace math_testing;
using layout::AbsLength;
using tmath::MathSize;

namespace {

// A place left unset can still be filled by a set rule, while one holding empty content blocks the
// rule. PlacesAttachmentsAsScriptsOrLimits checks both.
struct AttachPlaces {
    std::optional<fnd::Content> t, b, tl, bl, tr, br;
};

// Passes each place on as it is, so an unset one stays unset in the element and is not turned into
// empty content.
fnd::Content attach_of(fnd::Content base, AttachPlaces p)
{
    return fnd::content_new<tmath::AttachElem>({.base = std::move(base),
                                                .t = std::move(p.t),
                                                .b = std::move(p.b),
                                                .tl = std::move(p.tl),
                                                .bl = std::move(p.bl),
                                                .tr = std::move(p.tr),
                                                .br = std::move(p.br)});
}

// With `inline_` unset the limits apply at every size; `false` restricts them to display size.
// LimitsScriptsAndPrimes checks the stored setting for both.
fnd::Content limits_of(fnd::Content body, std::optional<bool> inline_ = std::nullopt)
{
    return fnd::content_new<tmath::LimitsElem>({.body = std::move(body), .inline_ = inline_});
}

fnd::Content primes_of(std::int64_t count) { return fnd::content_new<tmath::PrimesElem>({.count = count}); }

// Where each run other than the base's sits against the base: "t" and "b" centred over
// and under it, "tl", "tr", "bl", "br" at its corners; in the frame's order.
std::string attach_places(const FrameContent& content, std::string_view base_text)
{
    // The base is found by its text, and the loop skips every run with that text, so an attachment
    // must not use the same character as its base.
    const PlacedRun& base = content.run(base_text);
    std::string out;
    for (const PlacedRun& r : content.runs) {
        if (r.text == base_text)
            continue;
        // Y grows downwards, so the smaller baseline is the higher one.
        const bool above = r.y < base.y;
        // Limits lie wholly over or under the base's box; scripts beside it overlap it.
        const bool over = r.y + (r.height - r.ascent) <= base.y - base.ascent + 1e-9;
        // A base with its baseline at 10, ascent 7 and height 9 spans 3 to 12. A run counts as
        // under it once its top reaches 12, and as over it if its bottom is at 3 or less. The tiny
        // tolerance lets touching boxes pass despite rounding.
        const bool under = r.y - r.ascent >= base.y + (base.height - base.ascent) - 1e-9;
        // Beside the base, the run's centre is compared with the base's left edge: a run from 0 to
        // 2 before a base at 3 has its centre at 1 and is a pre-script.
        std::string place;
        if (over || under)
            place = above ? "t" : "b";
        else if (r.x + r.width / 2 < base.x)
            place = above ? "tl" : "bl";
        else
            place = above ? "tr" : "br";
        // Without attachments the result stays empty, which is what the case with the blocked set
        // rule expects.
        out += (out.empty() ? "" : " ") + r.text + ":" + place;
    }
    return out;
}

// The sum takes limits in display size and scripts in text size, while the integral keeps scripts
// in both, so together they cover the two kinds of large operator.
fnd::Content attach_sum() { return symbols("\u2211"); }
fnd::Content attach_integral() { return symbols("\u222B"); }

} // namespace

TEST(MathAttach, PlacesAttachmentsAsScriptsOrLimits)
{
    Chains chains;
    const auto& text = math_styles(chains, MathSize::Text);
    const auto& display = math_styles(chains, MathSize::Display);
    // A set rule that gives every attach a top attachment.
    const auto& ruled = chains.make([](fnd::Styles& s) {
        font_list(s, {text::font_family_new("new computer modern math")}, false);
        // The field is looked up by name and the result dereferenced at once, so the name has to
        // be one the element's table knows.
        s.push(fnd::StyleProperty::make(tmath::AttachElem::table, *tmath::AttachElem::table.element_field_id("t"),
                                        symbols("7")));
    });
    const std::string x = italic_x;
    struct Case {
        const char* name;
        fnd::Content element;
        const fnd::StyleChain* styles;
        std::string base;
        // Written in the frame's order, not in reading order: the corner places come before `t`
        // and `b` where both are present. A prime in `tr` therefore stands before the exponent
        // given as `t`.
        std::string expected;
    };
    // The cases with a `tr` or `br` of their own show when `t` and `b` become limits on an
    // ordinary letter: the corner is taken, so they move over or under the base. Primes are the
    // exception, since an exponent joins them in the corner unless the base asks for limits.
    const Case cases[] = {
        {"superscript on an italic letter", attach_of(symbols("x"), {.t = symbols("2")}), &text, x, "2:tr"},
        {"only a subscript", attach_of(symbols("x"), {.b = symbols("2")}), &text, x, "2:br"},
        {"large operator in display", attach_of(attach_sum(), {.t = symbols("n"),
                                                               .b = symbols("i")}), &display, "\u2211",
         "\U0001D45B:t \U0001D456:b"},
        {"large operator in text", attach_of(attach_sum(), {.t = symbols("n"), .b = symbols("i")}), &text, "\u2211",
         "\U0001D45B:tr \U0001D456:br"},
        {"integral in display keeps scripts", attach_of(attach_integral(), {.t = symbols("1"), .b = symbols("0")}), &display,
         "\u222B", "1:tr 0:br"},
        {"limits always", attach_of(limits_of(attach_sum()), {.t = symbols("1"),
                                                              .b = symbols("0")}), &text, "\u2211", "1:t 0:b"},
        {"limits only in display, text", attach_of(limits_of(attach_sum(), false), {.t = symbols("1"), .b = symbols("0")}), &text,
         "\u2211", "1:tr 0:br"},
        {"limits only in display, display", attach_of(limits_of(attach_sum(), false), {.t = symbols("1"), .b = symbols("0")}),
         &display, "\u2211", "1:t 0:b"},
        {"scripts never", attach_of(fnd::content_new<tmath::ScriptsElem>({.body = attach_sum()}), {.t = symbols("1"), .b = symbols("0")}),
         &display, "\u2211", "1:tr 0:br"},
        {"prime and exponent", attach_of(symbols("x"), {.t = symbols("2"), .tr = primes_of(1)}), &text, x,
         "\u2032:tr 2:tr"},
        {"prime with limits", attach_of(limits_of(symbols("x")), {.t = symbols("2"), .tr = primes_of(1)}), &text, x,
         "\u2032:tr 2:t"},
        {"t beside a tr of its own", attach_of(symbols("x"), {.t = symbols("1"), .tr = symbols("2")}), &text, x,
         "2:tr 1:t"},
        {"b beside a br of its own", attach_of(symbols("x"), {.b = symbols("1"), .br = symbols("2")}), &text, x,
         "2:br 1:b"},
        {"pre-scripts", attach_of(symbols("x"), {.tl = symbols("1"), .bl = symbols("2")}), &text, x, "1:tl 2:bl"},
        {"all four corners",
         attach_of(symbols("x"), {.tl = symbols("1"),
                                  .bl = symbols("2"),
                                  .tr = symbols("3"),
                                  .br = symbols("4")}), &text,
         x, "1:tl 2:bl 3:tr 4:br"},
        {"a set rule fills an unset place", attach_of(symbols("x"), {}), &ruled, x, "7:tr"},
        {"none on the element wins over the set rule", attach_of(symbols("x"), {.t = fnd::content_empty()}), &ruled, x,
         ""},
        {"merged with the inner attach", attach_of(attach_of(symbols("x"), {.b = symbols("1")}), {.t = symbols("2")}),
         &text, x, "2:tr 1:br"},
        {"merged through an equation",
         attach_of(lm::make_equation(false, attach_of(symbols("x"), {.b = symbols("1")})), {.t = symbols("2")}), &text, x,
         "2:tr 1:br"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh run, so its pieces and warnings can't carry over into the next
        // one.
        MathStateRun run;
        const lm::MathPiece& piece = laid_out(run, c.element, *c.styles);
        EXPECT_EQ(attach_places(frame_content(frame_of(piece)), c.base), c.expected);
        // No case may warn, so a layout that ends in the right places by way of a fallback with a
        // warning still fails.
        EXPECT_EQ(warning_lines(run.engine.sink), "");
    }
}

TEST(MathAttach, MergedAttachmentsStackOnOneSide)
{
    Chains chains;
    const auto& text = math_styles(chains, MathSize::Text);
    // Builds new content at each call, since `attach_of` takes its base by value and moves it into
    // the element.
    const auto& x_i = [] { return attach_of(symbols("x"), {.b = symbols("1")}); };
    // Merged: the superscript stands over the subscript. Both set `t`: the outer one goes
    // around the whole inner construction.
    MathStateRun merged_run, nested_run;
    const FrameContent merged =
        frame_content(frame_of(laid_out(merged_run, attach_of(x_i(), {.t = symbols("2")}), text)));
    // Left edges closer than the width of "1" mean that the two scripts share a column instead of
    // following each other.
    EXPECT_LT(std::abs(merged.run("2").x - merged.run("1").x), merged.run("1").width);
    const FrameContent nested = frame_content(frame_of(laid_out(
        nested_run, attach_of(attach_of(symbols("x"), {.t = symbols("1")}), {.t = symbols("2")}), text)));
    // The outer script starts at or after the right edge of the inner one, which shows that the
    // inner construction was its base as a whole.
    EXPECT_GE(nested.run("2").x, nested.run("1").x + nested.run("1").width);
}

// Recomputes the vertical shifts from the font's constants and the measured boxes of the scripts.
// The three blocks build on each other: superscript alone, subscript alone, then both with the
// correction for the gap between them.
TEST(MathAttach, ShiftsAndGapsFromTheFontsConstants)
{
    Chains chains;
    const auto& text = math_styles(chains, MathSize::Text);
    const auto& cramped = math_styles(chains, MathSize::Text, true);
    // Constants are scaled with the size of the base's text, not with the smaller script size,
    // also where they are combined with a script's own ascent or descent.
    const double sz = text_pt;

    // Superscripts on a text-like base: the shift, or the bottom minimum; the base's
    // baseline drop does not count.
    for (const bool is_cramped : {false, true}) {
        SCOPED_TRACE(is_cramped ? "cramped" : "not cramped");
        MathStateRun run;
        const FrameContent c = frame_content(
            frame_of(laid_out(run, attach_of(symbols("x"), {.t = symbols("2")}), is_cramped ? cramped : text)));
        const PlacedRun& two = c.run("2");
        const double shift = lm_pt(is_cramped ? HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED
                                              : HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP,
                                   sz);
        const double descent = two.height - two.ascent;
        // The second term keeps the script's bottom at least the minimum above the baseline. With
        // a shift of 4, a minimum of 1 and a descent of 0.5, the shift wins at 4; a descent of 3.5
        // would raise the script to 4.5.
        const double expected = std::max(shift, lm_pt(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN, sz) + descent);
        EXPECT_NEAR(c.run(italic_x).y - two.y, expected, 1e-6);
        EXPECT_NEAR(two.size, script_pt(), 1e-9);
    }

    // Subscript alone: the shift down, or the top maximum.
    {
        MathStateRun run;
        const FrameContent c = frame_content(frame_of(laid_out(run, attach_of(symbols("x"), {.b = symbols("2")}), text)));
        const PlacedRun& two = c.run("2");
        // The second term keeps the script's top from rising above its maximum. With a shift of
        // 2.5, an ascent of 6 and a top maximum of 3.4, the script goes down by 2.6.
        const double expected = std::max(lm_pt(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, sz),
                                         two.ascent - lm_pt(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX, sz));
        EXPECT_NEAR(two.y - c.run(italic_x).y, expected, 1e-6);
    }

    // Both on one side: the gap correction raises the superscript first, as far as its
    // bottom may go, and shares the rest.
    {
        MathStateRun run;
        // Both scripts have the same text, so they can't be looked up by it and are taken by
        // index: base, superscript, subscript.
        const FrameContent c = frame_content(
            frame_of(laid_out(run, attach_of(symbols("x"), {.tr = symbols("("), .br = symbols("(")}), text)));
        ASSERT_EQ(c.runs.size(), 3U);
        const PlacedRun& base = c.runs[0];
        const PlacedRun& sup = c.runs[1];
        const PlacedRun& sub = c.runs[2];
        const double sup_desc = sup.height - sup.ascent;
        // The shifts as each script would have them alone; the correction below is added to them.
        double up = std::max({lm_pt(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, sz),
                              lm_pt(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN, sz) + sup_desc});
        double down = std::max({lm_pt(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, sz),
                                sub.ascent - lm_pt(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX, sz)});
        const double gap_min = lm_pt(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN, sz);
        // The superscript's bottom minus the subscript's top, both measured upwards from the
        // baseline; a negative value means that they overlap. For example, up 4, descent 2, ascent
        // 5 and down 2.5 give 2 - 2.5 = -0.5.
        const double gap = (up - sup_desc) - (sub.ascent - down);
        // Also guards the `std::clamp` below, whose upper bound `increase` must not be less than
        // 0.
        ASSERT_LT(gap, gap_min) << "the parentheses must be tall enough to need the correction";
        const double increase = gap_min - gap;
        // The superscript's own share: how far its bottom may still rise, but never more than is
        // missing. Continuing the example with a minimum gap of 1.6 and a bottom maximum of 3.4,
        // 2.1 is missing and the superscript alone takes 1.4.
        const double sup_only = std::clamp(
            lm_pt(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT, sz) - (up - sup_desc), 0.0, increase);
        // The remaining 0.7 is halved: up becomes 4 + 1.4 + 0.35 = 5.75 and down 2.5 + 0.35 =
        // 2.85. The gap is then 3.75 - 2.15 = 1.6, exactly the minimum.
        up += sup_only + (increase - sup_only) / 2;
        down += (increase - sup_only) / 2;
        EXPECT_NEAR(base.y - sup.y, up, 1e-6);
        EXPECT_NEAR(sub.y - base.y, down, 1e-6);
    }
}

TEST(MathAttach, LimitsAndCornersHorizontally)
{
    Chains chains;
    const auto& text = math_styles(chains, MathSize::Text);
    const auto& display = math_styles(chains, MathSize::Display);
    const double sz = text_pt;
    // Fetched to ask HarfBuzz for per-glyph values, which the helpers for constants do not give.
    // It has to be the font that the styles choose, or the glyph indices below would mean other
    // glyphs.
    const text::Font& lmm = shared_world().at(0);
    const double upem = lmm.units_per_em();

    // Limits of a display sum: shifted by the limit constants over the glyph's own box.
    {
        MathStateRun run;
        const FrameContent c = frame_content(
            frame_of(laid_out(run, attach_of(attach_sum(), {.t = symbols("1"), .b = symbols("0")}), display)));
        const PlacedRun& base = c.run("\u2211");
        const PlacedRun& one = c.run("1");
        const PlacedRun& zero = c.run("0");
        // The baseline of the upper limit rises by at least the minimum, or by more if the gap
        // needs it. An ascent of 9.5, a rise of 1.1, a gap of 2 and a descent of 0.5 give 9.5 +
        // 2.5 = 12.
        const double t_shift = base.ascent + std::max(lm_pt(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN, sz),
                                                      lm_pt(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN, sz) +
                                                          (one.height - one.ascent));
        // The mirror image, starting from the base's descent. Here the limit's ascent is added to
        // the gap, because its top faces the base.
        const double b_shift = (base.height - base.ascent) +
                               std::max(lm_pt(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN, sz),
                                        lm_pt(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN, sz) + zero.ascent);
        EXPECT_NEAR(base.y - one.y, t_shift, 1e-6);
        EXPECT_NEAR(zero.y - base.y, b_shift, 1e-6);
    }

    // An integral with limits: the upper one half its italics correction right of the
    // centre, the lower one half left.
    {
        MathStateRun run;
        // Both limits are the same character, so they are equally wide and only the italics
        // correction can separate their centres. The runs are again told apart by index.
        const lm::MathPiece& piece =
            laid_out(run, attach_of(limits_of(attach_integral()), {.t = symbols("1"), .b = symbols("1")}), text);
        const FrameContent c = frame_content(frame_of(piece));
        ASSERT_EQ(c.runs.size(), 3U);
        // The glyph is made on its own to learn its index, with the same styles as the base, so
        // that the correction read below belongs to the glyph actually drawn.
        const auto glyph_made = lm::new_glyph_fragment(run.engine.context, "\u222B", syntax::Span::detached(), text);
        // The result has two layers, an error and a glyph that may be absent, and both must be
        // ruled out before the double dereference.
        ASSERT_TRUE(glyph_made.has_value() && glyph_made->has_value());
        const lm::GlyphPiece& glyph = **glyph_made;
        // HarfBuzz answers in font units here; dividing by the units per em and multiplying by the
        // size gives points.
        const double ic =
            hb_ot_math_get_glyph_italics_correction(lmm.hb_font(), glyph.base_glyph.glyph_index) / upem * sz;
        // With a correction of 0 the comparison below would hold even if the layout ignored it.
        ASSERT_GT(ic, 0.0);
        // Half to each side adds up to the whole: a correction of 4 puts the centres at +2 and -2,
        // which are 4 apart.
        EXPECT_NEAR((c.runs[1].x + c.runs[1].width / 2) - (c.runs[2].x + c.runs[2].width / 2), ic, 1e-6);
    }

    // A subscript tucks under an italic base by the whole correction, the superscript
    // not; the glyphs have no math kerns here, so the correction is all that differs.
    {
        MathStateRun run;
        const FrameContent c = frame_content(
            frame_of(laid_out(run, attach_of(symbols("f"), {.tr = symbols("2"), .br = symbols("2")}), text)));
        const auto f_made = lm::new_glyph_fragment(run.engine.context, italic_f, syntax::Span::detached(), text);
        ASSERT_TRUE(f_made.has_value() && f_made->has_value());
        const lm::GlyphPiece& f = **f_made;
        // Called without an array, the function just returns the number of kerns. Any kern would
        // shift a script too and spoil the comparison below.
        for (const auto corner : {HB_OT_MATH_KERN_TOP_RIGHT, HB_OT_MATH_KERN_BOTTOM_RIGHT})
            ASSERT_EQ(hb_ot_math_get_glyph_kernings(lmm.hb_font(), f.base_glyph.glyph_index, corner, 0, nullptr,
                                                    nullptr),
                      0U);
        const double ic = hb_ot_math_get_glyph_italics_correction(lmm.hb_font(), f.base_glyph.glyph_index) / upem * sz;
        ASSERT_GT(ic, 0.0);
        // The scripts are equal, so their left edges differ by exactly what the subscript was
        // moved back.
        EXPECT_NEAR(c.runs[1].x - c.runs[2].x, ic, 1e-6);
    }

    // Space after a script lies on its outer side: left of a pre-script, which touches
    // the base. Frames have no kerns.
    {
        MathStateRun run;
        const lm::MathPiece& piece = laid_out(run, attach_of(symbols("ab"), {.tl = symbols("12")}), text);
        const FrameContent c = frame_content(frame_of(piece));
        const double space = lm_pt(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT, sz);
        // The frame starts at the outer side of the pre-script, so the space shows as the offset
        // of its first digit.
        EXPECT_NEAR(c.run("1").x, space, 1e-6);
        // Checks the base's first letter, since "ab" gives one run per letter; it starts where the
        // last digit ends, with no space between.
        EXPECT_NEAR(c.run(std::string("\U0001D44E")).x, c.run("2").x + c.run("2").width, 1e-6);
    }

    // A narrow limit over a wide base: the frame is as wide as the base.
    {
        MathStateRun alone_run, run;
        // The base is measured alone in the same display styles; other styles could give another
        // width and make the comparison meaningless.
        const AbsLength base_width = piece_of(alone_run, symbols("abc"), display).width();
        EXPECT_NEAR(laid_out(run, attach_of(limits_of(symbols("abc")), {.t = symbols("1")}), display).width().to_pt(),
                    base_width.to_pt(), 1e-6);
    }
}

TEST(MathAttach, StretchedBaseAndOddBases)
{
    Chains chains;
    const auto& display = math_styles(chains, MathSize::Display);
    // The ratio refers to the width of the limits on the arrow, so 1.5 asks for one and a half
    // times the widest limit and not for a multiple of the arrow's own width.
    auto arrow = [](double ratio) {
        return fnd::content_new<tmath::StretchElem>({.body = symbols("\u2192"),
                                                     .size = layout::Rel{layout::Ratio{ratio}, {}}});
    };
    MathStateRun plain_run;
    // The arrow as it is without an attachment, which the case without limits must reproduce
    // exactly.
    const double plain = laid_out(plain_run, symbols("\u2192"), display).width().to_pt();
    const fnd::Content wide = symbols("abcdefgh");
    MathStateRun wide_run;
    // Measured at script size, since that is the size in which the limit over a display base is
    // set.
    const double limit = piece_of(wide_run, wide, math_styles(chains, MathSize::Script)).width().to_pt();
    struct Case {
        const char* name;
        fnd::Content element;
        // A range, because the font's pieces need not meet the target exactly: the arrow may not
        // be shorter than asked for, but up to a fifth longer.
        double at_least;
        double at_most;
    };
    const Case cases[] = {
        {"to the width of the limit", attach_of(arrow(1.0), {.t = wide}), limit, limit * 1.2},
        {"to one and a half times it", attach_of(arrow(1.5), {.t = wide}), 1.5 * limit, 1.5 * limit * 1.2},
        // Without limits the target is only the length part: nothing to stretch to.
        {"no limits", attach_of(arrow(1.5), {.tr = symbols("1")}), plain, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MathStateRun run;
        const FrameContent content = frame_content(frame_of(laid_out(run, c.element, display)));
        // Stays 0 if no arrow is found, so the lower bound fails instead of the case passing
        // unnoticed.
        double arrow_width = 0;
        for (const PlacedRun& r : content.runs)
            if (r.text == "\u2192")
                arrow_width = r.width;
        EXPECT_GE(arrow_width, c.at_least - 1e-6);
        EXPECT_LE(arrow_width, c.at_most + 1e-6);
    }

    // A base of spacing: class Space, scripts placed with the text size's constants.
    MathStateRun run;
    // An absolute width of 5pt without a ratio, so the script's x position below can be given as a
    // plain number.
    const fnd::Content space = layout::content_h(layout::Spacing{layout::Rel{{}, layout::Length::from_pt(5)}});
    const lm::MathPiece& piece = laid_out(run, attach_of(space, {.t = symbols("2")}), display);
    EXPECT_EQ(piece.math_class(), utils::MathClass::Space);
    EXPECT_EQ(piece.limits(), lm::MathLimits::Never);
    const FrameContent c = frame_content(frame_of(piece));
    EXPECT_NEAR(c.run("2").x, 5.0, 1e-6);
    // Spacing draws no run whose baseline could be read, so the script is measured from the
    // frame's own baseline.
    EXPECT_NEAR(frame_of(piece).baseline()->to_pt() - c.run("2").y,
                lm_pt(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, text_pt), 1e-6);
}

TEST(MathAttach, LimitsScriptsAndPrimes)
{
    Chains chains;
    const auto& text = math_styles(chains, MathSize::Text);
    struct SettingCase {
        const char* name;
        fnd::Content element;
        // Whether the piece is still a glyph afterwards: the setting is stored on a single glyph
        // directly, while several pieces are first joined into one that can carry it.
        bool glyph;
        lm::MathLimits expected;
    };
    const SettingCase settings[] = {
        {"limits", limits_of(symbols("x")), true, lm::MathLimits::Always},
        {"limits, inline false", limits_of(symbols("x"), false), true, lm::MathLimits::Display},
        {"limits of several pieces", limits_of(symbols("xy")), false, lm::MathLimits::Always},
        {"scripts", fnd::content_new<tmath::ScriptsElem>({.body = attach_sum()}), true, lm::MathLimits::Never},
    };
    for (const SettingCase& c : settings) {
        SCOPED_TRACE(c.name);
        MathStateRun run;
        const lm::MathPiece& piece = laid_out(run, c.element, text);
        EXPECT_EQ(piece.is<lm::GlyphPiece>(), c.glyph);
        EXPECT_EQ(piece.limits(), c.expected);
    }
    {
        // Spacing has no setting to store.
        MathStateRun run;
        const lm::MathPiece& piece =
            laid_out(run, limits_of(layout::content_h(layout::Spacing{layout::Rel{{}, layout::Length::from_pt(3)}})), text);
        // The spacing passes through as the same kind of piece, without being wrapped in a frame
        // to hold the setting.
        EXPECT_TRUE(piece.is<lm::SpacingPiece>());
    }

    MathStateRun prime_run;
    // The width of a single prime is the unit for the frames checked below.
    const double prime = laid_out(prime_run, symbols("\u2032"), text).width().to_pt();
    struct PrimeCase {
        std::int64_t count;
        const char* glyph;  // the one character, or none for a frame of single primes
    };
    // Counts 1 to 4 have a character of their own. 0 and 5 lie outside that range and take the
    // path that builds a frame from single primes.
    const PrimeCase counts[] = {{0, nullptr},      {1, "\u2032"}, {2, "\u2033"},
                                {3, "\u2034"},     {4, "\u2057"}, {5, nullptr}};
    for (const PrimeCase& c : counts) {
        SCOPED_TRACE(c.count);
        MathStateRun run;
        const lm::MathPiece& piece = laid_out(run, primes_of(c.count), text);
        if (c.glyph != nullptr) {
            ASSERT_TRUE(piece.is<lm::GlyphPiece>());
            // Compares the character and not the drawing, so two primes must come out as the
            // double prime and not as two single ones.
            EXPECT_EQ(piece.as<lm::GlyphPiece>()->run.text.view(), c.glyph);
            continue;
        }
        ASSERT_TRUE(piece.is<lm::FramePiece>());
        EXPECT_TRUE(piece.is_text_like());
        // Each prime starts half a width after the one before. Five primes start at 0, 0.5, 1, 1.5
        // and 2 widths and the last ends at 3, which is 0.5 * 6. With a count of 0 the frame is
        // still half a prime wide.
        EXPECT_NEAR(piece.width().to_pt(), 0.5 * static_cast<double>(c.count + 1) * prime, 1e-6);
        const FrameContent content = frame_content(frame_of(piece));
        ASSERT_EQ(content.runs.size(), static_cast<std::size_t>(c.count));
        for (std::size_t i = 0; i < content.runs.size(); ++i)
            EXPECT_NEAR(content.runs[i].x, 0.5 * static_cast<double>(i) * prime, 1e-6);
        // Holds for a count of 0 as well, where the frame has no runs but keeps a height.
        EXPECT_GT(piece.height().to_pt(), 0.0);
    }
}

// A part that cannot be laid out (a grapheme the font shapes into two glyphs) ends the
// layout with its error, and nothing is appended, wherever it stands.
TEST(MathLayouters, AnErrorInAnyPartAppendsNothing)
{
    Chains chains;
    const auto& text = math_styles(chains, MathSize::Text);
    // A lambda, so that each case gets content of its own; the letter and its combining mark form
    // one grapheme, as the symbol needs.
    const auto bad = [] { return fnd::content_symbol(fnd::Str("\U0001D465\u0302")); };
    const fnd::Content x = symbols("x");
    struct Case {
        const char* name;
        fnd::Content element;
    };
    // The `t` and `b` cases wrap the base in limits so that the error arises in the layout of
    // limits, while the four corner cases reach that of scripts. The good part `x` is shared, and
    // each case copies it.
    const Case cases[] = {
        {"attach base", attach_of(bad(), {.t = x})},
        {"attach t", attach_of(limits_of(x), {.t = bad()})},
        {"attach b", attach_of(limits_of(x), {.b = bad()})},
        {"attach tl", attach_of(x, {.tl = bad()})},
        {"attach tr", attach_of(x, {.tr = bad()})},
        {"attach bl", attach_of(x, {.bl = bad()})},
        {"attach br", attach_of(x, {.br = bad()})},
        {"limits", limits_of(bad())},
        {"scripts", fnd::content_new<tmath::ScriptsElem>({.body = bad()})},
        {"root radicand", tmath::content_root(std::nullopt, bad())},
        {"root index", tmath::content_root(bad(), x)},
        {"fraction numerator", tmath::content_frac(bad(), x, false, false)},
        {"fraction denominator", tmath::content_frac(x, bad(), false, false)},
        {"binomial lower", fnd::content_new<tmath::BinomElem>({.upper = x, .lower = {x, bad()}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MathStateRun run;
        // A piece that is there beforehand makes both mistakes visible: a part left behind would
        // raise the count above 1, and clearing the list on an error would lower it to 0.
        run.state.pieces.emplace_back(lm::SpacePiece{AbsLength::pt(1)});
        // Called directly and not through `laid_out`, because here the failure itself is the
        // result to look at.
        const auto done = lm::layout_math_element(c.element, run.state, text);
        ASSERT_FALSE(done.has_value());
        // Ties the failure to the bad grapheme, so an unrelated error in one of the elements can't
        // make the case pass.
        EXPECT_NE(done.error().front().message.str().find("more than one glyph"), std::string::npos);
        EXPECT_EQ(run.state.pieces.size(), 1U);
    }
}

// A text font without a MATH table: the layouters read its substitute constants.
TEST(MathLayouters, AFontWithoutAMathTableLaysOutWithItsSubstitutes)
{
    Chains chains;
    const auto& mono =
        chains.make([](fnd::Styles& s) { font_list(s, {text::font_family_new("dejavu sans mono")}, false); });
    // Has to be the same font as the family named in the styles, or the constants would be
    // compared with a layout in another font.
    const text::Font& font = shared_world().at(2);
    const text::MathConstants& c = text::font_math_constants(font);
    // Stops the test if the font turns out to have a table after all, since the substitutes would
    // then not be exercised.
    ASSERT_FALSE(c.from_table);
    const double sz = text_pt;
    {
        MathStateRun run;
        // The run's font list is replaced, so the layouters take their constants from this font
        // and not from the one a run starts with.
        run.state.fonts = {font};
        const FrameContent content =
            frame_content(frame_of(laid_out(run, attach_of(symbols("1"), {.t = symbols("2")}), mono)));
        const PlacedRun& two = content.run("2");
        // The same rule as for a font with a table, but these constants are in em, so multiplying
        // by the size is enough.
        const double expected =
            std::max(c.superscript_shift_up * sz, c.superscript_bottom_min * sz + (two.height - two.ascent));
        EXPECT_NEAR(content.run("1").y - two.y, expected, 1e-6);
        EXPECT_EQ(warning_lines(run.engine.sink), "");
    }
    struct Case {
        const char* name;
        fnd::Content element;
        // Taken from the substitute constants, so the expected value follows them if they are
        // changed.
        double thickness;  // em
    };
    const Case cases[] = {
        {"root", tmath::content_root(std::nullopt, symbols("1")), c.radical_rule_thickness},
        {"fraction", tmath::content_frac(symbols("1"), symbols("2"), false, false), c.fraction_rule_thickness},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MathStateRun run;
        run.state.fonts = {font};
        const FrameContent content = frame_content(frame_of(laid_out(run, k.element, mono)));
        // Exactly one rule, the root's bar or the fraction's line, which also makes the index
        // below valid.
        ASSERT_EQ(content.rules.size(), 1U);
        EXPECT_NEAR(content.rules[0].thickness, k.thickness * sz, 1e-9);
        // A substitute of 0 would satisfy the comparison above and still leave the rule without
        // any thickness.
        EXPECT_GT(k.thickness, 0.0);
        EXPECT_EQ(warning_lines(run.engine.sink), "");
    }
}
