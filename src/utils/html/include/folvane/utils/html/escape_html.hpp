// escape_html.hpp - text made safe to place in HTML.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::html {

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;". Quotation marks stay: for text between
// tags only, never for an attribute.
[[nodiscard]] std::string escape_html(std::string_view text);

// As escape_html, and '"' -> "&quot;": for a value between double quotation marks.
// The single quotation mark stays, so the value must not be quoted with it.
[[nodiscard]] std::string escape_html_attr(std::string_view text);

} // namespace folvane::utils::html
