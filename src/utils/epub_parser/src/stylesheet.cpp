/*
 * Builds the CSS text from one constant block of rules, handed out as a view or as a copy with
 * font rules added. A caller's font name passes through a filter before it is placed between
 * single quotes, so it cannot close them. The added rules go after the constant ones because CSS
 * lets the later of two equally specific rules win. Nothing is cached or shared but the constant
 * text, so calls are independent of each other.
 */
#include "folvane/utils/epub_parser/stylesheet.hpp"

#include <algorithm>

namespace folvane::utils::epub_parser {

namespace {

// Order matters here: the line form of the scene break has the same specificity as the plain one
// and overrides its margin and font size only by standing later. The unindented paragraphs after a
// heading win over the plain p rule by specificity instead. The raw string ends at the first
// closing parenthesis followed by a double quote, so no rule may contain that pair.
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
    // The cast keeps UTF-8 names usable: where char is signed, a byte such as 0xC3 is negative and
    // would count as a control character. Control characters are refused because a line feed
    // breaks off a quoted CSS string.
    const bool safe = std::none_of(font.begin(), font.end(), [](char c) {
        return c == '\'' || c == '"' || c == '\\' || c == ';' || c == '{' || c == '}' || c == '<' || c == '>'
            || static_cast<unsigned char>(c) < 0x20;
    });
    // One bad character drops the whole name instead of being cut out of it. The result is a view,
    // valid only as long as the caller's font name.
    return safe ? font : std::string_view();
}

} // namespace

std::string_view base_stylesheet() { return base; }

std::string book_stylesheet(std::string_view body_font, std::string_view heading_font)
{
    const std::string body(safe_family(body_font));
    const std::string heading(safe_family(heading_font));
    std::string css(base);
    // Compares the names as given, before filtering. Body "Lora" with heading "" or "Lora" gives
    // one shared rule, while "Lora" with "Inter" gives two.
    if (heading_font.empty() || heading_font == body_font) {
        // pre and code are left out so that they keep their monospace family. Georgia and serif
        // take over when the named font cannot be used.
        css += "\nbody, p, h1, h2, h3, h4, h5, h6, blockquote, li, td, th, figcaption { font-family: '" + body
            + "', Georgia, serif; }";
        return css;
    }
    css += "\nbody, p, blockquote, li, td, th, figcaption { font-family: '" + body + "', Georgia, serif; }";
    css += "\nh1, h2, h3, h4, h5, h6 { font-family: '" + heading + "', Georgia, serif; }";
    return css;
}

} // namespace folvane::utils::epub_parser
