// section_html.hpp - the text of an imported section as the HTML it is stored in.
//
// Line based: every non-blank line is one paragraph, one list item, one piece of a
// block quote or a scene break ("<hr>"); the marks bold, italic and code are found by
// three fixed patterns. The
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

// A trimmed line that stands for a scene break: three or more "*", "-" or "_" with only
// spaces between them ("* * *", "***", "---"), a lone "#" or "# # #", or "\u2042".
[[nodiscard]] bool is_scene_break_line(std::string_view trimmed);

// The words of a section's body, its scene-break lines left out.
[[nodiscard]] std::uint64_t count_body_words(std::string_view body);

} // namespace folvane::commands::import
