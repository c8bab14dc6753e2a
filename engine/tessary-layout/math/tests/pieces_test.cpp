// pieces_test.cpp - glyph pieces from Latin Modern Math: class, limits, italics
// corrections and accents, the family search, stretching, and math text and symbols.
#include "math_world.hpp"

#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/math/fragment.hpp"
#include "tessary/layout/math/lookup.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/stretch.hpp"
#include "tessary/layout/math/text.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/text/font_math.hpp"

#include <hb-ot.h>

#include <gtest/gtest.h>

using namespace tessary;
using namespace math_testing;
namespace lm = tessary::layout::math;
using layout::AbsLength;

namespace {

// The tests measure against `world.at(0)`, so these styles name the family that resolves to that
// font; a piece shaped from another font would be compared with the wrong metrics.
void math_font_only(fnd::Styles& s) { font_list(s, {text::font_family_new("new computer modern math")}, false); }

// The fragment call has two ways to give no piece: an error in the outer result, or an empty
// optional inside it. Both are recorded here as a failure.
lm::GlyphPiece piece_of(MathEngine& engine, const fnd::StyleChain& styles, std::string_view text)
{
    auto made = lm::new_glyph_fragment(engine.context, text, syntax::Span::detached(), styles);
    if (!made || !*made) {
        // ADD_FAILURE does not end the function, as a fatal assertion can only stand in one
        // returning void. The caller therefore still needs a piece, and gets a placeholder with an
        // empty run.
        ADD_FAILURE() << "no glyph piece for " << text;
        return lm::GlyphPiece{text::GlyphRun{engine.world.at(0), {}, text::detail::black_fill()}, {}};
    }
    // The first star opens the result, the second the optional; the piece is moved out, since
    // `made` ends here.
    return std::move(**made);
}

// Turns font design units into a fraction of the em, which callers multiply by the font size. With
// 1000 units per em, 250 units are 0.25 em, or 2.75pt at 11pt.
double em_of(const text::Font& font, hb_position_t units) { return units / font.units_per_em(); }

} // namespace

TEST(GlyphPiece, ClassAndLimitsByCharacter)
{
    MathEngine engine;
    Chains chains;
    const auto& styles = chains.make(math_font_only);
    struct Case {
        const char* text;
        lm::MathClass cls;
        lm::MathLimits limits;
    };
    // The sum and the integrals share the class Large but differ in their limits, so a class does
    // not settle the limits. The section sign stands for a character that gets the plain defaults:
    // Normal, and no limits.
    const Case cases[] = {
        {"\u2211", lm::MathClass::Large, lm::MathLimits::Display},  {"\u222B", lm::MathClass::Large, lm::MathLimits::Never},
        {"\u222E", lm::MathClass::Large, lm::MathLimits::Never},    {"=", lm::MathClass::Relation, lm::MathLimits::Always},
        {"\u2192", lm::MathClass::Relation, lm::MathLimits::Always}, {"x", lm::MathClass::Alphabetic, lm::MathLimits::Never},
        {"\u00A7", lm::MathClass::Normal, lm::MathLimits::Never},
    };
    for (const Case& c : cases) {
        const lm::GlyphPiece p = piece_of(engine, styles, c.text);
        EXPECT_EQ(p.math_class, c.cls) << c.text;
        EXPECT_EQ(p.limits, c.limits) << c.text;
    }
}

