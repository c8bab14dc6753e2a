// font_math.cpp - reading a face's math constants through the shaper's MATH support.
#include "tessary/text/font_math.hpp"

#include "tessary/text/font_face.hpp"

#include <hb-ot.h>
#include <hb.h>

#include <cmath>

namespace tessary::text {

namespace {

// Turns a length in font units into ems: 250 units at 1000 units per em give 0.25. A `upem` of
// zero makes the quotient infinite, or NaN for 0/0, and either becomes 0.0, so no non-finite
// length gets into the constants.
double math_em(double units, double upem) noexcept
{
    const double v = units / upem;
    return std::isfinite(v) ? v : 0.0;
}

// The substitutes of a face without a MATH table, from its ordinary metrics.
MathConstants math_substitutes(const Font& font, double space_width)
{
    // The metrics are used without `math_em`, as ems like the literal numbers below. Most values
    // are multiples of the x-height or the underline thickness, so they follow the face's own
    // proportions. The limit gaps, limit baselines and fraction shifts that the table path fills
    // are not assigned here and keep what `MathConstants` starts them with.
    const FontMetrics& m = font.metrics();
    const double xh = m.x_height;
    const double ch = m.cap_height;
    const double t = m.underline.thickness;
    MathConstants c;
    c.space_width = space_width;
    c.display_operator_min_height = 0;
    c.axis_height = 0.5 * xh;
    c.accent_base_height = xh;
    c.flattened_accent_base_height = ch;
    c.subscript_shift_down = m.subscript ? m.subscript->vertical_offset : -0.2;
    c.subscript_top_max = 0.8 * xh;
    c.subscript_baseline_drop_min = 0;
    // The fixed half em applies only to a face whose metrics have no superscript entry; an entry
    // with an offset of zero is kept as zero.
    c.superscript_shift_up = m.superscript ? m.superscript->vertical_offset : 0.5;
    c.superscript_shift_up_cramped = 0;
    c.superscript_bottom_min = 0.25 * xh;
    c.superscript_baseline_drop_max = 0;
    c.sub_superscript_gap_min = 4 * t;
    c.superscript_bottom_max_with_subscript = 0.8 * xh;
    c.space_after_script = 1.0 / 24.0;
    c.fraction_numerator_gap_min = t;
    // Display style gets three times the inline gap, here and for the denominator: a 0.05 em rule
    // leaves 0.05 em inline and 0.15 em in display.
    c.fraction_num_display_style_gap_min = 3 * t;
    c.fraction_rule_thickness = t;
    c.fraction_denominator_gap_min = t;
    c.fraction_denom_display_style_gap_min = 3 * t;
    c.skewed_fraction_vertical_gap = 0;
    c.skewed_fraction_horizontal_gap = 0.5;
    c.overbar_vertical_gap = 3 * t;
    c.overbar_rule_thickness = t;
    c.overbar_extra_ascender = t;
    c.underbar_vertical_gap = 3 * t;
    c.underbar_rule_thickness = t;
    c.underbar_extra_descender = t;
    c.radical_vertical_gap = 1.25 * t;
    // Grows with the x-height as well as the rule: with `t` 0.05 and `xh` 0.5 this is 0.175 em,
    // against 0.0625 em for the inline gap above.
    c.radical_display_style_vertical_gap = t + 0.25 * xh;
    c.radical_rule_thickness = t;
    c.radical_extra_ascender = t;
    c.radical_kern_before_degree = 5.0 / 18.0;
    // Negative, and twice the size of the kern before the degree, so the two together move back by
    // 5/18 em.
    c.radical_kern_after_degree = -5.0 / 9.0;
    // A fraction, while the two script scales below are whole percentages; the table path keeps
    // the same units.
    c.radical_degree_bottom_raise_percent = 0.6;
    c.script_percent_scale_down = 70;
    c.script_script_percent_scale_down = 50;
    c.from_table = false;
    return c;
}

} // namespace

// The width of the space is measured first because both outcomes need it. A face is then served
// wholly from its MATH table or wholly from the substitutes, never from a mix, and `from_table`
// records which.
MathConstants read_math_constants(const Font& font)
{
    const double upem = font.units_per_em();
    // This default stands only when the face has no space glyph or no advance for it. An advance
    // that is present but not finite gives 0.0 instead.
    double space_width = 5.0 / 18.0;
    if (const auto space = font.glyph_of(U' '))
        if (const auto advance = font_glyph_advance(font, *space))
            space_width = std::isfinite(*advance) ? *advance : 0.0;
    // HarfBuzz answers zero for the constants of a face without the table, so going on from here
    // would set every gap and rule thickness to nothing.
    if (!hb_ot_math_has_data(font.hb_face()))
        return math_substitutes(font, space_width);

    hb_font_t* hb = font.hb_font();
    // HarfBuzz returns lengths in the scale of `hb`, horizontal ones by its x scale and vertical
    // ones by its y scale. Dividing by `upem` gives ems only while both scales equal the units per
    // em.
    auto get = [&](hb_ot_math_constant_t which) { return math_em(hb_ot_math_get_constant(hb, which), upem); };
    MathConstants c;
    c.from_table = true;
    c.space_width = space_width;
    // Percentages are not lengths and must bypass `get`: at 1000 units per em it would turn 80
    // into 0.08.
    c.script_percent_scale_down = hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN);
    c.script_script_percent_scale_down =
        hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN);
    // One face names the wrong constant for the height of display operators.
    const bool cambria = font_face_name(font.face(), 6) == std::optional<std::string>("CambriaMath");
    // The whole name has to match; a face with another name, or with none, uses its display
    // operator entry.
    c.display_operator_min_height = get(cambria ? HB_OT_MATH_CONSTANT_DELIMITED_SUB_FORMULA_MIN_HEIGHT
                                                : HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT);
    // Values from here on are taken as the table gives them: a zero stays zero and is not replaced
    // by a substitute.
    c.axis_height = get(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
    c.accent_base_height = get(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT);
    c.flattened_accent_base_height = get(HB_OT_MATH_CONSTANT_FLATTENED_ACCENT_BASE_HEIGHT);
    c.subscript_shift_down = get(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN);
    c.subscript_top_max = get(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX);
    c.subscript_baseline_drop_min = get(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN);
    c.superscript_shift_up = get(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP);
    c.superscript_shift_up_cramped = get(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED);
    c.superscript_bottom_min = get(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN);
    c.superscript_baseline_drop_max = get(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX);
    c.sub_superscript_gap_min = get(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN);
    c.superscript_bottom_max_with_subscript = get(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT);
    c.space_after_script = get(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT);
    c.upper_limit_gap_min = get(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN);
    c.upper_limit_baseline_rise_min = get(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN);
    c.lower_limit_gap_min = get(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN);
    c.lower_limit_baseline_drop_min = get(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN);
    c.fraction_numerator_shift_up = get(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP);
    c.fraction_numerator_display_style_shift_up = get(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP);
    c.fraction_denominator_shift_down = get(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN);
    c.fraction_denominator_display_style_shift_down =
        get(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN);
    c.fraction_numerator_gap_min = get(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN);
    c.fraction_num_display_style_gap_min = get(HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN);
    c.fraction_rule_thickness = get(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS);
    c.fraction_denominator_gap_min = get(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN);
    c.fraction_denom_display_style_gap_min = get(HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN);
    c.skewed_fraction_vertical_gap = get(HB_OT_MATH_CONSTANT_SKEWED_FRACTION_VERTICAL_GAP);
    c.skewed_fraction_horizontal_gap = get(HB_OT_MATH_CONSTANT_SKEWED_FRACTION_HORIZONTAL_GAP);
    c.overbar_vertical_gap = get(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP);
    c.overbar_rule_thickness = get(HB_OT_MATH_CONSTANT_OVERBAR_RULE_THICKNESS);
    c.overbar_extra_ascender = get(HB_OT_MATH_CONSTANT_OVERBAR_EXTRA_ASCENDER);
    c.underbar_vertical_gap = get(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP);
    c.underbar_rule_thickness = get(HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS);
    c.underbar_extra_descender = get(HB_OT_MATH_CONSTANT_UNDERBAR_EXTRA_DESCENDER);
    c.radical_vertical_gap = get(HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP);
    c.radical_display_style_vertical_gap = get(HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP);
    c.radical_rule_thickness = get(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS);
    c.radical_extra_ascender = get(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER);
    c.radical_kern_before_degree = get(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE);
    c.radical_kern_after_degree = get(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE);
    // The divisor is a floating-point number because HarfBuzz returns an integer: 60 becomes 0.6,
    // where integer division would give 0.
    c.radical_degree_bottom_raise_percent =
        hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT) / 100.0;
    return c;
}

// Hands on the reference that `Font` returns without reading the table itself, so the result must
// not be used after the object it refers to is gone.
const MathConstants& font_math_constants(const Font& font) { return font.math_constants(); }

} // namespace tessary::text
