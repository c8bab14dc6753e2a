// html_to_markdown.hpp - stored or edited HTML as Markdown.
//
// Used for the Markdown export of one section when the editor sends no Markdown of its
// own, and for the section files of a backup in a chosen folder. Headings, bold, italic,
// list items, quotations and images become their Markdown marks, the ends of blocks and
// line breaks become line feeds, other tags are dropped, and runs of empty lines shrink
// to one. Entities are decoded in text only, after the tags have been found, so an
// encoded "&lt;b&gt;" stays the text "<b>". A stored document tree (JSON) has no tags
// and comes through line by line trimmed. Never fails.
//
// An export is rendered: its text is escaped for Markdown (markdown_text.hpp), so the
// text "<b>" stays text there too, and an image keeps only a safe source. A backup is
// read back by the program: its text stays as it was written.
#pragma once

#include <string>
#include <string_view>

namespace folvane::utils::html {

enum class MarkdownText {
    Escaped,   // for a file that is rendered
    AsWritten, // for a file that the program reads back
};

// Empty or white space only gives the empty text.
[[nodiscard]] std::string html_to_markdown(std::string_view html, MarkdownText form = MarkdownText::Escaped);

} // namespace folvane::utils::html
