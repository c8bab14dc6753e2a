// color.hpp - Color: the colour value, in one of eight colour spaces.
//
// A colour is a variant tag and four 32-bit floats, copied by value and never allocated.
// It keeps the space it was made in and is converted only when an operation asks for
// another space. sRGB is the hub: HSL, HSV and CMYK reach every other space through it;
// Oklab and Oklch go to and from linear sRGB; CMYK to sRGB runs through the embedded
// compact CMYK profile (built once, on first use).
//
// Every conversion of a float component to an integer (hex text, bytes, the CMYK
// transform's input, byte-based equality) takes NaN as 0 and clamps first.
#pragma once

#include "platform/memo/sip_hasher.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tessary::visualize {

// The variants in their fixed order (the hash tag).
enum class ColorVariant : std::uint8_t { Luma, Oklab, Oklch, Rgb, LinearRgb, Cmyk, Hsl, Hsv };

// The spaces in their fixed order.
enum class ColorSpace : std::uint8_t { Oklab, Oklch, Srgb, D65Gray, LinearRgb, Hsl, Hsv, Cmyk };

inline constexpr std::size_t color_space_count = 8;

struct Color {
    ColorVariant variant = ColorVariant::Luma;
    // Per variant: Luma (gray, alpha, 0, 0); Oklab (L, a, b, alpha); Oklch (L, chroma,
    // hue in degrees, alpha); Rgb and LinearRgb (r, g, b, alpha); Cmyk (c, m, y, k);
    // Hsl (hue, s, l, alpha); Hsv (hue, s, v, alpha).
    std::array<float, 4> c{};

    [[nodiscard]] static constexpr Color luma(float gray, float alpha = 1) { return {ColorVariant::Luma, {gray, alpha, 0, 0}}; }
    [[nodiscard]] static constexpr Color rgb(float r, float g, float b, float alpha = 1) { return {ColorVariant::Rgb, {r, g, b, alpha}}; }
    [[nodiscard]] static constexpr Color of(ColorVariant v, float a, float b, float c3, float d) { return {v, {a, b, c3, d}}; }

    // The alpha component; a CMYK colour is opaque.
    [[nodiscard]] float alpha() const noexcept;
    // Bit for bit the same (not colour equality).
    [[nodiscard]] bool same_bits(const Color& other) const noexcept;
    // Colour equality (color_eq).
    friend bool operator==(const Color& a, const Color& b) noexcept;
};

[[nodiscard]] ColorSpace color_own_space(const Color& color) noexcept;
[[nodiscard]] ColorVariant color_space_variant(ColorSpace space) noexcept;
[[nodiscard]] std::string_view color_space_name(ColorSpace space) noexcept;  // "Oklab", "Srgb", ...
[[nodiscard]] std::string_view color_variant_name(ColorVariant variant) noexcept;  // "Luma", "Rgb", ...
[[nodiscard]] bool color_space_has_hue(ColorSpace space) noexcept;

// Into the variant of `space`; a colour of that variant comes back unchanged.
[[nodiscard]] Color color_to_space(const Color& color, ColorSpace space);

// The hue h reduced into [0, 360): first into (-180, 180], then by the remainder.
[[nodiscard]] float hue_reduce(float hue) noexcept;

// The four values of the vector form (hues reduced; Luma gives gray three times).
[[nodiscard]] std::array<float, 4> color_to_vec4(const Color& color) noexcept;
// The vector form in bytes (x 255, halves away from zero, NaN as 0, clamped), the first
// in the lowest byte.
[[nodiscard]] std::uint32_t color_to_vec4_u8(const Color& color) noexcept;

// A unit value as a byte: times 255, NaN as 0, clamped into [0, 255] before the rounding.
[[nodiscard]] std::uint8_t unit_to_byte_even(float value) noexcept;  // halves to even (hex text)
[[nodiscard]] std::uint8_t unit_to_byte_away(float value) noexcept;  // halves away from zero (PDF bytes)

[[nodiscard]] bool color_eq(const Color& a, const Color& b) noexcept;
void hash_color(const Color& color, platform::memo::SipHasher& hasher);
[[nodiscard]] std::string fmt_color_debug(const Color& color);

// "#rrggbb", or "#rrggbbaa" when the alpha byte is not 255; lowercase.
[[nodiscard]] std::string color_to_hex(const Color& color);
// Three, four, six or eight hexadecimal digits after an optional "#"; the message on failure.
[[nodiscard]] std::expected<Color, std::string_view> parse_hex_color(std::string_view text);

} // namespace tessary::visualize