// Each expected value is computed from what HarfBuzz and the font report in em, scaled by the
// size, and compared with the piece in raw length units.
TEST(GlyphPiece, ItalicsCorrectionAndAccents)
{
    MathEngine engine;
    Chains chains;
    const auto& styles = chains.make(math_font_only);
    const text::Font& lmm = engine.world.at(0);
    // `math_font_only` sets no size, so the pieces take the one the chain gives them; the expected
    // values below hold only while that is 11pt.
    const AbsLength size = AbsLength::pt(11);
    // Mathematical italic f: a correction to the right.
    const lm::GlyphPiece f = piece_of(engine, styles, "\U0001D453");
    const hb_codepoint_t id = f.base_glyph.glyph_index;
    const double ic = em_of(lmm, hb_ot_math_get_glyph_italics_correction(lmm.hb_font(), id));
    // With a correction of 0 the checks below could not tell whether it is added to the width or
    // left out of the accent position, so the test stops here.
    ASSERT_GT(ic, 0.0);
    const double advance = *text::font_glyph_advance(lmm, static_cast<std::uint16_t>(id));
    // The width of a piece takes in the italics correction: an advance of 0.5 em and a correction
    // of 0.1 em give 0.6 em.
    EXPECT_NEAR(f.width.to_raw(), (advance + ic) * size.to_raw(), 1e-6);
    EXPECT_NEAR(f.italics_correction.to_raw(), ic * size.to_raw(), 1e-6);
    // This is half the piece's width less the correction: (advance + ic) / 2 - ic = (advance - ic)
    // / 2. For 0.5 and 0.1 em the accent attaches at 0.2 em.
    EXPECT_NEAR(f.bottom_accent_attach.to_raw(), (advance - ic) * 0.5 * size.to_raw(), 1e-6);
    // The top position is the font's own record for the glyph, not a value derived from the width
    // as the bottom one is.
    EXPECT_NEAR(f.top_accent_attach.to_raw(),
                em_of(lmm, hb_ot_math_get_glyph_top_accent_attachment(lmm.hb_font(), id)) * size.to_raw(), 1e-6);
    const auto box = lmm.glyph_box(static_cast<std::uint16_t>(id));
    ASSERT_TRUE(box.has_value());
    // The baseline is counted from the top of the piece, so it equals the height of the glyph's
    // box above the baseline.
    EXPECT_NEAR(f.baseline->to_raw(), box->y_max / lmm.units_per_em() * size.to_raw(), 1e-6);

    // A space has no box: no height, the baseline at 0.
    const lm::GlyphPiece space = piece_of(engine, styles, " ");
    EXPECT_EQ(space.height, AbsLength());
    // The baseline must be set, and set to 0; an empty optional would not compare equal to a zero
    // length.
    EXPECT_EQ(space.baseline, AbsLength());
}

TEST(GlyphPiece, CombiningMarks)
{
    MathEngine engine;
    Chains chains;
    const auto& styles = chains.make(math_font_only);
    // Composed by the font into one glyph.
    auto one = lm::new_glyph_fragment(engine.context, "e\u0301", syntax::Span::detached(), styles);
    ASSERT_TRUE(one.has_value());
    // The outer result has to be checked first: only a result without an error holds an optional
    // to look into.
    ASSERT_TRUE(one->has_value());
    // The rule is one glyph for a piece, not one code point: e and the acute accent are two code
    // points shaped into one glyph.
    EXPECT_EQ((*one)->run.glyphs.size(), 1U);
    // Two glyphs: the error with its hint.
    auto two = lm::new_glyph_fragment(engine.context, "\U0001D465\u0302", syntax::Span::detached(), styles);
    // More than one glyph is reported as an error, not as an empty optional, so the outer result
    // is the one that fails.
    ASSERT_FALSE(two.has_value());
    EXPECT_EQ(two.error().front().message.str(), "shaping the text `\"\U0001D465\\u{302}\"` yielded more than one glyph");
    ASSERT_EQ(two.error().front().hints.size(), 1U);
    EXPECT_EQ(two.error().front().hints[0].str(), "please report this as a bug");
}

