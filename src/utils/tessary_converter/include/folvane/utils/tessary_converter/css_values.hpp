// css_values.hpp - CSS values of the editor's documents read into markup values.
//
// A value from a document is read completely or dropped; what these return is written
// by them, never copied from the input, so a document cannot put code into the markup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// A CSS size as a markup length, tested in this order on the trimmed text:
// "<n>rem" -> "<n>em"; "%" -> "1em"; "<n>px" -> n x 0.75 "pt" (16px -> 12pt);
// "vh", "vw" or a final "%" -> "1em"; "<n>em", "pt", "in", "cm", "mm" -> n with its unit;
// a bare number -> "<n>pt". The number may carry a sign, a fraction and an exponent;
// a plain decimal keeps its own digits, any other is written anew. Nothing otherwise.
[[nodiscard]] std::optional<std::string> css_length_to_markup(std::string_view css);

// A CSS line height as a factor of the font size: "150%" -> 1.5, "1.5rem" and "1.5em"
// -> 1.5, "1.5" -> 1.5. Pixel heights and anything unreadable give nothing.
[[nodiscard]] std::optional<double> parse_css_line_height(std::string_view css);

// A CSS colour as a markup colour, rgb("#rrggbb") or rgb("#rrggbbaa"): hexadecimal
// colours of 3, 4, 6 or 8 digits (the short forms written out, the digits kept),
// rgb() and rgba() with numbers or percentages, and the CSS colour names, in any
// letter case. Keywords such as "inherit" or "transparent" and anything unreadable
// give nothing.
[[nodiscard]] std::optional<std::string> css_color_to_markup(std::string_view css);

} // namespace folvane::utils::tessary_converter
