// book_markdown.hpp - a whole book as one Markdown text.
//
// A YAML front block (title, author, the export date), the title as a "# " heading and
// the author in italics, the front matter under "## " headings, then the chapters and
// sections of the body and the back matter under "# " headings with their text, and
// part titles (or a "\pagebreak" for a part without one). Sections carry Markdown: their
// paragraphs, "*emphasis*" and "**strong**", code, headings one level below the chapter's,
// quotations, lists and scene breaks ("* * *"); links and images are left out. Never fails.
#pragma once

#include "folvane/commands/export/book_html.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::exports {

// `nodes` in reading order; `date` is the local date as "%Y-%m-%d". The book's
// language is not used.
[[nodiscard]] std::string export_markdown(std::span<const records::ExportNode> nodes, const BookText& book,
                                          std::string_view date);

// The Markdown of a section's stored content: a document tree through node_to_markdown,
// stored HTML read into a tree first, nothing for empty content.
[[nodiscard]] std::string section_content_to_markdown(std::optional<std::string_view> stored);

// The Markdown of a document tree's blocks, each followed by a blank line, trimmed.
[[nodiscard]] std::string node_to_markdown(const nlohmann::ordered_json& doc);

} // namespace folvane::commands::exports
