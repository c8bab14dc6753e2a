// The colour value itself: conversions between the spaces, the vector and byte forms,
// equality, the hex text and its parsing, and colours with NaN components.
#include "tessary/geometry/color.hpp"

#include <lcms2.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tessary::visualize;
using V = ColorVariant;

// Checks the colour value across its eight spaces: conversion, packing into vectors and bytes,
// equality, hex text and NaN handling. The conversion tests combine this list of spaces with the
// sample colours below, so that each sample is sent to each space, and other tests use tables with
// a tolerance per row. CMYK runs through an embedded ICC profile, which the last test opens
// directly with Little CMS, apart from the colour code. Exact comparison is used where bits or
// bytes are promised, and a tolerance where floating-point curves are involved.
constexpr ColorSpace all_spaces[] = {ColorSpace::Oklab,     ColorSpace::Oklch, ColorSpace::Srgb, ColorSpace::D65Gray,
                                     ColorSpace::LinearRgb, ColorSpace::Hsl,   ColorSpace::Hsv,  ColorSpace::Cmyk};

// One colour for each variant. Several have a hue beyond one turn or below zero, so that a
// conversion which quietly reduces the hue shows up in the bit comparison.
const Color samples[] = {
    Color::luma(0.4f, 0.5f),
    Color::of(V::Oklab, 0.6f, 0.1f, -0.05f, 1),
    Color::of(V::Oklch, 0.7f, 0.12f, 400, 0.8f),
    Color::rgb(1.5f, -0.25f, 0.5f, 1),  // outside [0, 1] on purpose
    Color::of(V::LinearRgb, 0.2f, 0.4f, 0.6f, 0.3f),
    Color::of(V::Cmyk, 0.1f, 0.2f, 0.3f, 0.4f),
    Color::of(V::Hsl, -30, 0.5f, 0.5f, 1),
    Color::of(V::Hsv, 725, 0.25f, 0.75f, 1),
};

TEST(ColorConversion, OwnSpaceKeepsEveryBitAndOthersGiveTheirVariant)
{
    for (const Color& c : samples) {
        // same_bits is stricter than color_eq, which would miss a changed luma alpha or an RGB
        // change smaller than a byte step.
        EXPECT_TRUE(color_to_space(c, color_own_space(c)).same_bits(c)) << fmt_color_debug(c);
        for (ColorSpace space : all_spaces)
            EXPECT_EQ(color_to_space(c, space).variant, color_space_variant(space)) << fmt_color_debug(c);
    }
}

TEST(ColorConversion, CmykGivesWholeBytesOfSrgbAndIsOpaque)
{
    for (const Color& cmyk : {Color::of(V::Cmyk, 0.1f, 0.2f, 0.3f, 0.4f), Color::of(V::Cmyk, 1, 0, 0, 0),
                              Color::of(V::Cmyk, 0, 0, 0, 0), Color::of(V::Cmyk, 0, 0, 0, 1)}) {
        Color rgb = color_to_space(cmyk, ColorSpace::Srgb);
        for (std::size_t i = 0; i < 3; ++i) {
            // The transform works on bytes, so a channel times 255 must land on a whole number.
            float scaled = rgb.c[i] * 255.0f;
            EXPECT_FLOAT_EQ(scaled, std::round(scaled)) << fmt_color_debug(cmyk);
        }
        // All four CMYK components are inks, leaving no room for an alpha, so the converted colour
        // is given full opacity.
        EXPECT_EQ(rgb.c[3], 1.0f);
    }
    // No ink is white and full key is near black, through the profile.
    Color white = color_to_space(Color::of(V::Cmyk, 0, 0, 0, 0), ColorSpace::Srgb);
    // White and black are checked against bounds, because the exact bytes depend on the profile's
    // tables.
    Color black = color_to_space(Color::of(V::Cmyk, 0, 0, 0, 1), ColorSpace::Srgb);
    EXPECT_GT(white.c[0], 0.95f);
    EXPECT_LT(black.c[0], 0.1f);
}

