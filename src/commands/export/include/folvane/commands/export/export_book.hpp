// export_book.hpp - export_book: a whole book as HTML or Markdown by the program's own
// writers, or as PDF, EPUB, DOCX or RTF through pandoc.
//
// The book, its outline and its chapter and section texts are read first; then the
// format is checked (exactly: "html", "md", "pdf", "epub", "docx", "rtf"), the target
// settled (the given file, or "exports" in the data folder under the title's slug and
// today's date) and the file written through the shared writer, so a failed export
// leaves an existing file as it was. pandoc gets its HTML input in a working file of
// its own, removed afterwards whatever happened. Every failure is returned as a text
// for the user and added to "export_errors.log" under "export_book/<format as given>".
#pragma once

#include "folvane/lib/command.hpp"
#include "folvane/records/export_result.hpp"
#include "folvane/records/export_rows.hpp"

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace platform::sql {
class Pool;
}

namespace folvane::commands::exports {

struct BookExportRequest {
    std::string book_id;
    std::string format;
    std::optional<std::string> output_path;
};

[[nodiscard]] std::expected<records::ExportResult, std::string>
export_book_body(const platform::shell::AppHandle& app, const lib::AppState& state, const BookExportRequest& request);

// The live nodes of a book with their live contents, in reading order; fails with
// `error_prefix` and the SQL layer's text.
[[nodiscard]] std::expected<std::vector<records::ExportNode>, std::string>
book_export_nodes(const platform::sql::Pool& pool, const std::string& book_id,
                  std::string_view error_prefix = "DB error fetching nodes: ");

} // namespace folvane::commands::exports
