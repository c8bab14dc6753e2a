// document_files.hpp - the HTML page and the Markdown file of one exported section.
//
// Both layouts are fixed byte for byte. The page: a standalone HTML5 document with a
// built-in reading style, the section title as its title and first heading, the book
// title under it, then the editor's HTML trimmed and sanitized (sanitize_html), and no
// line feed after "</html>". The Markdown file: a YAML front block (title, book, date),
// the section title escaped as a "# " heading, then the Markdown body trimmed and
// defused (defuse_markdown) and one final line feed.
#pragma once

#include <string>
#include <string_view>

namespace folvane::commands::export_document {

[[nodiscard]] std::string document_html_page(std::string_view section_title, std::string_view book_title,
                                             std::string_view html);

// `date` is the local date as "%Y-%m-%d".
[[nodiscard]] std::string document_markdown_file(std::string_view section_title, std::string_view book_title,
                                                 std::string_view date, std::string_view markdown);

} // namespace folvane::commands::export_document
