// writer.hpp - a wml::Document written as the bytes of a DOCX package.
//
// The package holds the content types, the package and document relationships, the
// document, its styles, settings and numbering, one part per header and footer and one
// per picture (a picture of a kind other than PNG, JPEG or GIF is left out); it
// is built in memory and zipped in one step, so a failure leaves nothing behind. Values
// out of range are made valid as wml.hpp says. An even-page header turns on different
// even and odd headers; a first-page header turns on the final section's first page.
#pragma once

#include "platform/docx/reader.hpp"
#include "platform/docx/wml.hpp"

#include <expected>
#include <string>

namespace platform::docx {

// The size range word processors accept, in half-points (1 to 1638 points).
inline constexpr std::int64_t min_font_size = 2;
inline constexpr std::int64_t max_font_size = 3276;
// Line spacing in 240ths of a line: a tenth of a line to 132 lines.
inline constexpr std::int64_t min_line = 24;
inline constexpr std::int64_t max_line = 31680;
// Page sides, in twips: a tenth of an inch to 22 inches.
inline constexpr std::int64_t min_page_side = 144;
inline constexpr std::int64_t max_page_side = 31680;

[[nodiscard]] std::expected<std::string, Error> write_package(const wml::Document& document);

} // namespace platform::docx
