// export_full_book.hpp - export_full_book: a whole book as one PDF, EPUB or DOCX file,
// laid out by the book's own settings.
//
// The format is checked first ("pdf", "epub" or "docx", exactly); then the book, its
// settings and its live nodes are read, the target settled (the given file with its
// folder made, or "exports" in the data folder under the title's slug and today's
// date), and the book's writer writes the file through the shared writer (a PDF is
// typeset by Tessary inside the command's own task). Every failure is returned as a
// text for the user and added to "export_errors.log" under "export_full_book/<format
// as given>".
#pragma once

#include "folvane/lib/command.hpp"
#include "folvane/records/export_result.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string>

namespace folvane::commands::export_full_book {

struct FullBookRequest {
    std::string book_id;
    std::string format;
    std::optional<std::string> output_path;
};

[[nodiscard]] std::expected<records::ExportResult, std::string>
export_full_book_body(const platform::shell::AppHandle& app, const lib::AppState& state,
                      const FullBookRequest& request);

[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::export_full_book