TEST(ColorConversion, TheRulesOfTheSpaces)
{
    struct Case {
        const char* what;
        Color from;
        ColorSpace to;
        std::array<float, 4> expected;
        float tolerance;
    };
    // A tolerance of 0 marks results that must be exact. Luma black becomes a four-ink black while
    // RGB black uses key alone, so the two sources must not share a path. In the magenta row red
    // is the maximum, and (0 - 0.5) / 1 * 60 gives -30, which stays negative. Luma results hold
    // the grey, then alpha, then two zeros.
    const Case cases[] = {
        {"luma black to cmyk", Color::luma(0), ColorSpace::Cmyk, {0.75f, 0.68f, 0.67f, 0.9f}, 1e-6f},
        {"rgb black to cmyk", Color::rgb(0, 0, 0), ColorSpace::Cmyk, {0, 0, 0, 1}, 0},
        {"white to cmyk", Color::luma(1), ColorSpace::Cmyk, {0, 0, 0, 0}, 0},
        {"rgb white to cmyk", Color::rgb(1, 1, 1), ColorSpace::Cmyk, {0, 0, 0, 0}, 0},
        {"red to luma", Color::rgb(1, 0, 0), ColorSpace::D65Gray, {0.4985f, 1, 0, 0}, 5e-4f},
        {"linear red above one stays above", Color::of(V::LinearRgb, 1.5f, 0, 0, 1), ColorSpace::Srgb,
         {1.1942f, 0, 0, 1}, 1e-3f},
        {"grey oklab has hue 0", Color::of(V::Oklab, 0.5f, 0, 0, 1), ColorSpace::Oklch, {0.5f, 0, 0, 1}, 0},
        {"gray to hsv", Color::luma(0.25f), ColorSpace::Hsv, {0, 0, 0.25f, 1}, 0},
        {"hsl to hsv directly", Color::of(V::Hsl, 120, 1, 0.5f, 1), ColorSpace::Hsv, {120, 1, 1, 1}, 1e-6f},
        {"hsv to hsl directly", Color::of(V::Hsv, 120, 1, 1, 1), ColorSpace::Hsl, {120, 1, 0.5f, 1}, 1e-6f},
        {"blue hue", Color::rgb(0, 0, 1), ColorSpace::Hsv, {240, 1, 1, 1}, 1e-4f},
        {"magenta hue is not reduced", Color::rgb(1, 0, 0.5f), ColorSpace::Hsl, {-30, 1, 0.5f, 1}, 1e-4f},
        {"oklab white from luma", Color::luma(1), ColorSpace::Oklab, {1, 0, 0, 1}, 1e-3f},
        {"luma from oklab", Color::of(V::Oklab, 1, 0, 0, 0.5f), ColorSpace::D65Gray, {1, 0.5f, 0, 0}, 1e-3f},
    };
    for (const Case& c : cases) {
        Color got = color_to_space(c.from, c.to);
        // All four slots are compared, so unused ones must really be zero.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got.c[i], c.expected[i], c.tolerance) << c.what << " component " << i;
    }
    // A linear colour above one still has a bounded lightness in Oklab.
    EXPECT_LE(color_to_space(Color::of(V::LinearRgb, 1.5f, 0, 0, 1), ColorSpace::Oklab).c[0], 1.0f);
}

TEST(ColorConversion, RoundTripsThroughSrgbComeBack)
{
    // Blue, green and red all differ and alpha is below 1, so swapped channels or a lost alpha
    // would be noticed.
    Color start = Color::rgb(0.2f, 0.4f, 0.8f, 0.5f);
    for (ColorSpace space : all_spaces) {
        if (space == ColorSpace::D65Gray || space == ColorSpace::Cmyk)
            continue;  // grey loses the hue; CMYK goes through the profile
        Color back = color_to_space(color_to_space(start, space), ColorSpace::Srgb);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(back.c[i], start.c[i], 2e-3f) << color_space_name(space) << " " << i;
    }
}

