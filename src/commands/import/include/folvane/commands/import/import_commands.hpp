// import_commands.hpp - books and section texts imported from Markdown, text and DOCX files.
//
//   preview_import {filePath}           -> ImportPreview: the tree a file would make
//   confirm_import {preview, title, author} -> ImportResult: the book made from a preview
//   import_section_content {filePath}   -> the text for the open section: Markdown and
//                                          text files as they are, DOCX files as HTML
//
// The previews and the section import only read the file; confirm_import writes the
// whole book in one transaction, so a failure leaves no part of it behind.
#pragma once

#include "folvane/lib/command.hpp"
#include "folvane/records/import_preview.hpp"
#include "folvane/records/import_result.hpp"

#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace platform::sql {
class Pool;
}

namespace folvane::commands::import {

// The body of preview_import: the file checked, read and cut into its tree.
[[nodiscard]] std::expected<records::ImportPreview, std::string> build_import_preview(const std::string& file_path);

// The body of import_section_content.
[[nodiscard]] std::expected<std::string, std::string> import_section_text(const std::filesystem::path& path);

// The body of confirm_import, once its arguments are read.
[[nodiscard]] std::expected<records::ImportResult, std::string> write_imported_book(const platform::sql::Pool& pool,
                                                                                    const records::ImportPreview& preview,
                                                                                    const std::string& title,
                                                                                    const std::string& author);

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::import
