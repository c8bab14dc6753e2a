// color_steps_test.cpp - conversions checked against known colours and the hue wrap.
#include "tessary/geometry/color_steps.hpp"

#include <gtest/gtest.h>

namespace tessary::visualize {
namespace {

// Checks colour conversions out of HSV, HSL and Oklch against reference values, most of them
// within this shared absolute tolerance. The tests walk tables of named or numbered cases and
// attach the name or hue to each failure. Beside the reference colours they cover hues outside one
// turn, zero saturation, zero value and negative chroma, where a conversion formula is easiest to
// get wrong.
constexpr float tolerance = 1e-3f;

// The checks do not stop at the first mismatch, so one wrong colour reports all of its channels
// under the same name.
void expect_rgb(Rgb got, Rgb expected, const std::string& name)
{
    EXPECT_NEAR(got.red, expected.red, tolerance) << name;
    EXPECT_NEAR(got.green, expected.green, tolerance) << name;
    EXPECT_NEAR(got.blue, expected.blue, tolerance) << name;
}

TEST(ColorStepsTest, HsvToSrgbSectorsAndHueReduction)
{
    struct Case {
        float hue;
        Rgb expected;
    };
    // The multiples of 60 sit on the sector borders, where two formulas meet. Hue 30 lies inside
    // the first sector: red stays at 1 and green has risen to 30 / 60 = 0.5.
    const Case cases[] = {
        {0, {1, 0, 0}},    {60, {1, 1, 0}},  {120, {0, 1, 0}}, {180, {0, 1, 1}},
        {240, {0, 0, 1}},  {300, {1, 0, 1}}, {30, {1, 0.5F, 0}},
    };
    for (const Case& c : cases) {
        const Rgb got = hsv_to_srgb({c.hue, 1, 1});
        EXPECT_FLOAT_EQ(got.red, c.expected.red) << c.hue;
        EXPECT_FLOAT_EQ(got.green, c.expected.green) << c.hue;
        EXPECT_FLOAT_EQ(got.blue, c.expected.blue) << c.hue;
    }
    // Compared exactly, not within a tolerance: the hue has to be reduced before the sector
    // arithmetic, so that 360 and 0 feed it the same number.
    EXPECT_EQ(hsv_to_srgb({360, 1, 1}), hsv_to_srgb({0, 1, 1}));
    EXPECT_EQ(hsv_to_srgb({-60, 0.5F, 0.8F}), hsv_to_srgb({300, 0.5F, 0.8F}));
    // With saturation 0 all three channels equal the value, and hue 200 leaves no trace.
    const Rgb grey = hsv_to_srgb({200, 0, 0.25F});
    EXPECT_EQ(grey, (Rgb{0.25F, 0.25F, 0.25F}));
}

TEST(ColorStepsTest, OklchToSrgb)
{
    struct Case {
        std::string name;
        float l, c, h;
        Rgb expected;
    };
    // The black row carries hue 123 to show that a hue without chroma has no effect. Negative
    // chroma has to count as 0; used with its sign it would give a tint of the opposite hue.
    const Case cases[] = {
        {"white", 1, 0, 0, {1, 1, 1}},
        {"black", 0, 0, 123, {0, 0, 0}},
        {"negative chroma is grey", 1, -0.3f, 40, {1, 1, 1}},
        {"red", 0.62796f, 0.25768f, 29.234f, {1, 0, 0}},
        {"blue", 0.45201f, 0.31321f, 264.05f, {0, 0, 1}},
    };
    for (const Case& c : cases)
        expect_rgb(oklch_to_srgb(c.l, c.c, c.h), c.expected, c.name);
}

TEST(ColorStepsTest, HslToRgb)
{
    struct Case {
        std::string name;
        float h, s, l;
        Rgb expected;
    };
    // For hue 330, 330 / 60 = 5.5 lies halfway through the sixth sector, so red is full and blue
    // has fallen to 0.5. Dark green has lightness 0.25, which gives a chroma of 0.5 and no offset,
    // hence green 0.5.
    const Case cases[] = {
        {"red", 0, 1, 0.5f, {1, 0, 0}},
        {"a full turn", 360, 1, 0.5f, {1, 0, 0}},
        {"a negative hue wraps", -120, 1, 0.5f, {0, 0, 1}},
        {"blue", 240, 1, 0.5f, {0, 0, 1}},
        {"dark green", 120, 1, 0.25f, {0, 0.5f, 0}},
        {"no saturation is grey", 77, 0, 0.3f, {0.3f, 0.3f, 0.3f}},
        {"last sector", 330, 1, 0.5f, {1, 0, 0.5f}},
    };
    for (const Case& c : cases)
        expect_rgb(hsl_to_rgb(c.h, c.s, c.l), c.expected, c.name);
}

TEST(ColorStepsTest, HsvToOklabOklchAndLuma)
{
    // The fourth component is alpha. It takes no part in the colour arithmetic, so it is compared
    // exactly below.
    Oklaba red = hsv_to_oklab({0, 1, 1, 0.5f});
    EXPECT_NEAR(red.lightness, 0.62796f, tolerance);
    EXPECT_NEAR(red.a, 0.22486f, tolerance);
    EXPECT_NEAR(red.b, 0.12585f, tolerance);
    EXPECT_EQ(red.alpha, 0.5f);

    // The hue wraps: these all name the same colour as their first.
    const std::pair<float, float> same_hues[] = {{0, 360}, {0, -360}, {60, 420}, {300, -60}};
    // A tolerance is used here because reducing a wrapped hue may round differently from using the
    // plain one.
    for (auto [hue, wrapped] : same_hues) {
        Oklaba a = hsv_to_oklab({hue, 0.8f, 0.9f, 1});
        Oklaba b = hsv_to_oklab({wrapped, 0.8f, 0.9f, 1});
        EXPECT_NEAR(a.lightness, b.lightness, tolerance) << wrapped;
        EXPECT_NEAR(a.a, b.a, tolerance) << wrapped;
        EXPECT_NEAR(a.b, b.b, tolerance) << wrapped;
    }

    for (float hue : {0.0f, 90.0f, 200.0f, 359.0f}) {
        // No saturation: a grey of the value, whatever the hue.
        Oklaba grey = hsv_to_oklab({hue, 0, 0.6f, 1});
        EXPECT_NEAR(grey.a, 0, tolerance) << hue;
        EXPECT_NEAR(grey.b, 0, tolerance) << hue;
        EXPECT_NEAR(hsv_to_luma({hue, 0, 0.6f, 1}).luma, 0.6f, tolerance) << hue;
        // No value: black in every space.
        EXPECT_NEAR(hsv_to_oklab({hue, 1, 0, 1}).lightness, 0, tolerance) << hue;
        // Only the chroma is checked for black, since the hue of a colour without chroma carries
        // no meaning.
        EXPECT_NEAR(hsv_to_oklch({hue, 1, 0, 1}).chroma, 0, tolerance) << hue;
        EXPECT_NEAR(hsv_to_luma({hue, 1, 0, 1}).luma, 0, tolerance) << hue;
    }
    EXPECT_NEAR(hsv_to_luma({0, 0, 1, 1}).luma, 1, tolerance);

    // Blue has a negative b; its Oklch hue still lies in [0, 360].
    Oklcha blue = hsv_to_oklch({240, 1, 1, 1});
    // Hue is in degrees and gets its own wider tolerance of 0.05; the shared one is meant for
    // components of about unit size.
    EXPECT_NEAR(blue.hue, 264.05f, 0.05f);
    EXPECT_NEAR(blue.chroma, 0.31321f, tolerance);
    // Four full turns in steps of 15 degrees, which a float holds exactly, so the loop does reach
    // 720.
    for (float hue = -720; hue <= 720; hue += 15) {
        Oklcha c = hsv_to_oklch({hue, 0.7f, 0.8f, 1});
        EXPECT_GE(c.hue, 0) << hue;
        // The upper bound is inclusive: adding 360 to a tiny negative angle can round to exactly
        // 360 in a float.
        EXPECT_LE(c.hue, 360) << hue;
    }
}

} // namespace
} // namespace tessary::visualize
