// font_math.hpp - the math constants of a font: what its OpenType MATH table gives the
// math layout, in em, with substitutes for a font without one.
//
// The record is built at the first read and kept in the font's own record, so it goes
// with the font and is shared by its copies; several layout threads may ask at once.
#pragma once

#include "tessary/text/font.hpp"

#include <cstdint>

namespace tessary::text {

// Every length in em (font units divided by the units per em); a quotient that is not a
// number is 0. A constant the table is too short for is 0.
struct MathConstants {
    double space_width = 0;
    double display_operator_min_height = 0;
    double axis_height = 0;
    double accent_base_height = 0;
    double flattened_accent_base_height = 0;
    double subscript_shift_down = 0;
    double subscript_top_max = 0;
    double subscript_baseline_drop_min = 0;
    double superscript_shift_up = 0;
    double superscript_shift_up_cramped = 0;
    double superscript_bottom_min = 0;
    double superscript_baseline_drop_max = 0;
    double sub_superscript_gap_min = 0;
    double superscript_bottom_max_with_subscript = 0;
    double space_after_script = 0;
    double upper_limit_gap_min = 0;
    double upper_limit_baseline_rise_min = 0;
    double lower_limit_gap_min = 0;
    double lower_limit_baseline_drop_min = 0;
    double fraction_numerator_shift_up = 0;
    double fraction_numerator_display_style_shift_up = 0;
    double fraction_denominator_shift_down = 0;
    double fraction_denominator_display_style_shift_down = 0;
    double fraction_numerator_gap_min = 0;
    double fraction_num_display_style_gap_min = 0;
    double fraction_rule_thickness = 0;
    double fraction_denominator_gap_min = 0;
    double fraction_denom_display_style_gap_min = 0;
    double skewed_fraction_vertical_gap = 0;
    double skewed_fraction_horizontal_gap = 0;
    double overbar_vertical_gap = 0;
    double overbar_rule_thickness = 0;
    double overbar_extra_ascender = 0;
    double underbar_vertical_gap = 0;
    double underbar_rule_thickness = 0;
    double underbar_extra_descender = 0;
    double radical_vertical_gap = 0;
    double radical_display_style_vertical_gap = 0;
    double radical_rule_thickness = 0;
    double radical_extra_ascender = 0;
    double radical_kern_before_degree = 0;
    double radical_kern_after_degree = 0;
    double radical_degree_bottom_raise_percent = 0;  // a ratio, not em
    std::int32_t script_percent_scale_down = 70;
    std::int32_t script_script_percent_scale_down = 50;
    // Whether the values come from a MATH table (false: the substitutes).
    bool from_table = false;
};

// The font's record; built once, at the first call.
[[nodiscard]] const MathConstants& font_math_constants(const Font& font);

// Read afresh, without the font's record: how the record is built.
[[nodiscard]] MathConstants read_math_constants(const Font& font);

} // namespace tessary::text
