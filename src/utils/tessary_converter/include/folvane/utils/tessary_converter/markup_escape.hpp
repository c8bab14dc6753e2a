// markup_escape.hpp - writer's text made safe for Tessary markup and its string literals.
//
// Text from a book (titles, paragraphs, custom scene breaks) must come out of the
// compiler as the same text: no character of it may open a construct, end one, or turn
// into a typographic shorthand. escape_markup puts a backslash before every character
// that would; escape_markup_string makes a text the content of a "..." literal.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// Text for markup context. A backslash goes before
// - \ @ # [ ] $ < > * _ ` ~ / wherever they stand ("/" also keeps "http://" from
//   becoming a link and "//" from opening a comment);
// - a "-" that would start a shorthand ("--", "-?", "-" before a digit) and a "." that
//   starts "...";
// - at the start of the text, after blanks, the line-start forms: "=", "-", "+" and the
//   "." after leading digits, since the text may be placed where a line or a content
//   block begins.
// Line feeds and the other line breaks become spaces, so text never ends a heading or
// a list item or starts a new line of its own. Quotation marks stay: they are set as
// the language's quotes.
[[nodiscard]] std::string escape_markup(std::string_view text);

// The content of a markup string literal: backslash and double quote are escaped, and
// line breaks are written as escapes, so a literal never spans lines.
[[nodiscard]] std::string escape_markup_string(std::string_view text);

// The markup string literal, quotes included, of a font family the writer chose. The
// system fonts the editor offers (Arial, Helvetica, Times New Roman, in any letter case)
// are not on every machine; the program ships faces made to their metrics, Liberation
// Sans and Liberation Serif, which stand in for them.
[[nodiscard]] std::string font_family_literal(std::string_view family);

} // namespace folvane::utils::tessary_converter
