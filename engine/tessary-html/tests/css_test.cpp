// CSS text: declaration lists, lengths, relative lengths, percentages and colours.
#include "tessary/html/css.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessary::html {
namespace {

using layout::AbsLength;
using layout::Em;
using layout::Length;
using layout::Ratio;
using layout::Rel;
using visualize::Color;
using visualize::ColorVariant;

// Pins the exact CSS text made from declarations, lengths and colours. Expected strings are
// compared character by character, so spacing, rounding and the choice between short and long
// forms are all part of what is checked. The length and colour tests run tables of value and text
// pairs, while this helper builds a length from its point and em parts.
Length css_len(double pt, double em) { return Length{AbsLength::pt(pt), Em(em)}; }

TEST(Css, DeclarationList)
{
    CssProperties list;
    EXPECT_TRUE(list.empty());
    list.push("display", "inline-block");
    EXPECT_EQ(list.text(), "display: inline-block");
    // The percentage is given as a fraction, so 0.5 becomes 50%. The second width is added after
    // the first rather than replacing it, and both stay in push order.
    list.push("width", css_percent_text(0.5));
    list.push("width", "1pt");
    EXPECT_EQ(list.text(), "display: inline-block; width: 50%; width: 1pt");
    CssProperties colored;
    colored.push_color("color", Color::rgb(1, 0, 0));
    EXPECT_EQ(colored.text(), "color: #ff0000");
}

TEST(Css, Lengths)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Rel rel;
        const char* text;
    };
    // Parts that are zero are left out, and calc appears only when two parts remain. With all
    // three, the absolute and em parts form an inner calc of their own. Percentages round to two
    // decimals: 0.123456 is 12.3456%, written 12.35%.
    const Case cases[] = {
        {Rel{Ratio{0}, css_len(0, 0)}, "0pt"},
        {Rel{Ratio{0}, css_len(0, 1.5)}, "1.5em"},
        {Rel{Ratio{0}, css_len(12, 0)}, "12pt"},
        {Rel{Ratio{0}, css_len(-3, 0)}, "-3pt"},
        {Rel{Ratio{0}, css_len(12, 2)}, "calc(12pt + 2em)"},
        {Rel{Ratio{0}, css_len(0.25, 0)}, "0.25pt"},
        {Rel{Ratio{1}, css_len(0, 0)}, "100%"},
        {Rel{Ratio{0}, css_len(5, 0)}, "5pt"},
        {Rel{Ratio{0.25}, css_len(5, 0)}, "calc(25% + 5pt)"},
        {Rel{Ratio{0.5}, css_len(10, 1)}, "calc(50% + calc(10pt + 1em))"},
        {Rel{Ratio{1.0 / 3.0}, css_len(0, 0)}, "33.33%"},
        {Rel{Ratio{0.123456}, css_len(0, 0)}, "12.35%"},
        // Numbers that are not finite are written as 0.
        {Rel{Ratio{0}, Length{AbsLength::raw(inf), Em(0)}}, "0pt"},
        {Rel{Ratio{std::nan("")}, css_len(0, inf)}, "0pt"},
        {Rel{Ratio{inf}, css_len(0, 0)}, "0pt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(css_rel_length_text(c.rel), c.text) << c.text;
    // Large and small numbers are written out in full, without an exponent, and negative zero
    // loses its sign.
    EXPECT_EQ(css_number_text(1e21), "1000000000000000000000");
    EXPECT_EQ(css_number_text(1e-7), "0.0000001");
    EXPECT_EQ(css_number_text(-0.0), "0");
}

TEST(Css, Colors)
{
    const float half_alpha = 0.5F;
    struct Case {
        Color color;
        const char* text;
    };
    // The hex form needs channels that land on whole bytes: alpha 128 / 255 is byte 128, hex 80,
    // but red 0.3 is 76.5 and falls back to percentages. Hues are brought into the range above
    // -180 up to 180, so 270 becomes -90 and -180 becomes 180. The last Cmyk number is the black
    // ink, not an alpha, hence #000000.
    const Case cases[] = {
        {Color::rgb(1, 0, 0), "#ff0000"},
        {Color::rgb(1, 0, 0, 128.0F / 255.0F), "#ff000080"},
        {Color::rgb(0x12 / 255.0F, 0xab / 255.0F, 0xef / 255.0F), "#12abef"},
        // Byte 127.5 is not exact: the rgb form.
        {Color::rgb(1, 0, 0, half_alpha), "rgb(100% 0% 0% / 50%)"},
        {Color::rgb(0.3F, 0, 0), "rgb(30% 0% 0%)"},
        // Within 2^-13 of 1 the alpha is left out; 0.999 is farther.
        {Color::rgb(0.3F, 0, 0, 0.9999F), "rgb(30% 0% 0%)"},
        {Color::rgb(0.3F, 0, 0, 0.999F), "rgb(30% 0% 0% / 99.9%)"},
        {Color::luma(0), "#000000"},
        {Color::of(ColorVariant::Oklab, 0.5F, 0.1F, -0.05F, 1), "oklab(50% 0.1 -0.05)"},
        {Color::of(ColorVariant::Oklch, 0.5F, 0.1F, 270, 1), "oklch(50% 0.1 -90deg)"},
        {Color::of(ColorVariant::Oklch, 0.5F, 0.1F, 180, 0.5F), "oklch(50% 0.1 180deg / 50%)"},
        {Color::of(ColorVariant::Oklch, 0.5F, 0.1F, -180, 1), "oklch(50% 0.1 180deg)"},
        {Color::of(ColorVariant::LinearRgb, 1, 0.5F, 0, 1), "color(srgb-linear 100% 50% 0%)"},
        {Color::of(ColorVariant::Hsl, 90, 1, 0.5F, 1), "hsl(90deg 100% 50%)"},
        {Color::of(ColorVariant::Cmyk, 0, 0, 0, 1), "#000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(css_color_text(c.color), c.text) << c.text;
}

} // namespace
} // namespace tessary::html
