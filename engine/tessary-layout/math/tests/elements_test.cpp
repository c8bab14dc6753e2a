// elements_test.cpp - the math elements as layout dispatches them (class, op, stretch,
// and every element laid out without a warning), and the math styles the
// equation's hidden fields carry into layout.
#include "math_world.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/layout/math/font.hpp"
#include "tessary/layout/math/mod.hpp"
#include "tessary/layout/math/style.hpp"
#include "tessary/layout/math/text.hpp"
#include "tessary/math/accent_elem.hpp"
#include "tessary/math/attach_elem.hpp"
#include "tessary/math/cancel_elem.hpp"
#include "tessary/math/class_elem.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/math/frac_elem.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/math/matrix.hpp"
#include "tessary/math/op_elem.hpp"
#include "tessary/math/stretch_elem.hpp"
#include "tessary/math/underover_elems.hpp"
#include "tessary/text/font_math.hpp"

#include <gtest/gtest.h>

using namespace tessary;
using namespace math_testing;
namespace lm = tessary::layout::math;
namespace tmath = tessary::math;
using layout::AbsLength;

namespace {

// Only one family is listed, so the measures and glyphs compared in a test come from the same
// font.
void elements_math_font(fnd::Styles& s) { font_list(s, {text::font_family_new("new computer modern math")}, false); }

fnd::Content elements_symbol(std::string_view text) { return fnd::content_symbol(fnd::Str(std::string(text))); }

fnd::Content elements_class(utils::MathClass math_class, fnd::Content body)
{
    return fnd::content_new<tmath::ClassElem>({.class_ = math_class, .body = std::move(body)});
}

// The size has a ratio and no fixed part, so 2.0 asks for twice the body's own extent.
fnd::Content elements_stretch(fnd::Content body, double ratio)
{
    return fnd::content_new<tmath::StretchElem>({.body = std::move(body),
                                                 .size = layout::Rel{layout::Ratio{ratio}, {}}});
}

} // namespace

// Limits follow from the forced class, not from the character. "=" is a relation by nature and
// would get Always, as the Relation row does; forced to Normal it gets Never.
TEST(MathDispatch, ClassForcesItsClassAndLimits)
{
    Chains chains;
    const auto& styles = chains.make(elements_math_font);
    struct Case {
        utils::MathClass cls;
        const char* body;
        bool glyph;
        lm::MathLimits limits;
    };
    const Case cases[] = {
        {utils::MathClass::Large, "x", true, lm::MathLimits::Display},
        {utils::MathClass::Relation, "x", true, lm::MathLimits::Always},
        {utils::MathClass::Normal, "=", true, lm::MathLimits::Never},
        // Two letters box into a frame piece, which takes the class as well.
        {utils::MathClass::Binary, "xy", false, lm::MathLimits::Never},
    };
    // Each case has its own run, so the piece count and the warnings belong to that case alone.
    for (const Case& c : cases) {
        MathStateRun run;
        std::vector<fnd::Content> letters;
        // Splits the text byte by byte, which is enough for the ASCII bodies in the table. One
        // symbol stays a glyph piece; the two of "xy" are what makes the layout box them.
        for (const char ch : std::string_view(c.body))
            letters.push_back(elements_symbol(std::string(1, ch)));
        const fnd::Content element = elements_class(c.cls, fnd::content_sequence(std::move(letters)));
        ASSERT_TRUE(lm::layout_math_element(element, run.state, styles).has_value()) << c.body;
        ASSERT_EQ(run.state.pieces.size(), 1U) << c.body;
        const lm::MathPiece& piece = run.state.pieces[0];
        EXPECT_EQ(piece.is<lm::GlyphPiece>(), c.glyph) << c.body;
        EXPECT_EQ(piece.math_class(), c.cls) << c.body;
        EXPECT_EQ(piece.limits(), c.limits) << c.body;
        EXPECT_EQ(warning_lines(run.engine.sink), "");
    }
}

