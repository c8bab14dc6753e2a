// document_source.hpp - the main source of a one-section PDF around its body markup.
#pragma once

#include "folvane/records/layout_settings.hpp"

#include <string>
#include <string_view>

namespace folvane::utils::tessary_converter {

// The page set-up (trim size, margins with the gutter inside, running heads: the book
// title on even pages and the section title on odd ones, page numbers in the footer),
// the body font, a title block with the section and book titles (or none when the
// section title is blank), then the body. Of the settings only the page size, margins,
// gutter, fonts and font size are used.
[[nodiscard]] std::string document_main_source(std::string_view body, std::string_view section_title,
                                               std::string_view book_title, const records::LayoutSettings& settings);

} // namespace folvane::utils::tessary_converter
