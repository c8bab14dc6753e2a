// stylesheet.cpp - the base rules of every EPUB, and the book's fonts and typography
// appended to them.
// Values from the layout are kept within sane bounds and font names that could end
// their CSS string are left out, since stored settings may hold anything.
#include "folvane/utils/epub_export/stylesheet.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace folvane::utils::epub_export {

namespace {

constexpr std::string_view base = R"(
/* Folvane EPUB stylesheet */
body, p, h1, h2, h3, h4, h5, h6, blockquote, li, td, th, figcaption, caption {
  font-family: Georgia, "Times New Roman", serif;
}
body { font-size: 1em; line-height: 1.6; margin: 0; padding: 1em 2em; color: #1a1a1a; }
h1 {
  font-size: 1.8em; font-weight: bold; margin-top: 3em; margin-bottom: 1em; text-align: center;
  page-break-before: always; hyphens: none; -epub-hyphens: none; -webkit-hyphens: none;
  word-break: keep-all; overflow-wrap: normal;
}
h2, h3, h4, h5, h6 {
  font-weight: bold; margin-top: 1.5em; margin-bottom: 0.4em; color: #111;
  hyphens: none; -epub-hyphens: none; -webkit-hyphens: none; word-break: keep-all; overflow-wrap: normal;
}
h2 { font-size: 1.4em; }
h3 { font-size: 1.2em; }
p { margin: 0; text-indent: 1.5em; text-align: justify; }
p.first-para, h1 + p, h2 + p, h3 + p, h4 + p, h5 + p, h6 + p, blockquote + p, hr + p,
.scene-break + p { text-indent: 0; }
.halftitle p, .titlepage p, .copyright p, .dedication p, .epigraph p { text-indent: 0; }
blockquote {
  margin: 1em 2em; padding-left: 1em; border-left: 3px solid #aaa; font-style: italic; color: #555;
  text-indent: 0;
}
pre, code {
  font-family: "Courier New", Courier, monospace; font-size: 0.88em; background: #f4f4f4; color: #333;
  text-indent: 0;
}
pre { padding: 0.8em 1em; border-radius: 4px; overflow-x: auto; white-space: pre-wrap; }
code { padding: 0.1em 0.3em; border-radius: 2px; }
hr { border: none; margin: 2em 0; }
.scene-break { text-align: center; margin: 1.5em 0; font-size: 1.2em; text-indent: 0; }
.scene-break--line {
  display: block; border: none; border-top: 1px solid #666; width: 30%; margin: 1.5em auto; font-size: 0;
}
ul, ol { padding-left: 1.8em; }
li { margin: 0.3em 0; }
figure { margin: 0; padding: 0; }
img.cover { width: 100%; max-width: 100%; display: block; }
img { max-width: 100%; display: block; margin: 1em auto; }
.part-page {
  text-align: center; height: 100vh; box-sizing: border-box; display: flex; flex-direction: column;
  justify-content: center; align-items: center; page-break-before: always; break-before: page;
}
.part-page h1 { font-size: 2.4em; font-weight: bold; margin: 0; }
.halftitle, .titlepage {
  height: 100vh; box-sizing: border-box; display: flex; flex-direction: column; justify-content: center;
  align-items: center; text-align: center; page-break-before: always; break-before: page;
}
.halftitle h1 { font-size: 2.5em; font-weight: bold; margin: 0; }
.titlepage h1 { font-size: 3em; font-weight: bold; margin: 0; }
.titlepage p { font-size: 1.4em; margin-top: 2em; }
)";

// A family name that cannot end the quoted string it stands in, nor the stylesheet's
// rule; any other is written as the empty name.
std::string_view safe_family(std::string_view font)
{
    const bool safe = std::none_of(font.begin(), font.end(), [](char c) {
        return c == '\'' || c == '"' || c == '\\' || c == ';' || c == '{' || c == '}' || c == '<' || c == '>'
            || static_cast<unsigned char>(c) < 0x20;
    });
    return safe ? font : std::string_view();
}

bool generic_family(std::string_view font)
{
    constexpr std::string_view generic[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"};
    return std::find(std::begin(generic), std::end(generic), font) != std::end(generic);
}

// The font-family value of a family: a named one with the fallbacks after it.
std::string family_value(std::string_view font)
{
    if (generic_family(font))
        return std::string(font);
    const std::string_view fallback = font == "Georgia" ? "serif" : "Georgia, serif";
    return "'" + std::string(safe_family(font)) + "', " + std::string(fallback);
}

// A length or factor in CSS: at most four decimals, no trailing zeros.
std::string css_number(double value)
{
    if (!std::isfinite(value))
        value = 0;
    std::string text = fmt::format("{:.4f}", value);
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.'))
        text.pop_back();
    return text == "-0" ? "0" : text;
}

// Sizes, indents and spacing only in a sane range: a layout may hold anything.
double bounded(double value, double low, double high, double otherwise)
{
    return std::isfinite(value) && value >= low && value <= high ? value : otherwise;
}

} // namespace

EpubTypography epub_typography(const records::LayoutSettings& layout, bool sizes_in_pixels)
{
    constexpr double reader_points = 12.0; // 16px: the size a reading system sets its text in
    const double points = bounded(sizes_in_pixels ? layout.font_size * 0.75 : layout.font_size, 4, 72, reader_points);
    EpubTypography out;
    out.font_size = points / reader_points;
    out.line_height = bounded(layout.line_height, 0.8, 4, out.line_height);
    out.first_line_indent = bounded(layout.first_line_indent * 72 / points, 0, 10, 0);
    out.paragraph_spacing = bounded(layout.paragraph_spacing / points, 0, 10, 0);
    return out;
}

std::string_view base_stylesheet() { return base; }

std::string book_stylesheet(std::string_view body_font, std::string_view heading_font,
                            const std::optional<EpubTypography>& typography)
{
    std::string css(base);
    if (heading_font.empty() || heading_font == body_font) {
        css += "\nbody, p, h1, h2, h3, h4, h5, h6, blockquote, li, td, th, figcaption { font-family: "
            + family_value(body_font) + "; }";
    } else {
        css += "\nbody, p, blockquote, li, td, th, figcaption { font-family: " + family_value(body_font) + "; }";
        css += "\nh1, h2, h3, h4, h5, h6 { font-family: " + family_value(heading_font) + "; }";
    }
    if (!typography)
        return css;
    // The body's own rule and the paragraphs' follow the base ones and take their place;
    // a paragraph after a heading or a break keeps the base's flush start.
    css += "\nbody { font-size: " + css_number(typography->font_size) + "em; line-height: "
        + css_number(typography->line_height) + "; }";
    css += "\np { text-indent: " + css_number(typography->first_line_indent)
        + "em; hyphens: auto; -epub-hyphens: auto; -webkit-hyphens: auto; }";
    if (typography->paragraph_spacing > 0)
        css += "\np { margin-bottom: " + css_number(typography->paragraph_spacing) + "em; }";
    return css;
}

} // namespace folvane::utils::epub_export