TEST(GlyphLookup, FamiliesCoverageAndFallback)
{
    const MathWorld& world = shared_world();
    const std::vector<text::ShapingFeature> none;
    // The restriction is on what the family may be used for, not on what its font contains: DejaVu
    // Sans Mono has an x, yet this entry offers only the digits.
    auto digits = text::font_family_with_covers(
        "dejavu sans mono", text::FontCovers::matching(*fnd::Regex::compile("[0-9]")));
    struct Case {
        const char* name;
        std::vector<text::FontFamily> families;
        bool fallback;
        std::string text;
        const char* expected;  // "family glyph?" or "nothing"
    };
    // Each case runs with fallback off, so the result depends on the listed families alone. A font
    // that was tried and lacks the character can lend its missing glyph; a family skipped for its
    // coverage or not found cannot. That is why the katakana cases end in "missing" and the
    // digits-only family asked for an x ends in "nothing".
    const Case cases[] = {
        {"only the second family covers it",
         {text::font_family_new("dejavu sans mono"), text::font_family_new("new computer modern math")}, false,
         "\U0001D465", "Latin Modern Math found"},
        {"no family covers it, fallback off: the first font's missing glyph",
         {text::font_family_new("dejavu sans mono"), text::font_family_new("new computer modern math")}, false,
         "\u30A2", "DejaVu Sans Mono missing"},
        {"a family of the same font is passed over",
         {text::font_family_new("new computer modern math"), text::font_family_new("latin modern math")}, false,
         "\u30A2", "Latin Modern Math missing"},
        {"coverage that does not match skips the family", {digits, text::font_family_new("new computer modern math")},
         false, "x", "Latin Modern Math found"},
        {"coverage that matches uses it", {digits}, false, "7", "DejaVu Sans Mono found"},
        {"a skipped covers family never enters the used fonts", {digits}, false, "x", "nothing"},
        {"nothing loadable, fallback off", {text::font_family_new("no such font")}, false, "x", "nothing"},
    };
    for (const Case& c : cases) {
        const lm::MathGlyphQuery query{{}, none, "en", c.fallback, c.text, text::FontFamilies{c.families, {}}};
        const lm::MathGlyphResult r = lm::find_math_glyph(world, query);
        // Finding nothing is a valid outcome, given as an empty optional inside a good result;
        // only an error stops the test.
        ASSERT_TRUE(r.has_value()) << c.name;
        std::string got = "nothing";
        if (*r)
            got = (*r)->font.description().family + ((*r)->glyph.glyph_index == 0 ? " missing" : " found");
        // Glyph index 0 is the font's missing glyph, so the string tells apart a real glyph, a
        // missing one and no font at all.
        EXPECT_EQ(got, c.expected) << c.name;
        // A missing glyph still takes up room: it carries the advance of glyph 0 in the font it
        // came from, or 0 if the font gives none.
        if (*r && (*r)->glyph.glyph_index == 0)
            EXPECT_DOUBLE_EQ((*r)->glyph.advance_x.get(), text::font_glyph_advance((*r)->font, 0).value_or(0)) << c.name;
    }
}

TEST(GlyphLookup, RangeOfALongGraphemeStopsAt65535)
{
    // The zero width joiner is three bytes in UTF-8 and extends the grapheme before it, so this is
    // a single grapheme of 1 + 22000 * 3 = 66001 bytes.
    std::string text = "x";
    for (int i = 0; i < 22000; ++i)
        text += "\u200D";
    const std::vector<text::ShapingFeature> none;
    const std::vector<text::FontFamily> families{text::font_family_new("new computer modern math")};
    const lm::MathGlyphQuery query{{}, none, "en", false, text, text::FontFamilies{families, {}}};
    const lm::MathGlyphResult r = lm::find_math_glyph(shared_world(), query);
    ASSERT_TRUE(r.has_value() && r->has_value());
    // 65535 is the largest value that 16 bits hold. The end is held at that limit; cut down to 16
    // bits, 66001 would come out as 465.
    EXPECT_EQ((*r)->glyph.text_end, 65535);
}

