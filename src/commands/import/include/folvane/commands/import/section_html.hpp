// section_html.hpp - the text of an imported section as the HTML it is stored in.
//
// Line based: every non-blank line is one paragraph, one list item or one piece of a
// block quote; the marks bold, italic and code are found by three fixed patterns. The
// HTML is one run of elements without line feeds, such as "<p>a</p><ul><li>b</li></ul>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace folvane::commands::import {

[[nodiscard]] std::string section_body_to_html(std::string_view body);

// One line, HTML-escaped, with "**bold**", "__bold__", "*italic*", "_italic_" and
// "`code`" turned into elements.
[[nodiscard]] std::string markdown_inline_to_html(std::string_view line);

// The runs of characters that are not Unicode white space.
[[nodiscard]] std::uint64_t count_words(std::string_view text);

} // namespace folvane::commands::import
