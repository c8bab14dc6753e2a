// color.cpp - conversions between the colour spaces, the vector forms, equality, hashing
// and the debug text of colours.
#include "tessary/geometry/color.hpp"

#include "tessary/geometry/color_steps.hpp"

#include <lcms2.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace tessary::visualize {

namespace detail {
// Read only by cmyk_transform(), which passes the array and its length to lcms2 once per process.
extern const unsigned char cmyk_profile_bytes[];
extern const std::size_t cmyk_profile_size;
} // namespace detail

namespace {

using V = ColorVariant;

float unit(float x) { return std::clamp(x, 0.0f, 1.0f); }  // NaN stays NaN (no clamp of NaN)
// The test is false for NaN, so NaN passes through unchanged, as it does in unit().
float nonnegative(float x) { return x < 0 ? 0.0f : x; }

// The bounded components of a converted colour, clamped.
Color clamped(Color c)
{
    // Only components with a fixed range are limited. The Oklab a and b axes and the hues stay as
    // computed, so a hue outside 0 to 360 survives, and chroma has a lower bound but no upper one.
    switch (c.variant) {
    case V::Luma: c.c[0] = unit(c.c[0]); c.c[1] = unit(c.c[1]); break;
    case V::Oklab: c.c[0] = unit(c.c[0]); c.c[3] = unit(c.c[3]); break;
    case V::Oklch: c.c[0] = unit(c.c[0]); c.c[1] = nonnegative(c.c[1]); c.c[3] = unit(c.c[3]); break;
    case V::Rgb:
    case V::LinearRgb:
        for (float& x : c.c)
            x = unit(x);
        break;
    // CMYK passes through untouched; to_cmyk() returns its results without calling clamped().
    case V::Cmyk: break;
    case V::Hsl:
    case V::Hsv: c.c[1] = unit(c.c[1]); c.c[2] = unit(c.c[2]); c.c[3] = unit(c.c[3]); break;
    }
    return c;
}

// --- CMYK through the embedded profile ---

struct CmykTransform {
    cmsHTRANSFORM transform = nullptr;
};

// Builds the CMYK to sRGB transform on the first call and returns the same object afterwards. The
// initialisation of a local static runs once even when several threads arrive together, and the
// transform is kept until the process ends.
const CmykTransform& cmyk_transform()
{
    static const CmykTransform built = [] {
        cmsHPROFILE cmyk = cmsOpenProfileFromMem(detail::cmyk_profile_bytes,
                                                 static_cast<cmsUInt32Number>(detail::cmyk_profile_size));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        CmykTransform t;
        // Eight-bit formats on both sides fix the buffer layout that cmyk_to_rgb() must use: four
        // ink bytes in, three channel bytes out. Changing a format here means changing those
        // arrays too.
        if (cmyk && srgb)
            t.transform = cmsCreateTransform(cmyk, TYPE_CMYK_8, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        // A finished lcms2 transform does not need its profiles any more, so both are closed here,
        // whether or not the transform was created.
        if (cmyk)
            cmsCloseProfile(cmyk);
        if (srgb)
            cmsCloseProfile(srgb);
        // One test covers three failures: either profile failing to open leaves the transform
        // null, as does a failed creation. Aborting here means that callers can use the handle
        // without checking it.
        if (!t.transform) {
            std::fputs("internal fault: the embedded CMYK profile does not open\n", stderr);
            std::abort();
        }
        return t;
    }();
    return built;
}

Color cmyk_to_rgb(const Color& c)
{
    cmsUInt8Number in[4];
    for (std::size_t i = 0; i < 4; ++i)
        in[i] = unit_to_byte_away(c.c[i]);
    // TYPE_CMYK_8 takes ink amounts as 0..255; lcms2 reads its 8-bit CMYK as percentages
    // only for the floating forms.
    cmsUInt8Number out[3];
    // The last argument is a pixel count, and the buffers hold exactly one pixel.
    cmsDoTransform(cmyk_transform().transform, in, out, 1);
    return Color::rgb(out[0] / 255.0f, out[1] / 255.0f, out[2] / 255.0f, 1);
}

// --- the hub ---

Color to_rgb(const Color& c)
{
    switch (c.variant) {
    case V::Rgb: return c;
    // Gray is already encoded with the sRGB transfer function, so it is copied into the three
    // channels without encoding it again.
    case V::Luma: return clamped(Color::rgb(c.c[0], c.c[0], c.c[0], c.c[1]));
    case V::LinearRgb:
        // The encoded channels are returned without clamped(), so a linear channel outside 0 to 1
        // is still outside after encoding.
        return Color::rgb(encode_srgb(c.c[0]), encode_srgb(c.c[1]), encode_srgb(c.c[2]), c.c[3]);
    case V::Oklab: {
        Rgb l = oklab_to_linear_srgb(c.c[0], c.c[1], c.c[2]);
        // Oklab can describe colours beyond the sRGB gamut, whose channels come out below 0 or
        // above 1; clamping cuts each channel separately.
        return clamped(Color::rgb(encode_srgb(l.red), encode_srgb(l.green), encode_srgb(l.blue), c.c[3]));
    }
    case V::Oklch: {
        Rgb rgb = oklch_to_srgb(c.c[0], c.c[1], c.c[2]);
        return clamped(Color::rgb(rgb.red, rgb.green, rgb.blue, c.c[3]));
    }
    case V::Cmyk: return cmyk_to_rgb(c);
    case V::Hsl: {
        Rgb rgb = hsl_to_rgb(c.c[0], c.c[1], c.c[2]);
        return clamped(Color::rgb(rgb.red, rgb.green, rgb.blue, c.c[3]));
    }
    case V::Hsv: {
        Rgb rgb = hsv_to_srgb({c.c[0], c.c[1], c.c[2], c.c[3]});
        return clamped(Color::rgb(rgb.red, rgb.green, rgb.blue, c.c[3]));
    }
    }
    return c;
}

// Linear channels, unclamped, for the conversions that continue from them.
Color to_linear_unclamped(const Color& c)
{
    switch (c.variant) {
    case V::LinearRgb: return c;
    case V::Luma: {
        float g = decode_srgb(c.c[0]);
        return Color::of(V::LinearRgb, g, g, g, c.c[1]);
    }
    case V::Oklab:
    case V::Oklch: {
        // Oklch first becomes Oklab, which clamps lightness and alpha. to_oklab() handles both of
        // these variants without coming back here, so the mutual calls end.
        Color lab = color_to_space(c, ColorSpace::Oklab);
        Rgb l = oklab_to_linear_srgb(lab.c[0], lab.c[1], lab.c[2]);
        return Color::of(V::LinearRgb, l.red, l.green, l.blue, lab.c[3]);
    }
    default: {
        // RGB, CMYK, HSL and HSV arrive here. to_rgb() returns an RGB colour as it is, so
        // to_oklab() can pass one in without a second conversion.
        Color rgb = to_rgb(c);
        return Color::of(V::LinearRgb, decode_srgb(rgb.c[0]), decode_srgb(rgb.c[1]), decode_srgb(rgb.c[2]), rgb.c[3]);
    }
    }
}

Color to_oklab(const Color& c)
{
    switch (c.variant) {
    case V::Oklab: return c;
    case V::Luma: {
        float y = decode_srgb(c.c[0]);
        // Linear gray is scaled to the XYZ coordinates of the D65 white point, where Y is the gray
        // itself. The cube roots of the three cone responses then give Oklab without going through
        // RGB channels.
        float x = 0.95047f * y, z = 1.08883f * y;
        float l = std::cbrt(0.8190224f * x + 0.36190626f * y - 0.12887378f * z);
        float m = std::cbrt(0.03298367f * x + 0.92928684f * y + 0.036144666f * z);
        float s = std::cbrt(0.0481772f * x + 0.26423952f * y + 0.63354784f * z);
        return clamped(Color::of(V::Oklab, 0.21045426f * l + 0.79361778f * m - 0.0040720468f * s,
                                 1.9779985f * l - 2.4285922f * m + 0.45059371f * s,
                                 0.025904037f * l + 0.78277177f * m - 0.80867577f * s, c.c[1]));
    }
    case V::Oklch: {
        float chroma = nonnegative(c.c[1]);
        // Polar to rectangular form, with the hue in radians. A chroma of 0.1 at 90 degrees gives
        // a close to 0 and b close to 0.1.
        float h = c.c[2] * (std::numbers::pi_v<float> / 180.0f);
        return clamped(Color::of(V::Oklab, c.c[0], chroma * std::cos(h), chroma * std::sin(h), c.c[3]));
    }
    default: {
        // Linear colours go to the matrices as they are. Every other variant that reaches this
        // point becomes sRGB first and is then decoded.
        Color lin = c.variant == V::LinearRgb ? c : to_linear_unclamped(to_rgb(c));
        Oklaba lab = linear_srgb_to_oklab(lin.c[0], lin.c[1], lin.c[2], lin.c[3]);
        return clamped(Color::of(V::Oklab, lab.lightness, lab.a, lab.b, lab.alpha));
    }
    }
}

Color to_oklch(const Color& c)
{
    if (c.variant == V::Oklch)
        return c;
    Color lab = to_oklab(c);
    // Negating both arguments and adding pi moves the result of atan2 from -pi..pi to 0..2 pi
    // without a branch. With a = 0 and b = 0.1, atan2 gives -pi/2, the sum is pi/2 and the hue is
    // 90 degrees.
    float hue = (std::atan2(-lab.c[2], -lab.c[1]) + std::numbers::pi_v<float>) * (180.0f / std::numbers::pi_v<float>);
    return clamped(Color::of(V::Oklch, lab.c[0], std::hypot(lab.c[1], lab.c[2]), hue, lab.c[3]));
}

Color to_luma(const Color& c)
{
    if (c.variant == V::Luma)
        return c;
    float y = 0;
    // Taken from the source colour before any conversion, so both branches below share it; a CMYK
    // colour gives 1.
    float alpha = c.alpha();
    if (c.variant == V::Oklab || c.variant == V::Oklch) {
        Color lab = to_oklab(c);
        // Oklab reaches luminance directly: these three sums undo the last matrix, their cubes
        // undo the cube roots, and one weighted sum gives Y, so no RGB channel is computed or
        // clamped on the way.
        float l_ = lab.c[0] + 0.39633778f * lab.c[1] + 0.21580376f * lab.c[2];
        float m_ = lab.c[0] - 0.105561346f * lab.c[1] - 0.06385417f * lab.c[2];
        float s_ = lab.c[0] - 0.08948418f * lab.c[1] - 1.2914855f * lab.c[2];
        y = -0.04057576f * l_ * l_ * l_ + 1.1122868f * m_ * m_ * m_ - 0.07171106f * s_ * s_ * s_;
    } else {
        Color lin = to_linear_unclamped(c);
        // The weights apply to linear light, so the channels must be decoded before this sum. They
        // add up to about 1, so white keeps a luminance of about 1.
        y = 0.2126729f * lin.c[0] + 0.7151522f * lin.c[1] + 0.072175f * lin.c[2];
    }
    return clamped(Color::luma(encode_srgb(y), alpha));
}

// Hue, max, min and spread of RGB channels (negative ones raised to 0).
struct HueParts {
    float hue = 0, max = 0, min = 0, spread = 0;
};

HueParts hue_parts(const Color& rgb)
{
    float r = nonnegative(rgb.c[0]), g = nonnegative(rgb.c[1]), b = nonnegative(rgb.c[2]);
    HueParts p;
    p.max = std::max({r, g, b});
    p.min = std::min({r, g, b});
    p.spread = p.max - p.min;
    // A gray has no hue; leaving here keeps hue 0 and avoids dividing by a zero spread.
    if (p.spread == 0)
        return p;
    // The largest channel, ties as the model settles them.
    int largest;
    // Red wins only when it is above green, so a tie of red and green goes to green: yellow (1, 1,
    // 0) gives 60 * (2 - 1) = 60. A tie of red and blue goes to red: magenta (1, 0, 1) gives -60,
    // the same angle as 300. Negative hues are left for the readers of the colour to wrap.
    if (r > g)
        largest = b > r ? 2 : 0;
    else
        largest = b > g ? 2 : 1;
    if (largest == 0)
        p.hue = 60.0f * ((g - b) / p.spread);
    else if (largest == 1)
        p.hue = 60.0f * (2.0f + (b - r) / p.spread);
    else
        p.hue = 60.0f * (4.0f + (r - g) / p.spread);
    return p;
}

// A saturation quotient that is 0 when its divisor is zero or subnormal.
float quotient(float num, float den)
{
    // Dividing by a subnormal number could overflow to infinity, so it is treated like a zero
    // divisor.
    return std::fpclassify(den) == FP_ZERO || std::fpclassify(den) == FP_SUBNORMAL ? 0.0f : num / den;
}

Color to_hsl(const Color& c)
{
    switch (c.variant) {
    case V::Hsl: return c;
    case V::Luma: return clamped(Color::of(V::Hsl, 0, 0, c.c[0], c.c[1]));
    case V::Hsv: {
        // The hue carries over and only the other two components change. Value 1 with saturation 1
        // gives lightness 0.5 and saturation 0.5 / 0.5 = 1; white gives lightness 1 and a zero
        // divisor, which quotient() turns into saturation 0.
        float v = c.c[2], l = v * (1.0f - c.c[1] / 2.0f);
        return clamped(Color::of(V::Hsl, c.c[0], quotient(v - l, std::min(l, 1.0f - l)), l, c.c[3]));
    }
    default: {
        Color rgb = to_rgb(c);
        HueParts p = hue_parts(rgb);
        float sum = p.max + p.min;
        // The divisor is the largest spread possible at this lightness: the sum in the darker
        // half, 2 minus the sum in the lighter one. For max 1 and min 0.5 the sum is 1.5, so
        // saturation is 0.5 / 0.5 = 1 at lightness 0.75.
        float s = p.spread == 0 ? 0.0f : sum > 1 ? quotient(p.spread, 2.0f - sum) : quotient(p.spread, sum);
        return clamped(Color::of(V::Hsl, p.hue, s, sum / 2.0f, rgb.c[3]));
    }
    }
}

Color to_hsv(const Color& c)
{
    switch (c.variant) {
    case V::Hsv: return c;
    case V::Luma: return clamped(Color::of(V::Hsv, 0, 0, c.c[0], c.c[1]));
    case V::Hsl: {
        float l = c.c[2], v = l + c.c[1] * std::min(l, 1.0f - l);
        // Black needs its own case: quotient(l, 0) is 0, so the formula would give 2, which clamps
        // to full saturation. For lightness 0.5 and saturation 1, value is 1 and saturation is 2 *
        // (1 - 0.5) = 1.
        return clamped(Color::of(V::Hsv, c.c[0], v == 0 ? 0.0f : 2.0f * (1.0f - quotient(l, v)), v, c.c[3]));
    }
    default: {
        Color rgb = to_rgb(c);
        HueParts p = hue_parts(rgb);
        return clamped(Color::of(V::Hsv, p.hue, p.spread == 0 ? 0.0f : quotient(p.spread, p.max), p.max, rgb.c[3]));
    }
    }
}

Color naive_cmyk(float r, float g, float b)
{
    // Black takes up what all three channels lack, and the other inks cover the rest in
    // proportion. (0.5, 0.25, 0) gives k = 0.5, then c = 0, m = 0.5 and y = 1. The profile plays
    // no part here, so converting to CMYK and back need not return the same colour.
    float k = 1.0f - std::max({r, g, b});
    // Pure black would divide by 1 - k = 0.
    if (k == 1.0f)
        return Color::of(V::Cmyk, 0, 0, 0, 1);
    return Color::of(V::Cmyk, (1 - r - k) / (1 - k), (1 - g - k) / (1 - k), (1 - b - k) / (1 - k), k);
}

Color to_cmyk(const Color& c)
{
    switch (c.variant) {
    case V::Cmyk: return c;
    case V::Luma: {
        // Gray is printed with a fixed mix of all four inks, scaled by darkness, where
        // naive_cmyk() would use black ink alone. Alpha is dropped, as CMYK has no place for it.
        float ink = 1.0f - c.c[0];
        return Color::of(V::Cmyk, 0.75f * ink, 0.68f * ink, 0.67f * ink, 0.90f * ink);
    }
    case V::Rgb: return naive_cmyk(c.c[0], c.c[1], c.c[2]);
    case V::LinearRgb: return naive_cmyk(encode_srgb(c.c[0]), encode_srgb(c.c[1]), encode_srgb(c.c[2]));
    default: {
        Color rgb = to_rgb(c);
        return naive_cmyk(unit(rgb.c[0]), unit(rgb.c[1]), unit(rgb.c[2]));
    }
    }
}

// Remainder towards a non-negative result, as the hue of the equality test.
float hue_mod(float h) { return h - 360.0f * std::floor(h / 360.0f); }

std::string float_text(float value)
{
    // The shortest digits that read back to the same float, without exponent or ".0".
    char buf[64];
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Decimals are added until the text reads back as the same float: 0.5 fails as "0" and
    // succeeds as "0.5", while 12 stops at once as "12". At 60 decimals a negative fraction takes
    // 63 characters and the terminator, exactly the size of the buffer.
    for (int digits = 0; digits <= 60; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value)
            return buf;
    }
    return buf;
}

std::string hue_debug(float hue)
{
    // The trip through radians and back is done in double and may change the last bits, which then
    // show in the printed digits.
    double degrees = static_cast<double>(hue_reduce(hue)) * (std::numbers::pi / 180.0) / (std::numbers::pi / 180.0);
    char buf[64];
    double magnitude = std::abs(degrees);
    // Tiny angles other than zero are printed with an exponent; zero takes the other branch.
    if (degrees != 0 && magnitude < 1e-4) {
        for (int digits = 0; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*e", digits, degrees);
            if (std::strtod(buf, nullptr) == degrees)
                break;
        }
    } else {
        // Starting at one decimal keeps a ".0" on whole degrees, unlike float_text().
        for (int digits = 1; digits <= 40; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*f", digits, degrees);
            if (std::strtod(buf, nullptr) == degrees)
                break;
        }
    }
    return std::string(buf) + "deg";
}

} // namespace