// Each part stretches its own piece in place, so the sizes needed for comparison are read before
// the call.
TEST(Stretch, VariantsAssembliesAndTheAxis)
{
    MathEngine engine;
    Chains chains;
    const auto& styles = chains.make(math_font_only);
    const text::Font& lmm = engine.world.at(0);
    const AbsLength size = AbsLength::pt(11);
    const double axis = text::font_math_constants(lmm).axis_height * size.to_raw();

    // A horizontal arrow at 200%: about twice as wide, as tall as before, not re-centred.
    lm::MathPiece arrow = piece_of(engine, styles, "\u2192");
    const AbsLength arrow_width = arrow.width();
    const AbsLength arrow_height = arrow.height();
    // No axis is asked for, so the glyph's own construction picks it: the same arguments widen the
    // arrow here and heighten the parenthesis below.
    lm::glyph_stretch_axis(engine.context, arrow, lm::StretchAxis::None, false, {}, 2.0, {}, {});
    // The result may fall short of the doubled width by a hundredth of an em, which is 0.11pt at
    // 11pt.
    EXPECT_GE(arrow.width().to_raw(), 2 * arrow_width.to_raw() - 0.01 * size.to_raw());
    EXPECT_NEAR(arrow.height().to_raw(), arrow_height.to_raw(), 0.05 * size.to_raw());
    // Growing sideways leaves the arrow where it was relative to the baseline, so no shift towards
    // the axis is recorded.
    EXPECT_EQ(arrow.as<lm::GlyphPiece>()->axis_shift, AbsLength());

    // A parenthesis at 200%: twice as tall, centred on the axis.
    lm::MathPiece paren = piece_of(engine, styles, "(");
    const AbsLength paren_height = paren.height();
    lm::glyph_stretch_axis(engine.context, paren, lm::StretchAxis::None, false, {}, 2.0, {}, {});
    const auto& p = *paren.as<lm::GlyphPiece>();
    EXPECT_GE(p.height.to_raw(), 2 * paren_height.to_raw());
    // The middle of a centred glyph lies on the axis, so the baseline is half the height plus the
    // axis height below the top. A glyph 20pt tall with an axis at 2.75pt has its baseline at
    // 12.75pt.
    EXPECT_NEAR(p.baseline->to_raw(), (p.height.to_raw() + 2 * axis) * 0.5, 1e-6);

    // 3em, ratio 0: the target is 3em whatever the glyph's own size; past the variants an
    // assembly.
    lm::MathPiece tall = piece_of(engine, styles, "(");
    // The ratio applies to the glyph's own size and the length is added to it: 0 times the
    // parenthesis plus 3em gives 33pt at 11pt.
    lm::glyph_stretch_axis(engine.context, tall, lm::StretchAxis::None, false, {}, 0.0, 3.0 * size, {});
    EXPECT_GE(tall.height().to_raw(), 3 * size.to_raw());

    // A letter has no construction: unchanged, no warning.
    lm::MathPiece letter = piece_of(engine, styles, "\U0001D465");
    const AbsLength letter_width = letter.width();
    lm::glyph_stretch_axis(engine.context, letter, lm::StretchAxis::None, false, {}, 2.0, {}, {});
    // Without variants or an assembly to choose from, the request for 200% is passed over and the
    // glyph keeps its natural width.
    EXPECT_EQ(letter.width(), letter_width);

    // Asked to go vertically, a horizontal-only arrow stays.
    lm::MathPiece sideways = piece_of(engine, styles, "\u2192");
    lm::glyph_stretch_axis(engine.context, sideways, lm::StretchAxis::Vertical, true, 5.0 * size, 1.0, {}, {});
    // `arrow_width` was read before the first arrow was stretched, so it is still the natural
    // width to compare with.
    EXPECT_EQ(sideways.width(), arrow_width);
    // The sink belongs to the engine that all the calls above share, so this one check covers the
    // letter and the sideways arrow as well as the stretches that succeeded.
    EXPECT_EQ(warning_lines(engine.sink), "");

    // Stretching restarts from the base glyph.
    auto& again = *tall.as<lm::GlyphPiece>();
    // `tall` was brought to 3em above. A target of 0 is met by the base glyph, so the run must
    // shrink back to that one glyph; a stretch that began from the present run could not return to
    // it.
    lm::stretch_glyph(again, engine.context, AbsLength(), AbsLength(), true);
    EXPECT_EQ(again.run.glyphs.size(), 1U);
    EXPECT_EQ(again.run.glyphs.front().glyph_index, again.base_glyph.glyph_index);
}

