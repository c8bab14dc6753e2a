// css.cpp - CSS declaration lists and the texts of lengths, ratios and colours.
#include "tessary/html/css.hpp"

#include "tessary/utils/round.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tessary::html {

namespace {

// Within this distance a component counts as exact (a byte, or an opaque alpha).
constexpr double css_exact_epsilon = 1.0 / 8192.0;

// Rounding comes first and the shortest digits second, so no padding zeros appear: 33.3333 at 2
// places gives 33.33, and 50 stays 50.
std::string css_rounded_text(double value, std::int16_t places)
{
    return css_number_text(utils::round_with_precision(value, places));
}

// Any hue into (-180, 180], computed in single precision.
float css_hue_normalised(float hue)
{
    // The ceil counts the full turns to take off. For 270 it is ceil(0.25) = 1, giving -90; for
    // 180 it is ceil(0) = 0, leaving 180; for -180 it is ceil(-1) = -1, giving 180, so the lower
    // end is excluded.
    return hue - 360.0F * std::ceil((hue + 180.0F) / 360.0F - 1.0F);
}

std::string css_hue_text(float hue) { return css_rounded_text(css_hue_normalised(hue), 4); }

} // namespace

std::string css_number_text(double value)
{
    // Comparing with 0.0 also catches negative zero, which to_chars would write as "-0".
    if (!std::isfinite(value) || value == 0.0)
        return "0";
    std::array<char, 400> buf{};  // fixed notation of the largest double: 309 digits and a sign
    // Tiny values need the most room: 5e-324 takes "0." and 324 decimals, which still fits, so the
    // error code is not examined. to_chars writes no terminating null, hence the string is built
    // from the end pointer.
    const auto written = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    return std::string(buf.data(), written.ptr);
}

// The separator goes before each entry but the first, so the list never ends in "; ". A repeated
// name is appended again, not replaced, and both texts go in exactly as given.
void CssProperties::push(std::string_view name, std::string_view value)
{
    if (!m_text.empty())
        m_text += "; ";
    m_text += name;
    m_text += ": ";
    m_text += value;
}

void CssProperties::push_color(std::string_view name, const visualize::Color& color)
{
    push(name, css_color_text(color));
}

std::string css_length_text(const layout::Length& length)
{
    // Each part is made finite separately, so an infinite pt part beside 2em still yields "2em".
    const double abs = std::isfinite(length.abs.to_pt()) ? length.abs.to_pt() : 0.0;
    const double em = std::isfinite(length.em.get()) ? length.em.get() : 0.0;
    // Requiring a nonzero em here lets a length with both parts zero fall through to the next test
    // and become "0pt".
    if (abs == 0.0 && em != 0.0)
        return css_number_text(em) + "em";
    if (em == 0.0)
        return css_number_text(abs) + "pt";
    return "calc(" + css_number_text(abs) + "pt + " + css_number_text(em) + "em)";
}

std::string css_rel_length_text(const layout::Rel& rel)
{
    const double ratio = std::isfinite(rel.rel.value) ? rel.rel.value : 0.0;
    if (ratio == 0.0)
        return css_length_text(rel.abs);
    // A part that is not finite counts as zero, just as css_length_text treats it; otherwise such
    // a length would give "calc(25% + 0pt)" instead of "25%".
    const bool no_length = !(std::isfinite(rel.abs.abs.to_raw()) && rel.abs.abs.to_raw() != 0.0) &&
                           !(std::isfinite(rel.abs.em.get()) && rel.abs.em.get() != 0.0);
    if (no_length)
        return css_percent_text(ratio);
    return "calc(" + css_percent_text(ratio) + " + " + css_length_text(rel.abs) + ")";
}

std::string css_percent_text(double ratio)
{
    const float percent = static_cast<float>(ratio) * 100.0F;
    return css_rounded_text(percent, 2) + "%";
}