float Color::alpha() const noexcept
{
    switch (variant) {
    case V::Luma: return c[1];
    case V::Cmyk: return 1;
    default: return c[3];
    }
}

bool operator==(const Color& a, const Color& b) noexcept { return color_eq(a, b); }

bool Color::same_bits(const Color& other) const noexcept
{
    if (variant != other.variant)
        return false;
    // Comparing bits tells 0 from -0 and lets a NaN match an identical NaN, neither of which float
    // comparison does.
    for (std::size_t i = 0; i < 4; ++i)
        if (std::bit_cast<std::uint32_t>(c[i]) != std::bit_cast<std::uint32_t>(other.c[i]))
            return false;
    return true;
}

ColorSpace color_own_space(const Color& color) noexcept
{
    switch (color.variant) {
    case V::Luma: return ColorSpace::D65Gray;
    case V::Oklab: return ColorSpace::Oklab;
    case V::Oklch: return ColorSpace::Oklch;
    case V::Rgb: return ColorSpace::Srgb;
    case V::LinearRgb: return ColorSpace::LinearRgb;
    case V::Cmyk: return ColorSpace::Cmyk;
    case V::Hsl: return ColorSpace::Hsl;
    case V::Hsv: return ColorSpace::Hsv;
    }
    return ColorSpace::Srgb;
}

