// font_test.cpp - the font of an equation and the math constants of a font.
#include "math_world.hpp"

#include "tessary/layout/math/font.hpp"

#include <hb-ot.h>

#include <gtest/gtest.h>

using namespace tessary;
using namespace math_testing;
namespace lm = tessary::layout::math;

namespace {

// Compares the record of math constants kept for a font with the font's own MATH table, or with
// substitutes derived from its general metrics when it has no such table. It then checks which
// font an equation takes from a list of families, and the warning for a font without math data.
// Lengths are compared in em, so the helper divides HarfBuzz's value by the units per em: 250 in a
// font of 1000 units becomes 0.25. Fonts come from one shared world, where index 0 has a MATH
// table and index 2 has none.
double font_test_constant_em(const text::Font& font, hb_ot_math_constant_t c)
{
    return hb_ot_math_get_constant(font.hb_font(), c) / font.units_per_em();
}

} // namespace

TEST(MathConstants, ComeFromTheMathTable)
{
    const MathWorld& world = shared_world();
    const text::Font& lmm = world.at(0);
    // Bound by reference because the last check compares addresses; a copied record would fail it.
    const text::MathConstants& c = text::font_math_constants(lmm);
    EXPECT_TRUE(c.from_table);
    EXPECT_DOUBLE_EQ(c.axis_height, font_test_constant_em(lmm, HB_OT_MATH_CONSTANT_AXIS_HEIGHT));
    EXPECT_DOUBLE_EQ(c.fraction_rule_thickness, font_test_constant_em(lmm, HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS));
    EXPECT_DOUBLE_EQ(c.display_operator_min_height,
                     font_test_constant_em(lmm, HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT));
    EXPECT_DOUBLE_EQ(c.radical_kern_after_degree, font_test_constant_em(lmm, HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE));
    // HarfBuzz gives percentages as plain integers, so this one is divided by 100 and not by the
    // em: 60 becomes 0.6.
    EXPECT_DOUBLE_EQ(c.radical_degree_bottom_raise_percent,
                     hb_ot_math_get_constant(lmm.hb_font(), HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) /
                         100.0);
    // The two script scales stay whole percents in the record, hence the exact integer comparison.
    EXPECT_EQ(c.script_percent_scale_down,
              hb_ot_math_get_constant(lmm.hb_font(), HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN));
    EXPECT_EQ(c.script_script_percent_scale_down,
              hb_ot_math_get_constant(lmm.hb_font(), HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN));
    const auto space = lmm.glyph_of(U' ');
    // Stops the test here if the font has no space glyph, since the next line dereferences the
    // optional.
    ASSERT_TRUE(space.has_value());
    EXPECT_DOUBLE_EQ(c.space_width, *text::font_glyph_advance(lmm, *space));
    // The record is the font's own: a copy of the font gives the same one.
    const text::Font copy = lmm;
    EXPECT_EQ(&text::font_math_constants(copy), &c);
}

TEST(MathConstants, SubstitutesForAFontWithoutMath)
{
    const MathWorld& world = shared_world();
    const text::Font& lib = world.at(2);
    const text::FontMetrics& m = lib.metrics();
    const text::MathConstants& c = text::font_math_constants(lib);
    EXPECT_FALSE(c.from_table);
    EXPECT_DOUBLE_EQ(c.axis_height, 0.5 * m.x_height);
    EXPECT_DOUBLE_EQ(c.fraction_rule_thickness, m.underline.thickness);
    // With a rule of 0.05 em and an x-height of 0.4 em the gap is 0.05 + 0.1 = 0.15 em.
    EXPECT_DOUBLE_EQ(c.radical_display_style_vertical_gap, m.underline.thickness + 0.25 * m.x_height);
    EXPECT_DOUBLE_EQ(c.flattened_accent_base_height, m.cap_height);
    EXPECT_DOUBLE_EQ(c.display_operator_min_height, 0.0);
    EXPECT_DOUBLE_EQ(c.space_after_script, 1.0 / 24.0);
    EXPECT_EQ(c.script_percent_scale_down, 70);
    EXPECT_EQ(c.script_script_percent_scale_down, 50);
    // A font without subscript metrics gets -0.2 em instead of an offset of its own.
    EXPECT_DOUBLE_EQ(c.subscript_shift_down, m.subscript ? m.subscript->vertical_offset : -0.2);
}

TEST(MathFont, ChoiceFromTheFamilies)
{
    const auto covers = text::font_family_with_covers("linux libertine o", text::FontCovers::latin_in_cjk());
    struct Case {
        const char* name;
        std::vector<text::FontFamily> families;
        bool fallback;
        const char* expected;  // family of the chosen font, or the error
    };
    const Case cases[] = {
        {"the first listed family", {text::font_family_new("linux libertine o")}, true, "Linux Libertine O"},
        {"a covers family is passed over for a math one",
         {covers, text::font_family_new("new computer modern math")}, false, "Latin Modern Math"},
        {"unknown families fall back to the math fallbacks", {text::font_family_new("no such font")}, true,
         "Latin Modern Math"},
        {"unknown families without fallback", {text::font_family_new("no such font")}, false,
         "error: no font could be found"},
        {"only a covers family", {covers}, false, "error: no font could be found"},
    };
    for (const Case& c : cases) {
        // Each case gets a new engine and new chains, so no state passes from one case to the
        // next.
        MathEngine engine;
        Chains chains;
        const auto& styles = chains.make([&](fnd::Styles& s) { font_list(s, c.families, c.fallback); });
        const auto font = lm::find_math_font(engine.context, styles, syntax::Span::detached());
        // Success and failure are folded into one string, so a single comparison covers both; the
        // prefix keeps an error from passing for a family name.
        const std::string got =
            font ? font->description().family : "error: " + std::string(font.error().front().message.view());
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(MathFont, WarnsAboutAFontWithoutMath)
{
    MathEngine engine;
    // The font with a MATH table comes first, while the sink is still empty, to show that it adds
    // nothing.
    lm::check_math_font(engine.world.at(0), engine.context, syntax::Span::detached());
    EXPECT_EQ(warning_lines(engine.sink), "");
    lm::check_math_font(engine.world.at(2), engine.context, syntax::Span::detached());
    // The same font at the same span a second time: the expected text holds the warning once, so a
    // repeat must not add another.
    lm::check_math_font(engine.world.at(2), engine.context, syntax::Span::detached());
    EXPECT_EQ(warning_lines(engine.sink), "current font is not designed for math\n  hint: rendering may be poor\n");
}