// The limits flag decides between Display and Never, while the class stays Large and the piece
// stays textual either way.
TEST(MathDispatch, OpIsOneLargeFramePiece)
{
    Chains chains;
    const auto& styles = chains.make(elements_math_font);
    for (const bool limits : {true, false}) {
        MathStateRun run;
        const fnd::Content op = tmath::content_op(fnd::content_text(fnd::Str("lim")), limits);
        ASSERT_TRUE(lm::layout_math_element(op, run.state, styles).has_value());
        ASSERT_EQ(run.state.pieces.size(), 1U);
        const lm::FramePiece* piece = run.state.pieces[0].as<lm::FramePiece>();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->math_class, utils::MathClass::Large);
        EXPECT_EQ(piece->limits, limits ? lm::MathLimits::Display : lm::MathLimits::Never);
        EXPECT_TRUE(piece->textual);
        // Three letters at the default 11pt come to more than 10pt, so an empty frame or one
        // holding a single letter would fail here.
        EXPECT_GT(piece->frame.size().x.to_pt(), 10.0);
    }
    {
        // A single glyph as the operator's text keeps its accent attachment.
        MathStateRun run;
        // The attachment has to be carried over from the glyph to the frame piece that wraps it; a
        // frame that lost it would report 0.
        ASSERT_TRUE(lm::layout_math_element(tmath::content_op(elements_symbol("x"), false), run.state, styles).has_value());
        const lm::FramePiece* piece = run.state.pieces[0].as<lm::FramePiece>();
        ASSERT_NE(piece, nullptr);
        EXPECT_GT(piece->top_accent_attach.to_raw(), 0.0);
        EXPECT_TRUE(piece->textual);
    }
}

TEST(MathDispatch, StretchAlongTheGlyphsAxis)
{
    Chains chains;
    const auto& styles = chains.make(elements_math_font);
    // The returned reference points into run.state.pieces. The run must outlive its use, and
    // laying out a second element in the same run could move the piece, which is why each element
    // below has a run of its own.
    auto laid_out = [&](const fnd::Content& element, MathStateRun& run) -> const lm::MathPiece& {
        EXPECT_TRUE(lm::layout_math_element(element, run.state, styles).has_value());
        EXPECT_EQ(run.state.pieces.size(), 1U);
        return run.state.pieces.back();
    };
    MathStateRun plain_run, wide_run, tall_run, pair_run;
    const lm::MathPiece& plain = laid_out(elements_symbol("\u2192"), plain_run);
    // The arrow twice as wide, its height unchanged.
    const lm::MathPiece& wide = laid_out(elements_stretch(elements_symbol("\u2192"), 2.0), wide_run);
    ASSERT_TRUE(wide.is<lm::GlyphPiece>());
    // The factor is 1.8 and not 2 because a font's larger variants and assembled parts need not
    // hit the requested size exactly.
    EXPECT_GT(wide.width().to_raw(), 1.8 * plain.width().to_raw());
    EXPECT_NEAR(wide.height().to_raw(), plain.height().to_raw(), 1e-6);
    // A parenthesis twice as tall, centred on the axis.
    MathStateRun paren_run;
    const lm::MathPiece& paren = laid_out(elements_symbol("("), paren_run);
    const lm::MathPiece& tall = laid_out(elements_stretch(elements_symbol("("), 2.0), tall_run);
    EXPECT_GT(tall.height().to_raw(), 1.8 * paren.height().to_raw());
    const auto& glyph = *tall.as<lm::GlyphPiece>();
    // The font gives the axis height as a fraction of the font size, so it is multiplied by the
    // size to compare it with raw lengths.
    const double axis = text::font_math_constants(glyph.run.font).axis_height * glyph.run.size.to_raw();
    // The baseline is measured from the top of the glyph. A glyph centred on the axis has its
    // middle at half the height, and the baseline lies one axis height lower: with a height of
    // 2000 and an axis of 250 it is at 1000 + 250 = 1250.
    EXPECT_NEAR(glyph.baseline->to_raw(), (glyph.height.to_raw() + 2 * axis) * 0.5, 1e-6);
    // Two characters: a frame piece, left as it is.
    const fnd::Content pair = fnd::content_sequence({elements_symbol("x"), elements_symbol("y")});
    EXPECT_TRUE(laid_out(elements_stretch(pair, 2.0), pair_run).is<lm::FramePiece>());
    for (const MathStateRun* run : {&wide_run, &tall_run, &pair_run})
        EXPECT_EQ(warning_lines(run->engine.sink), "");
}

// A smoke test over the elements: it asks that layout succeeds, leaves at least one piece and
// raises no warning. It does not look at the shape of the result, so a wrong size or position
// would not show up here.
TEST(MathDispatch, MathElementsAreLaidOutWithoutWarnings)
{
    Chains chains;
    const auto& styles = chains.make(elements_math_font);
    const fnd::Content x = elements_symbol("x");
    struct Case {
        fnd::Content element;
        const char* name;
    };
    // The names serve only to tell the cases apart in a failure message.
    const Case cases[] = {
        {fnd::content_new<tmath::LrElem>({.body = x}), "math.lr"},
        {fnd::content_new<tmath::MidElem>({.body = x}), "math.mid"},
        {fnd::content_new<tmath::AccentElem>({.base = x, .accent = tmath::Accent{U'\u0303'}}), "math.accent"},
        {fnd::content_new<tmath::ScriptsElem>({.body = x}), "math.scripts"},
        {fnd::content_new<tmath::CancelElem>({.body = x}),
         "math.cancel"},
        {fnd::content_new<tmath::UnderbraceElem>({.body = x}), "math.underbrace"},
        {fnd::content_new<tmath::OverlineElem>({.body = x}), "math.overline"},
    };
    for (const Case& c : cases) {
        MathStateRun run;
        ASSERT_TRUE(lm::layout_math_element(c.element, run.state, styles).has_value()) << c.name;
        EXPECT_FALSE(run.state.pieces.empty()) << c.name;
        EXPECT_EQ(warning_lines(run.engine.sink), "") << c.name;
    }
}

