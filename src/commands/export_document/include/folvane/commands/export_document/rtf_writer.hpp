// rtf_writer.hpp - the editor's document tree, a section or a whole book, as RTF text.
//
// The output is plain ASCII: every character outside it is a \u escape, those above
// U+FFFF as their two UTF-16 halves. Paragraphs are groups of their own ("{\pard ...
// \par}"), sizes are half-points, font 0 is the text face and font 1 the monospaced face
// of code, both in the font table. Lists keep their paragraphs and nesting: an item's
// first paragraph carries its marker, its others are indented to the same place, and a
// nested list is indented one step further. Walks stop descending at max_rtf_depth and
// write deeper blocks as paragraphs of their text.
#pragma once

#include "folvane/records/export_rows.hpp"
#include "folvane/records/layout_settings.hpp"

#include <nlohmann/json_fwd.hpp>

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::export_document {

using Json = nlohmann::ordered_json;

inline constexpr int max_rtf_depth = 48;

// One section; fails with "AST root must have a 'content' array".
[[nodiscard]] std::expected<std::string, std::string> export_rtf(const Json& document);

// A whole book or one chapter, nodes in print order: title, author, then the pages, in
// the book's font, size, line spacing and first-line indents (none after a heading or a
// scene break), its scene breaks as the book's ornament, the contents as a TOC field
// over the chapter titles.
[[nodiscard]] std::string export_book_rtf(std::span<const records::ExportNode> nodes, std::string_view book_title,
                                          std::string_view author, const records::LayoutSettings& layout);

void block_to_rtf(const Json& node, std::string& out);
void paragraph_to_rtf(const Json& node, std::string& out);
void list_to_rtf(const Json& list, bool ordered, std::string& out);
void inline_to_rtf(const Json& node, std::string& out);
[[nodiscard]] std::string_view rtf_alignment(const Json& node);
[[nodiscard]] std::string escape_rtf(std::string_view text);
[[nodiscard]] std::string rtf_plain_text(const Json& node);
void section_content_to_rtf(const std::optional<std::string>& content, std::string& out);

} // namespace folvane::commands::export_document