TEST(Stretch, KernAtHeightFollowsTheCorrectionHeights)
{
    MathEngine engine;
    Chains chains;
    const auto& styles = chains.make(math_font_only);
    const text::Font& lmm = engine.world.at(0);
    const AbsLength size = AbsLength::pt(11);
    // Compared with the shaper's answer at several heights and every corner. No packaged
    // font has math kern records, so this holds the font without them to 0.
    int compared = 0;
    const std::pair<lm::MathCorner, hb_ot_math_kern_t> corners[] = {
        {lm::MathCorner::TopRight, HB_OT_MATH_KERN_TOP_RIGHT},
        {lm::MathCorner::TopLeft, HB_OT_MATH_KERN_TOP_LEFT},
        {lm::MathCorner::BottomRight, HB_OT_MATH_KERN_BOTTOM_RIGHT},
        {lm::MathCorner::BottomLeft, HB_OT_MATH_KERN_BOTTOM_LEFT}};
    for (const char* c : {"A", "L", "P", "T", "V", "W", "Y", "f", "\U0001D434", "\U0001D447", "\U0001D449",
                          "\U0001D443", "\U0001D44A", "\U0001D453"}) {
        const lm::MathPiece piece = piece_of(engine, styles, c);
        const hb_codepoint_t id = piece.as<lm::GlyphPiece>()->base_glyph.glyph_index;
        for (const auto& [corner, kern] : corners)
            for (const double em : {-0.3, 0.05, 0.33, 0.71, 2.0}) {
                // The same height goes to the two sides in different units: HarfBuzz takes design
                // units, so 0.33 em becomes 330 at 1000 units per em, while `kern_at_height` takes
                // a length at the font size. The heights run from below the baseline, -0.3 em, to
                // far above a letter, 2 em.
                const hb_position_t expected = hb_ot_math_get_glyph_kerning(
                    lmm.hb_font(), id, kern, static_cast<hb_position_t>(em * lmm.units_per_em()));
                const AbsLength got = lm::kern_at_height(piece, corner, em * size);
                EXPECT_NEAR(got.to_raw(), em_of(lmm, expected) * size.to_raw(), 1e-6) << c << " at " << em;
                compared += expected != 0;
            }
    }
    // This holds the premise of the test: a font with kern records in its place would raise the
    // count and fail here, even where both sides agree.
    EXPECT_EQ(compared, 0);
    // Not a glyph: no kern.
    EXPECT_EQ(lm::kern_at_height(lm::SpacePiece{size}, lm::MathCorner::TopLeft, size), AbsLength());
}

namespace {

// A state over the shared world with realization installed.
using MathTextRun = MathStateRun;

} // namespace