TEST(MathStyles, ReadFromTheEquationsHiddenFields)
{
    // An empty chain shows the defaults: text size, no forced class, and 70 percent for the first
    // script level.
    fnd::StyleChain none;
    EXPECT_EQ(lm::get_equation_math_size(none), lm::MathStyleSize::Text);
    EXPECT_EQ(lm::get_equation_class_override(none), std::nullopt);
    EXPECT_EQ(lm::get_equation_script_scale(none).script, 70);

    Chains chains;
    // The three values differ from the defaults checked above, so a getter that ignored the chain
    // would be caught.
    const auto& styles = chains.make([](fnd::Styles& s) {
        elements_math_font(s);
        s.push(tmath::equation_size_property(tmath::MathSize::Script));
        s.push(tmath::equation_script_scale_property(tmath::ScriptScale{60, 40}));
        s.push(tmath::equation_class_property(utils::MathClass::Punctuation));
    });
    // The property is stored as a tmath::MathSize and read back as an lm::MathStyleSize, so this
    // also covers the mapping between the two enums.
    EXPECT_EQ(lm::get_equation_math_size(styles), lm::MathStyleSize::Script);
    EXPECT_EQ(lm::get_equation_class_override(styles), utils::MathClass::Punctuation);
    EXPECT_EQ(lm::get_equation_script_scale(styles).script_script, 40);
    // 11 pt in script size at 60 %.
    EXPECT_NEAR(lm::resolve_math_text_size(styles).to_pt(), 6.6, 1e-9);

    // The font's own percentages, as the entry points chain them.
    const text::Font& lmm = shared_world().at(0);
    const fnd::Styles script = lm::math_font_script_styles(lmm);
    // Chained onto the empty chain, so the percentages read below can come only from the font's
    // own styles.
    const fnd::StyleChain chained = none.chain(script);
    const text::MathConstants& constants = text::font_math_constants(lmm);
    // Compared with the font's constants and not with literal numbers, so the check holds whatever
    // percentages the font carries.
    EXPECT_EQ(lm::get_equation_script_scale(chained).script, constants.script_percent_scale_down);
    EXPECT_EQ(lm::get_equation_script_scale(chained).script_script, constants.script_script_percent_scale_down);
}

TEST(MathStyles, AlphabetBoldAndItalicReachTheGlyphs)
{
    struct Case {
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*style)(fnd::Styles&);
        const char* in;
        const char* out;
    };
    // A lone "x" is italic by default: bold alone gives the bold italic letter, and only switching
    // italic off leaves the plain one. Double-struck R is U+211D, which lies outside the main
    // block of math letters, so adding an offset to the letter is not enough to reach it. The last
    // row combines two properties into one character, the bold sans-serif A.
    const Case cases[] = {
        {[](fnd::Styles& s) { s.push(tmath::equation_variant_property(tmath::MathVariant::DoubleStruck)); }, "R", "\u211D"},
        {[](fnd::Styles& s) { s.push(tmath::equation_variant_property(tmath::MathVariant::Fraktur)); }, "g", "\U0001D524"},
        {[](fnd::Styles& s) { s.push(tmath::equation_bold_property(true)); }, "x", "\U0001D499"},
        {[](fnd::Styles& s) { s.push(tmath::equation_italic_property(false)); }, "x", "x"},
        {[](fnd::Styles& s) {
             s.push(tmath::equation_variant_property(tmath::MathVariant::SansSerif));
             s.push(tmath::equation_bold_property(true));
         },
         "A", "\U0001D5D4"},
    };
    for (const Case& c : cases) {
        Chains chains;
        // The font is set first and the case's property after it, so both end up in one set of
        // styles.
        const auto& styles = chains.make([&](fnd::Styles& s) {
            elements_math_font(s);
            c.style(s);
        });
        MathStateRun run;
        ASSERT_TRUE(lm::layout_math_element(elements_symbol(c.in), run.state, styles).has_value()) << c.in;
        ASSERT_EQ(run.state.pieces.size(), 1U) << c.in;
        // Compares the text held by the glyph run, that is, the character after the style has been
        // mapped, not a glyph number.
        EXPECT_EQ(run.state.pieces[0].as<lm::GlyphPiece>()->run.text.view(), c.out) << c.in;
    }
}
