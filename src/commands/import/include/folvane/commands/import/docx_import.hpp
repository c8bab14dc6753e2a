// docx_import.hpp - DOCX files as the importers read them: the outline of a book, the
// Markdown form of that outline, and the HTML of one section.
//
// The book outline takes its headings from the paragraph styles and outline levels,
// never from the text: a body paragraph that begins with "# " stays a paragraph. Line
// breaks and tabs keep the words on both sides apart: a break ends a line of the
// outline (and is "<br>" in HTML), a tab stays a tab.
#pragma once

#include "folvane/commands/import/text_sections.hpp"
#include "platform/docx/document.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace folvane::commands::import {

// The heading level of a paragraph, 1 to 6, or none.
[[nodiscard]] std::optional<unsigned> docx_heading_level(const platform::docx::Paragraph& paragraph);

// The plain text of a paragraph's children; breaks give a line feed, tabs a tab.
[[nodiscard]] std::string docx_run_text(const std::vector<platform::docx::Inline>& children);

// The document's headings and paragraphs cut into sections, as a Markdown text would be.
[[nodiscard]] SectionedText docx_sections(const platform::docx::Document& document);
// The same outline written as Markdown: heading lines and paragraphs, each followed by
// a blank line.
[[nodiscard]] std::string docx_markdown(const platform::docx::Document& document);
// The document as section HTML: paragraphs, headings, lists of bullets or numbers
// (with their kind of numbers, their levels and the number they start at), line breaks, and bold, italic and underline of the runs' own settings.
[[nodiscard]] std::string docx_html(const platform::docx::Document& document);

// The file read and parsed: "Failed to read DOCX: " or "Failed to parse DOCX: " and the
// cause when it cannot be.
[[nodiscard]] std::expected<platform::docx::Document, std::string> read_docx(const std::filesystem::path& path);

[[nodiscard]] std::expected<std::string, std::string> docx_to_markdown(const std::filesystem::path& path);
[[nodiscard]] std::expected<std::string, std::string> docx_to_html(const std::filesystem::path& path);

} // namespace folvane::commands::import