std::string css_alpha_suffix(double alpha)
{
    // An alpha of 0.9999 is 0.0001 away from 1, less than 1/8192 (about 0.00012), and is left out
    // as opaque.
    if (std::abs(alpha - 1.0) < css_exact_epsilon)
        return "";
    return " / " + css_percent_text(alpha);
}

std::string css_rgb_text(float red, float green, float blue, float alpha)
{
    const std::array<float, 4> parts{red, green, blue, alpha};
    std::array<std::uint8_t, 4> bytes{};
    bool exact = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const float x = std::isfinite(parts[i]) ? parts[i] : 0.0F;
        // The clamp keeps the value in byte range before the cast, since converting an
        // out-of-range float to an integer is undefined.
        bytes[i] = static_cast<std::uint8_t>(std::nearbyint(std::clamp(x * 255.0F, 0.0F, 255.0F)));
        // The unclamped component is compared, so 1.2 becomes byte 255 but misses by 0.2 and
        // forces the percent form. 0.2 is byte 51 and exact; 0.5 lands on 128, about 0.002 off,
        // and is not.
        exact = exact && std::abs(static_cast<double>(x) - bytes[i] / 255.0) < css_exact_epsilon;
    }
    if (!exact)
        return "rgb(" + css_percent_text(parts[0]) + " " + css_percent_text(parts[1]) + " " +
               css_percent_text(parts[2]) + css_alpha_suffix(parts[3]) + ")";
    // Room for "#", eight hex digits and the null that snprintf writes.
    std::array<char, 10> hex{};
    // All components are exact at this point, so byte 255 means an alpha within the same tolerance
    // that css_alpha_suffix treats as opaque, and both forms omit it alike.
    const int n = bytes[3] == 255
                      ? std::snprintf(hex.data(), hex.size(), "#%02x%02x%02x", bytes[0], bytes[1], bytes[2])
                      : std::snprintf(hex.data(), hex.size(), "#%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2],
                                      bytes[3]);
    return std::string(hex.data(), static_cast<std::size_t>(n));
}

std::string css_color_text(const visualize::Color& color)
{
    using visualize::ColorVariant;
    const auto& c = color.c;
    switch (color.variant) {
    case ColorVariant::Oklab:
        return "oklab(" + css_percent_text(c[0]) + " " + css_rounded_text(c[1], 4) + " " + css_rounded_text(c[2], 4) +
               css_alpha_suffix(c[3]) + ")";
    case ColorVariant::Oklch:
        return "oklch(" + css_percent_text(c[0]) + " " + css_rounded_text(c[1], 4) + " " + css_hue_text(c[2]) + "deg" +
               css_alpha_suffix(c[3]) + ")";
    case ColorVariant::LinearRgb:
        return "color(srgb-linear " + css_percent_text(c[0]) + " " + css_percent_text(c[1]) + " " +
               css_percent_text(c[2]) + css_alpha_suffix(c[3]) + ")";
    case ColorVariant::Hsl:
    // CSS has no hsv() form, so Hsv colours are converted to HSL and share its output.
    case ColorVariant::Hsv: {
        const visualize::Color hsl = visualize::color_to_space(color, visualize::ColorSpace::Hsl);
        return "hsl(" + css_hue_text(hsl.c[0]) + "deg " + css_percent_text(hsl.c[1]) + " " +
               css_percent_text(hsl.c[2]) + css_alpha_suffix(hsl.c[3]) + ")";
    }
    case ColorVariant::Luma:
    case ColorVariant::Rgb:
    case ColorVariant::Cmyk: break;
    }
    // Luma, Rgb and Cmyk leave the switch and meet here as sRGB, where css_rgb_text picks hex or
    // percentages.
    const visualize::Color rgb = visualize::color_to_space(color, visualize::ColorSpace::Srgb);
    return css_rgb_text(rgb.c[0], rgb.c[1], rgb.c[2], rgb.c[3]);
}

} // namespace tessary::html
