// color_steps.hpp - the conversion steps between colour spaces that go through red,
// green and blue: Oklch and HSL into RGB, and HSV into Oklab, Oklch and luma.
//
// All work on 32-bit floats with the components as colours store them: lightness,
// chroma, saturation and value as fractions, hues in degrees (any value; they wrap).
// RGB results are gamma-encoded sRGB and are not clamped.
#pragma once

namespace tessary::visualize {

struct Rgb {
    float red = 0;
    float green = 0;
    float blue = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

struct Hsva {
    float hue = 0;         // degrees
    float saturation = 0;  // 0 to 1
    float value = 0;       // 0 to 1
    float alpha = 1;
};

struct Oklaba {
    float lightness = 0;
    float a = 0;
    float b = 0;
    float alpha = 1;
};

struct Oklcha {
    float lightness = 0;
    float chroma = 0;
    float hue = 0;  // degrees, 0 to 360
    float alpha = 1;
};

// A grey: one component encoded with the sRGB transfer function (D65).
struct Lumaa {
    float luma = 0;
    float alpha = 1;
};

// The sRGB transfer function (IEC 61966-2-1): linear light to encoded, and back.
[[nodiscard]] float encode_srgb(float linear);
[[nodiscard]] float decode_srgb(float encoded);

// Oklab from linear-light sRGB and back, with the published matrices.
[[nodiscard]] Oklaba linear_srgb_to_oklab(float red, float green, float blue, float alpha);
[[nodiscard]] Rgb oklab_to_linear_srgb(float lightness, float a, float b);

// A negative chroma counts as 0.
[[nodiscard]] Rgb oklch_to_srgb(float lightness, float chroma, float hue);
[[nodiscard]] Rgb hsl_to_rgb(float hue, float saturation, float lightness);

// The hexcone: the hue reduced into [0, 360); the alpha component is not part of RGB.
[[nodiscard]] Rgb hsv_to_srgb(Hsva hsva);

// The alpha component passes unchanged.
[[nodiscard]] Oklaba hsv_to_oklab(Hsva hsva);
[[nodiscard]] Oklcha hsv_to_oklch(Hsva hsva);
[[nodiscard]] Lumaa hsv_to_luma(Hsva hsva);

} // namespace tessary::visualize
