// stylesheet.hpp - the one stylesheet of every EPUB package, "stylesheet.css".
//
// The base rules style what the EPUB writers produce: indented paragraphs, chapter
// headings that start a page and are never hyphenated, quotations, code, scene breaks,
// and the centred part, title and half-title pages. The book's writer appends the
// book's fonts; a font name that could end its quoted CSS string is left out.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::epub_parser {

[[nodiscard]] std::string_view base_stylesheet();

[[nodiscard]] std::string book_stylesheet(std::string_view body_font, std::string_view heading_font);

} // namespace folvane::utils::epub_parser