// Every block makes its own run, because laid out pieces are appended to the state and the indices
// below count from an empty one.
TEST(MathText, SymbolsAndText)
{
    Chains chains;
    const auto& styles = chains.make(math_font_only);
    {
        // Two clusters, each its own italic glyph piece; a sign and a mark the font composes
        // one piece.
        MathTextRun run;
        // A symbol's text is split into clusters before it is styled, so "xy" adds two pieces and
        // not one run of two glyphs.
        ASSERT_TRUE(lm::layout_math_symbol(fnd::content_symbol(fnd::Str("xy")), run.state, styles).has_value());
        ASSERT_TRUE(lm::layout_math_symbol(fnd::content_symbol(fnd::Str("=\u0338")), run.state, styles).has_value());
        // Two pieces from the first call and one from the second, which was appended to the same
        // state. The count is asserted before the pieces are indexed.
        ASSERT_EQ(run.state.pieces.size(), 3U);
        // The run holds the styled character that was shaped, not the x that was typed.
        EXPECT_EQ(run.state.pieces[0].as<lm::GlyphPiece>()->run.text.view(), "\U0001D465");
        EXPECT_EQ(run.state.pieces[1].as<lm::GlyphPiece>()->run.text.view(), "\U0001D466");
    }
    {
        // The dotless i in a font with the dotless feature: the letter i with it.
        MathTextRun run;
        ASSERT_TRUE(lm::layout_math_symbol(fnd::content_symbol(fnd::Str("\u0131")), run.state, styles).has_value());
        ASSERT_EQ(run.state.pieces.size(), 1U);
        // The alphabet mapping on its own turns U+0131 into U+1D6A4, as the table of the last test
        // has it. Here the text is U+1D456, the italic i, so the symbol path swaps the letter and
        // leaves removing the dot to the font feature.
        EXPECT_EQ(run.state.pieces[0].as<lm::GlyphPiece>()->run.text.view(), "\U0001D456");
    }
    {
        // A large operator outside display size is only centred on the axis.
        MathTextRun run;
        ASSERT_TRUE(lm::layout_math_symbol(fnd::content_symbol(fnd::Str("\u2211")), run.state, styles).has_value());
        const auto& sum = *run.state.pieces[0].as<lm::GlyphPiece>();
        // The size is taken from the run that was shaped, so the expected axis follows the piece
        // and no fixed size is needed.
        const double axis = text::font_math_constants(run.engine.world.at(0)).axis_height * sum.run.size.to_raw();
        EXPECT_NEAR(sum.baseline->to_raw(), (sum.height.to_raw() + 2 * axis) * 0.5, 1e-6);
    }
    // `boxed` tells the two paths apart: pieces set from glyphs are not boxed and have the class
    // Normal, those from the paragraph are boxed and Alphabetic. Empty text goes with the numbers
    // and still yields one piece.
    struct Case {
        const char* text;
        bool boxed;
        lm::MathClass cls;
    };
    // A number is set from glyph pieces; text with a comma goes through the paragraph.
    for (const Case& c : {Case{"3.14", false, lm::MathClass::Normal}, Case{"3,14", true, lm::MathClass::Alphabetic},
                          Case{"", false, lm::MathClass::Normal}}) {
        MathTextRun run;
        ASSERT_TRUE(lm::layout_math_text_element(fnd::content_text(fnd::Str(c.text)), run.state, styles).has_value())
            << c.text;
        ASSERT_EQ(run.state.pieces.size(), 1U) << c.text;
        // The conversion gives a null pointer when the piece is of another kind, hence the
        // assertion before it is used.
        const auto* piece = run.state.pieces[0].as<lm::FramePiece>();
        ASSERT_NE(piece, nullptr) << c.text;
        EXPECT_TRUE(piece->textual) << c.text;
        EXPECT_EQ(piece->boxed, c.boxed) << c.text;
        EXPECT_EQ(piece->math_class, c.cls) << c.text;
    }
    {
        // A number whose digits no font offers takes the paragraph path.
        Chains letters_only;
        // The font has digits, but the family is limited to the letters a to z and nothing else
        // may step in. So "3.14", set from glyphs in the cases above, finds no glyph here.
        const auto& lacking = letters_only.make([](fnd::Styles& s) {
            font_list(s,
                      {text::font_family_with_covers("dejavu sans mono",
                                                     text::FontCovers::matching(*fnd::Regex::compile("[a-z]")))},
                      false);
        });
        MathTextRun run;
        ASSERT_TRUE(lm::layout_math_text_element(fnd::content_text(fnd::Str("3.14")), run.state, lacking).has_value());
        const auto* piece = run.state.pieces[0].as<lm::FramePiece>();
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece->boxed);
        EXPECT_EQ(piece->math_class, lm::MathClass::Alphabetic);
    }
    {
        // Two lines centred on the axis; CR LF makes an empty line between them.
        MathTextRun one, two;
        ASSERT_TRUE(lm::layout_math_text_element(fnd::content_text(fnd::Str("a\nb")), one.state, styles).has_value());
        // CR and LF each end a line here, so this text has three lines, a, an empty one and b,
        // where the first has two.
        ASSERT_TRUE(lm::layout_math_text_element(fnd::content_text(fnd::Str("a\r\nb")), two.state, styles).has_value());
        // Both frames are referred to inside their runs, so `one` and `two` have to live until the
        // comparisons are done.
        const layout::Frame& f1 = one.state.pieces[0].as<lm::FramePiece>()->frame;
        const layout::Frame& f2 = two.state.pieces[0].as<lm::FramePiece>()->frame;
        const double axis = text::font_math_constants(one.engine.world.at(0)).axis_height * AbsLength::pt(11).to_raw();
        // The middle of the whole stack, not of one of its lines, lies on the axis: the baseline
        // is half the height plus the axis height below the top.
        EXPECT_NEAR(f1.baseline()->to_raw(), f1.size().y.to_raw() * 0.5 + axis, 1e-6);
        EXPECT_GT(f2.size().y.to_raw(), f1.size().y.to_raw());
    }
}

