// stylesheet.hpp - the one stylesheet of every EPUB package, "stylesheet.css".
//
// The base rules style what the EPUB writers produce: indented paragraphs, chapter
// headings that start a page and are never hyphenated, quotations, code, scene breaks,
// and the centred part, title and half-title pages. The book's writer appends the
// book's fonts and, with them, how its text is set: the size against the reader's own,
// the line height, the first-line indent, the space between paragraphs and hyphenation.
// A font name that could end its quoted CSS string is left out; a generic family
// ("serif") is named as the generic family it is.
#pragma once

#include "folvane/records/layout_settings.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace folvane::utils::epub_export {

// Lengths in em of the body's text, its size in em of the reading system's own.
struct EpubTypography {
    double font_size = 1.0;
    double line_height = 1.6;
    double first_line_indent = 1.5;
    double paragraph_spacing = 0.0;

    friend bool operator==(const EpubTypography&, const EpubTypography&) = default;
};

// The text of a layout as an e-book sets it: a print size of 12 points, or an e-book
// preset's 16 pixels, is the reader's own size; the indent and the paragraph spacing
// are taken in em of the body's size.
[[nodiscard]] EpubTypography epub_typography(const records::LayoutSettings& layout, bool sizes_in_pixels);

[[nodiscard]] std::string_view base_stylesheet();

[[nodiscard]] std::string book_stylesheet(std::string_view body_font, std::string_view heading_font,
                                          const std::optional<EpubTypography>& typography = std::nullopt);

} // namespace folvane::utils::epub_export
