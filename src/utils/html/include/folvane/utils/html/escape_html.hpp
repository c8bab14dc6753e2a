// escape_html.hpp - text made safe to place between HTML tags.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::html {

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;". Quotation marks stay: the exports write
// escaped text between tags only, never into an attribute.
[[nodiscard]] std::string escape_html(std::string_view text);

} // namespace folvane::utils::html
