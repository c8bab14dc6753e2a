// css.hpp - the CSS text the HTML target writes: declaration lists and value texts.
//
// A declaration list grows by "name: value" entries joined by "; ", in the order pushed.
// Numbers are written in plain decimal notation (the shortest digits that read back as
// the same double, no exponent, no fraction on whole numbers); a number that is not finite
// is written as 0, so that no list ever holds text a browser would drop. Percentages are
// rounded to 2 places, colour coordinates and hues to 4.
#pragma once

#include "tessary/geometry/length.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/geometry/color.hpp"

#include <string>
#include <string_view>

namespace tessary::html {

class CssProperties {
public:
    // Appends one declaration.
    void push(std::string_view name, std::string_view value);
    // Appends one declaration whose value is the colour's CSS text.
    void push_color(std::string_view name, const visualize::Color& color);

    [[nodiscard]] bool empty() const noexcept { return m_text.empty(); }
    [[nodiscard]] const std::string& text() const noexcept { return m_text; }

private:
    std::string m_text;
};

// A number as CSS writes it: plain decimal, shortest round-trip digits; not finite gives 0.
[[nodiscard]] std::string css_number_text(double value);
// 0pt, 1.5em, 12pt, calc(12pt + 2em).
[[nodiscard]] std::string css_length_text(const layout::Length& length);
// 50%, 5pt, calc(25% + 5pt).
[[nodiscard]] std::string css_rel_length_text(const layout::Rel& rel);
// The ratio times 100 in single precision, rounded to 2 places: 33.33%.
[[nodiscard]] std::string css_percent_text(double ratio);
// Empty for an alpha within 2^-13 of 1, else " / 50%".
[[nodiscard]] std::string css_alpha_suffix(double alpha);
// The colour in its own space's CSS form: hex or rgb() for Luma, Rgb and Cmyk, oklab(),
// oklch(), color(srgb-linear ...) and hsl() for the others.
[[nodiscard]] std::string css_color_text(const visualize::Color& color);
// #rrggbb[aa] when every component is within 2^-13 of a byte, else rgb(r% g% b% / a%).
[[nodiscard]] std::string css_rgb_text(float red, float green, float blue, float alpha);

} // namespace tessary::html