TEST(ColorForms, VectorHuesWrapAndBytesRoundAwayFromZero)
{
    // The vector form reduces hues, unlike the stored colour: 400 - 360 = 40 here, and -90 + 360 =
    // 270 below. Luma repeats its grey in three channels.
    EXPECT_EQ(color_to_vec4(Color::of(V::Oklch, 0.5f, 0.1f, 400, 1))[2], 40.0f);
    EXPECT_EQ(color_to_vec4(Color::of(V::Hsl, -90, 0.5f, 0.5f, 1))[0], 270.0f);
    EXPECT_EQ(color_to_vec4(Color::luma(0.5f, 1)), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(hue_reduce(180), 180.0f);
    // Both -180 and 180 name the half turn, and the result is the positive one.
    EXPECT_EQ(hue_reduce(-180), 180.0f);
    EXPECT_EQ(hue_reduce(720), 0.0f);

    // 2.5 / 255 scales to exactly 2.5: the bytes go up, the hex text to even.
    float half = 2.5f / 255.0f;
    // The rounding checks below mean something only on an exact tie, so the test stops here if the
    // product is not exactly 2.5.
    ASSERT_EQ(half * 255.0f, 2.5f);
    // Red sits in the lowest byte and alpha in the highest: 03 for red, 00 for green, then ff for
    // blue and ff for alpha.
    EXPECT_EQ(color_to_vec4_u8(Color::rgb(half, 0, 1, 1)), 0xffff0003u);
    // The tie goes to the even 2 here, and an opaque alpha is left out of the text.
    EXPECT_EQ(color_to_hex(Color::rgb(half, 0, 1, 1)), "#0200ff");
    // 0.2 * 255 is 51, or 0x33, repeated for three channels. Alpha 0.5 gives 127.5, which rounds
    // up to 128, or 0x80.
    EXPECT_EQ(color_to_vec4_u8(Color::luma(0.2f, 0.5f)), 0x80333333u);
}

TEST(ColorForms, EqualityFollowsTheVariant)
{
    struct Case {
        Color a, b;
        bool equal;
    };
    // In the first row 0.392 * 255 = 99.96 rounds to 100, the byte of the other colour. Oklab
    // compares its alpha, unlike luma. Hues are equal when they are a whole turn apart.
    const Case cases[] = {
        {Color::rgb(100 / 255.0f, 0, 0), Color::rgb(0.392f, 0, 0), true},  // the same byte
        {Color::luma(0.5f, 0.5f), Color::luma(0.5f), true},                 // alpha not compared
        {Color::luma(0), Color::rgb(0, 0, 0), false},                       // different variants
        {Color::of(V::Oklch, 0.5f, 0.1f, 0, 1), Color::of(V::Oklch, 0.5f, 0.1f, 360, 1), true},
        {Color::of(V::Hsv, 10, 0.5f, 0.5f, 1), Color::of(V::Hsv, 370, 0.5f, 0.5f, 1), true},
        {Color::of(V::Oklab, 0.5f, 0.1f, 0, 1), Color::of(V::Oklab, 0.5f, 0.1f, 0, 0.9f), false},
        {Color::of(V::Cmyk, 0.1f, 0, 0, 0), Color::of(V::Cmyk, 0.1f, 0, 0, 0), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(color_eq(c.a, c.b), c.equal) << fmt_color_debug(c.a) << " vs " << fmt_color_debug(c.b);
}

TEST(ColorForms, DebugText)
{
    EXPECT_EQ(fmt_color_debug(Color::of(V::Oklch, 0.5f, 0.1f, 400, 1)), "Oklch(0.5, 0.1, 40.0deg, 1)");
    // The digits show that the hue is printed from a double, as a float cannot tell this number
    // from 120. Reordering the hue arithmetic could change this text.
    EXPECT_EQ(fmt_color_debug(Color::of(V::Oklch, 0.5f, 0.1f, 120, 1)), "Oklch(0.5, 0.1, 119.99999999999999deg, 1)");
    EXPECT_EQ(fmt_color_debug(Color::luma(0.5f)), "Luma(0.5, 1)");
    EXPECT_EQ(fmt_color_debug(Color::of(V::Cmyk, 0.1f, 0, 0, 1)), "Cmyk(0.1, 0, 0, 1)");
}

TEST(ColorHex, ParsingAndPrinting)
{
    struct Case {
        const char* text;
        const char* result;  // the hex text of the colour, or the message
    };
    // One leading # is dropped, then the length is checked, then the letters. Thus ##fff leaves
    // four characters, a valid length, and fails on the second #. Short forms double each digit,
    // so ff00 becomes ffff0000 with alpha 0.
    const Case cases[] = {
        {"#fff", "#ffffff"},
        {"fff", "#ffffff"},
        {"#FFFFFF", "#ffffff"},
        {"#ffffff80", "#ffffff80"},
        {"#abc", "#aabbcc"},
        {"#ff00", "#ffff0000"},
        {"#12345", "color string has wrong length"},
        {"", "color string has wrong length"},
        {"#", "color string has wrong length"},
        {"##fff", "color string contains non-hexadecimal letters"},
        {"#ggg", "color string contains non-hexadecimal letters"},
        {"#12345g", "color string contains non-hexadecimal letters"},
    };
    for (const Case& c : cases) {
        auto parsed = parse_hex_color(c.text);
        // Success and failure share one column: a parsed colour is printed back as hex, a failure
        // gives its message.
        EXPECT_EQ(parsed ? color_to_hex(*parsed) : std::string(parsed.error()), c.result) << c.text;
    }
    EXPECT_EQ(color_to_hex(Color::rgb(0.5f, 0.5f, 0.5f)), "#808080");
    // The alpha byte 0x80 is 128, so the stored float is 128 / 255 and not 0.5.
    EXPECT_EQ(parse_hex_color("#ffffff80")->c[3], 128 / 255.0f);
}

// Converting a NaN to an integer is undefined: every integer form takes it as 0.
TEST(ColorNan, IntegerFormsTakeNanAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // After conversion the channels are 0 for NaN, 255 for plus infinity, 0 for minus infinity and
    // 0 for the NaN alpha.
    Color rgb = Color::rgb(nan, inf, -inf, nan);
    EXPECT_EQ(color_to_hex(rgb), "#00ff0000");
    EXPECT_EQ(color_to_vec4_u8(rgb), 0x0000ff00u);
    // NaN never equals itself as a float; this holds because RGB equality compares the bytes.
    EXPECT_TRUE(color_eq(rgb, Color::rgb(0, 1, 0, 0)));
    EXPECT_EQ(unit_to_byte_even(nan), 0);
    // The value has to be clamped before the cast, since 1e30 does not fit an integer either.
    EXPECT_EQ(unit_to_byte_away(1e30f), 255);
    // The CMYK transform reads bytes, so NaN ink is no ink.
    Color from_nan = color_to_space(Color::of(V::Cmyk, nan, nan, nan, nan), ColorSpace::Srgb);
    Color from_zero = color_to_space(Color::of(V::Cmyk, 0, 0, 0, 0), ColorSpace::Srgb);
    EXPECT_TRUE(from_nan.same_bits(from_zero));
    // No result is compared. The point is to run each path with NaN input, including those that
    // reduce a hue or go through bytes.
    for (ColorSpace space : all_spaces)
        (void)color_to_space(Color::of(V::Oklch, nan, nan, nan, nan), space);  // nothing undefined on the way
}

} // namespace

namespace tessary::visualize::detail {
// The extern matters: a const object at namespace scope has internal linkage without it, and these
// names must refer to the profile data defined elsewhere.
extern const unsigned char cmyk_profile_bytes[];
extern const std::size_t cmyk_profile_size;
} // namespace tessary::visualize::detail

namespace {

// The generated profile is what it says it is, and transforms on its own.
TEST(CmykProfile, OpensAsACompactCmykInputProfile)
{
    using namespace tessary::visualize::detail;
    // A null handle means the bytes did not parse, and the assertion that follows stops the test
    // before the handle is used.
    cmsHPROFILE profile = cmsOpenProfileFromMem(cmyk_profile_bytes, static_cast<cmsUInt32Number>(cmyk_profile_size));
    ASSERT_NE(profile, nullptr);
    // An input profile maps device colours to the connection space, here CMYK to Lab, which is the
    // direction the conversion to sRGB needs.
    EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigInputClass);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigCmykData);
    EXPECT_EQ(cmsGetPCS(profile), cmsSigLabData);
    EXPECT_NEAR(cmsGetProfileVersion(profile), 2.1, 1e-6);
    EXPECT_TRUE(cmsIsTag(profile, cmsSigAToB0Tag));
    // Guards the size of the data built into the library.
    EXPECT_LT(cmyk_profile_size, 9000u);

    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // In the 8-bit CMYK format 0 is no ink and 255 is full ink, so the rows below are bare paper,
    // cyan alone and key alone.
    cmsHTRANSFORM t = cmsCreateTransform(profile, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(t, nullptr);
    const cmsUInt8Number inks[][4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 255}};
    cmsUInt8Number rgb[3][3];
    // The count is in pixels, not bytes: three pixels read twelve ink bytes and write nine RGB
    // bytes.
    cmsDoTransform(t, inks, rgb, 3);
    EXPECT_GT(rgb[0][0], 240);  // paper white
    EXPECT_LT(rgb[1][0], rgb[1][2]);  // cyan ink: more blue than red
    EXPECT_LT(rgb[2][1], 30);  // full key: near black
    // The test owns the transform and both profiles, so each one is released here.
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(profile);
}

} // namespace
