// color_steps.cpp - cylindrical colours through RGB, and RGB through Oklab.
//
// The Oklab matrices are the published ones, in 32-bit precision; the sRGB transfer
// function and the luminance row are those of IEC 61966-2-1 for D65.
#include "tessary/geometry/color_steps.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessary::visualize {

namespace {

constexpr float degrees_to_radians = 0.017453292f;
constexpr float radians_to_degrees = 57.29578f;

// The hue in sixths of a turn, in [0, 6), for any hue in degrees.
float hue_sector(float hue) { return (hue - 360.0f * std::floor(hue / 360.0f)) / 60.0f; }

// The hexcone step both cylindrical models share: chroma c spread over the sector of h,
// then m added to each channel.
Rgb hexcone(float sector, float c, float m)
{
    float x = c * (1.0f - std::abs(sector - 2.0f * std::floor(sector / 2.0f) - 1.0f));
    Rgb rgb;
    if (sector < 1)
        rgb = {c, x, 0};
    else if (sector < 2)
        rgb = {x, c, 0};
    else if (sector < 3)
        rgb = {0, c, x};
    else if (sector < 4)
        rgb = {0, x, c};
    else if (sector < 5)
        rgb = {x, 0, c};
    else  // [5, 6), and a sector that rounding pushed to 6
        rgb = {c, 0, x};
    return {rgb.red + m, rgb.green + m, rgb.blue + m};
}

} // namespace

float encode_srgb(float linear)
{
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

float decode_srgb(float encoded)
{
    return encoded <= 0.04045f ? encoded * 0.07739938f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

Oklaba linear_srgb_to_oklab(float r, float g, float b, float alpha)
{
    float l = std::cbrt(0.41222147f * r + 0.53633254f * g + 0.051445993f * b);
    float m = std::cbrt(0.21190350f * r + 0.68069955f * g + 0.10739696f * b);
    float s = std::cbrt(0.088302463f * r + 0.28171884f * g + 0.62997710f * b);
    return {0.21045426f * l + 0.79361778f * m - 0.0040720468f * s,
            1.9779985f * l - 2.4285922f * m + 0.45059371f * s,
            0.025904037f * l + 0.78277177f * m - 0.80867577f * s, alpha};
}

Rgb oklab_to_linear_srgb(float lightness, float a, float b)
{
    float l_ = lightness + 0.39633778f * a + 0.21580376f * b;
    float m_ = lightness - 0.105561346f * a - 0.06385417f * b;
    float s_ = lightness - 0.08948418f * a - 1.2914855f * b;
    float l = l_ * l_ * l_;
    float m = m_ * m_ * m_;
    float s = s_ * s_ * s_;
    return {4.0767417f * l - 3.3077116f * m + 0.23096994f * s, -1.268438f * l + 2.6097574f * m - 0.34131938f * s,
            -0.0041960864f * l - 0.7034186f * m + 1.7076147f * s};
}

Rgb oklch_to_srgb(float lightness, float chroma, float hue)
{
    float c = std::max(chroma, 0.0f);
    float h = hue * degrees_to_radians;
    Rgb linear = oklab_to_linear_srgb(lightness, c * std::cos(h), c * std::sin(h));
    return {encode_srgb(linear.red), encode_srgb(linear.green), encode_srgb(linear.blue)};
}

Rgb hsl_to_rgb(float hue, float saturation, float lightness)
{
    float c = (1.0f - std::abs(2.0f * lightness - 1.0f)) * saturation;
    return hexcone(hue_sector(hue), c, lightness - c / 2.0f);
}

Rgb hsv_to_srgb(Hsva hsva)
{
    float c = hsva.saturation * hsva.value;
    return hexcone(hue_sector(hsva.hue), c, hsva.value - c);
}

Oklaba hsv_to_oklab(Hsva hsva)
{
    Rgb rgb = hsv_to_srgb(hsva);
    return linear_srgb_to_oklab(decode_srgb(rgb.red), decode_srgb(rgb.green), decode_srgb(rgb.blue), hsva.alpha);
}

Oklcha hsv_to_oklch(Hsva hsva)
{
    Oklaba lab = hsv_to_oklab(hsva);
    // atan2 of the negated pair plus a half turn lies in [0, 2π]: the hue is never negative.
    float hue = (std::atan2(-lab.b, -lab.a) + std::numbers::pi_v<float>) * radians_to_degrees;
    return {lab.lightness, std::hypot(lab.a, lab.b), hue, lab.alpha};
}

Lumaa hsv_to_luma(Hsva hsva)
{
    Rgb rgb = hsv_to_srgb(hsva);
    float y = 0.2126729f * decode_srgb(rgb.red) + 0.7151522f * decode_srgb(rgb.green) +
              0.0721750f * decode_srgb(rgb.blue);
    return {encode_srgb(y), hsva.alpha};
}

} // namespace tessary::visualize