ColorVariant color_space_variant(ColorSpace space) noexcept
{
    switch (space) {
    case ColorSpace::Oklab: return V::Oklab;
    case ColorSpace::Oklch: return V::Oklch;
    case ColorSpace::Srgb: return V::Rgb;
    case ColorSpace::D65Gray: return V::Luma;
    case ColorSpace::LinearRgb: return V::LinearRgb;
    case ColorSpace::Hsl: return V::Hsl;
    case ColorSpace::Hsv: return V::Hsv;
    case ColorSpace::Cmyk: return V::Cmyk;
    }
    return V::Rgb;
}

std::string_view color_space_name(ColorSpace space) noexcept
{
    // Indexed by the enum value without a range check, so the names must stay in the order of
    // ColorSpace.
    constexpr std::string_view names[] = {"Oklab", "Oklch", "Srgb", "D65Gray", "LinearRgb", "Hsl", "Hsv", "Cmyk"};
    return names[static_cast<std::size_t>(space)];
}

std::string_view color_variant_name(ColorVariant variant) noexcept
{
    // In the order of ColorVariant, which differs from that of ColorSpace.
    constexpr std::string_view names[] = {"Luma", "Oklab", "Oklch", "Rgb", "LinearRgb", "Cmyk", "Hsl", "Hsv"};
    return names[static_cast<std::size_t>(variant)];
}

