// html_to_text.hpp - stored HTML as plain text with paragraph breaks.
//
// The Markdown book writer, the DOCX and the RTF writers take the text of sections
// stored as HTML from here. The ends of paragraphs, headings and quotations leave an
// empty line, list items and line breaks a line feed, an image its Markdown line
// ("![image](source)" between empty lines); all other tags are dropped, entities in the
// text decoded once, lines trimmed and runs of empty lines shrunk to one. Never fails.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::html {

[[nodiscard]] std::string html_to_text(std::string_view html);

// The source of an image as a Markdown link gives it: the editor's asset address as the
// file's path, its escapes decoded; any other source (a data URL) as it is.
[[nodiscard]] std::string image_link_source(std::string_view src);

} // namespace folvane::utils::html