TEST(MathStyle, Alphanumerics)
{
    using V = lm::MathVariant;
    // Unset is not the same as false: unset lets the automatic italics decide, false forbids them.
    // With automatic on, x becomes U+1D465 when unset and stays x when false.
    constexpr std::optional<bool> unset;
    struct Case {
        char32_t in;
        std::optional<V> variant;
        bool bold;
        std::optional<bool> italic;
        bool automatic;
        char32_t out;
    };
    // Styled letters are found by their offset in a block: bold italic capitals start at U+1D468
    // and small a comes 26 later, at U+1D482. Letters that Unicode had encoded earlier leave holes
    // in these blocks, so the italic h is U+210E. Capital Greek stays upright unless italic is
    // asked for, and a character without a form in the chosen style comes back unchanged.
    const Case cases[] = {
        // The plain alphabet: automatic italics for letters, bold, bold italic.
        {U'x', {}, false, unset, true, 0x1D465},
        {U'h', {}, false, unset, true, 0x210E},
        {U'A', {}, false, unset, true, 0x1D434},
        {U'A', {}, true, false, false, 0x1D400},
        {U'a', {}, true, true, false, 0x1D482},
        {U'x', {}, false, unset, false, U'x'},
        {U'x', {}, false, false, true, U'x'},
        {0x03B1, {}, false, unset, true, 0x1D6FC},
        {0x0393, {}, false, unset, true, 0x0393},
        {0x0393, {}, false, true, true, 0x1D6E4},
        {0x2207, {}, true, false, true, 0x1D6C1},
        {0x03F4, {}, true, false, true, 0x1D6B9},
        {0x2202, {}, false, unset, true, 0x1D715},
        {0x0131, {}, false, unset, true, 0x1D6A4},
        {0x0131, V::Fraktur, false, unset, true, 0x0131},
        {U'7', {}, false, unset, true, U'7'},
        {U'7', {}, true, false, false, 0x1D7D5},
        {U'.', {}, true, false, true, U'.'},
        // No automatic italics outside the plain alphabet.
        {U'x', V::Plain, false, unset, true, 0x1D465},
        {U'A', V::SansSerif, false, unset, true, 0x1D5A0},
        {U'a', V::SansSerif, true, true, true, 0x1D656},
        {U'a', V::SansSerif, false, true, true, 0x1D622},
        {U'B', V::SansSerif, true, unset, true, 0x1D5D5},
        {0x03B1, V::SansSerif, true, unset, true, 0x1D770},
        {0x03B1, V::SansSerif, true, true, true, 0x1D7AA},
        {0x03B1, V::SansSerif, false, unset, true, 0x03B1},
        {U'3', V::SansSerif, false, unset, true, 0x1D7E5},
        {U'3', V::SansSerif, true, unset, true, 0x1D7EF},
        {U'z', V::Monospace, false, unset, true, 0x1D6A3},
        {U'0', V::Monospace, false, unset, true, 0x1D7F6},
        // Fraktur, script and double-struck with the letters they borrow.
        {U'A', V::Fraktur, false, unset, true, 0x1D504},
        {U'C', V::Fraktur, false, unset, true, 0x212D},
        {U'C', V::Fraktur, true, unset, true, 0x1D56E},
        {U'A', V::Chancery, false, unset, true, 0x1D49C},
        {U'B', V::Chancery, false, unset, true, 0x212C},
        {U'e', V::Roundhand, false, unset, true, 0x212F},
        {U'B', V::Roundhand, true, unset, true, 0x1D4D1},
        {U'A', V::DoubleStruck, false, unset, true, 0x1D538},
        {U'R', V::DoubleStruck, false, unset, true, 0x211D},
        {U'1', V::DoubleStruck, false, unset, true, 0x1D7D9},
        {U'd', V::DoubleStruck, false, true, true, 0x2146},
        {0x03C0, V::DoubleStruck, false, unset, true, 0x213C},
        {0x03A3, V::DoubleStruck, false, unset, true, 0x03A3},
        {U'+', V::DoubleStruck, true, true, true, U'+'},
    };
    // The cast prints the code point as a number on failure; C++20 deletes the stream operator
    // that would take a char32_t.
    for (const Case& c : cases)
        EXPECT_EQ(lm::math_style_char(c.in, c.variant, c.bold, c.italic, c.automatic), c.out)
            << static_cast<std::uint32_t>(c.in);
}