bool color_space_has_hue(ColorSpace space) noexcept
{
    return space == ColorSpace::Oklch || space == ColorSpace::Hsl || space == ColorSpace::Hsv;
}

Color color_to_space(const Color& color, ColorSpace space)
{
    switch (space) {
    case ColorSpace::Oklab: return to_oklab(color);
    case ColorSpace::Oklch: return to_oklch(color);
    case ColorSpace::Srgb: return to_rgb(color);
    case ColorSpace::D65Gray: return to_luma(color);
    case ColorSpace::LinearRgb:
        // The variant is tested before clamping, because clamped() would alter a linear colour
        // with channels outside 0 to 1 that must come back unchanged.
        return color.variant == V::LinearRgb ? color : clamped(to_linear_unclamped(color));
    case ColorSpace::Hsl: return to_hsl(color);
    case ColorSpace::Hsv: return to_hsv(color);
    case ColorSpace::Cmyk: return to_cmyk(color);
    }
    return color;
}

float hue_reduce(float hue) noexcept
{
    // For 270, (270 + 180) / 360 - 1 is 0.25, which rounds up to 1, so h is -90, and the last step
    // adds 360 to give 270 again. Exactly 180 gives 0 turns and stays, while -180 moves to 180.
    float h = hue - 360.0f * std::ceil((hue + 180.0f) / 360.0f - 1.0f);
    float r = std::fmod(h, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

std::array<float, 4> color_to_vec4(const Color& color) noexcept
{
    const auto& c = color.c;
    switch (color.variant) {
    case V::Luma: return {c[0], c[0], c[0], c[1]};
    case V::Oklch: return {c[0], c[1], hue_reduce(c[2]), c[3]};
    case V::Hsl:
    case V::Hsv: return {hue_reduce(c[0]), c[1], c[2], c[3]};
    default: return c;
    }
}

std::uint8_t unit_to_byte_even(float value) noexcept
{
    // Converting NaN or an out-of-range float to an integer is undefined, so NaN leaves here and
    // the clamp comes before the cast.
    if (std::isnan(value))
        return 0;
    float scaled = std::clamp(value * 255.0f, 0.0f, 255.0f);
    return static_cast<std::uint8_t>(std::nearbyint(scaled));  // the default mode rounds halves to even
}

std::uint8_t unit_to_byte_away(float value) noexcept
{
    if (std::isnan(value))
        return 0;
    float scaled = std::clamp(value * 255.0f, 0.0f, 255.0f);
    // A scaled value of 2.5 becomes 3 here and 2 in unit_to_byte_even().
    return static_cast<std::uint8_t>(std::round(scaled));
}

std::uint32_t color_to_vec4_u8(const Color& color) noexcept
{
    auto v = color_to_vec4(color);
    std::uint32_t packed = 0;
    // Opaque red (1, 0, 0, 1) packs to 0xff0000ff: red in the lowest byte and alpha in the
    // highest.
    for (std::size_t i = 0; i < 4; ++i)
        packed |= std::uint32_t{unit_to_byte_away(v[i])} << (8 * i);
    return packed;
}

bool color_eq(const Color& a, const Color& b) noexcept
{
    // Colours of different variants are never equal, even when they look the same; convert one of
    // them first to compare appearance.
    if (a.variant != b.variant)
        return false;
    const auto& x = a.c;
    const auto& y = b.c;
    switch (a.variant) {
    // Equality at byte precision: 0.5 and 0.501 both become 128 and count as equal.
    case V::Rgb: return color_to_vec4_u8(a) == color_to_vec4_u8(b);
    case V::Luma: return unit_to_byte_away(x[0]) == unit_to_byte_away(y[0]);
    // Hues are compared after wrapping, so -60 equals 300; the other components must match
    // exactly.
    case V::Oklch: return x[0] == y[0] && x[1] == y[1] && hue_mod(x[2]) == hue_mod(y[2]) && x[3] == y[3];
    case V::Hsl:
    case V::Hsv: return hue_mod(x[0]) == hue_mod(y[0]) && x[1] == y[1] && x[2] == y[2] && x[3] == y[3];
    default: return x == y;
    }
}

void hash_color(const Color& color, platform::memo::SipHasher& hasher)
{
    // The tag goes first, so that equal numbers in different variants feed different input to the
    // hasher. Its value is the enum position, so reordering ColorVariant changes the hashes.
    hasher.write_u64(static_cast<std::uint64_t>(color.variant));
    for (float v : color_to_vec4(color))
        hasher.write_u64(std::bit_cast<std::uint32_t>(v));
}

std::string fmt_color_debug(const Color& color)
{
    const auto& c = color.c;
    std::string out(color_variant_name(color.variant));
    out += '(';
    // Adds one component and its separator; the last call closes the parenthesis, giving texts
    // such as "Luma(0.5, 1)".
    auto piece = [&](std::string text, bool last = false) {
        out += text;
        out += last ? ")" : ", ";
    };
    switch (color.variant) {
    case V::Luma: piece(float_text(c[0])); piece(float_text(c[1]), true); break;
    case V::Oklch:
        piece(float_text(c[0]));
        piece(float_text(c[1]));
        piece(hue_debug(c[2]));
        piece(float_text(c[3]), true);
        break;
    case V::Hsl:
    case V::Hsv:
        piece(hue_debug(c[0]));
        for (std::size_t i = 1; i < 4; ++i)
            piece(float_text(c[i]), i == 3);
        break;
    default:
        for (std::size_t i = 0; i < 4; ++i)
            piece(float_text(c[i]), i == 3);
        break;
    }
    return out;
}

std::string color_to_hex(const Color& color)
{
    Color rgb = color_to_space(color, ColorSpace::Srgb);
    std::uint8_t bytes[4];
    // A converted linear colour can still have channels outside 0 to 1, and the byte conversion
    // limits them.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = unit_to_byte_even(rgb.c[i]);
    // Room for "#", eight digits and the terminator.
    char buf[10];
    if (bytes[3] == 255)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", bytes[0], bytes[1], bytes[2]);
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
    return buf;
}

std::expected<Color, std::string_view> parse_hex_color(std::string_view text)
{
    // At most one "#" is removed; a second one fails the digit test below.
    if (text.starts_with('#'))
        text.remove_prefix(1);
    auto digit = [](char ch) -> int {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    };
    // Digits are checked before the length, so a text with both faults reports the letters. An
    // empty text passes this loop and fails on its length.
    for (char ch : text)
        if (digit(ch) < 0)
            return std::unexpected(std::string_view("color string contains non-hexadecimal letters"));
    std::size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return std::unexpected(std::string_view("color string has wrong length"));
    // Alpha starts at 255, so the forms with three and six digits are opaque.
    int bytes[4] = {0, 0, 0, 255};
    bool short_form = n <= 4;
    std::size_t count = short_form ? n : n / 2;
    // Multiplying by 17 repeats a digit: "8" becomes 136, the same as "88". The long form joins
    // two digits, so "80" becomes 128.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = short_form ? 17 * digit(text[i]) : 16 * digit(text[2 * i]) + digit(text[2 * i + 1]);
    return Color::rgb(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
}

} // namespace tessary::visualize
