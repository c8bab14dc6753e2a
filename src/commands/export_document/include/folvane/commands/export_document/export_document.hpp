// export_document.hpp - export_document: the section open in the editor, as one file.
//
// The front-end sends the section in the forms the chosen format needs (Markdown and
// HTML for "md", HTML for "html", the document tree for "pdf", "epub", "docx" and
// "rtf"), the titles, the target file (or none, for the default export folder) and the
// book, whose layout settings are read first. The file goes through the shared writer,
// so a failed export leaves an existing file as it was. Every failure is returned as a
// text for the user and added to "export_errors.log" under "export_document/<format as
// received>". A PDF is typeset by Tessary inside the command's task; a DOCX package is
// made whole in memory before the file is touched.
#pragma once

#include "folvane/lib/command.hpp"
#include "folvane/records/export_document_payload.hpp"
#include "folvane/records/export_result.hpp"

#include <expected>
#include <span>
#include <string>

namespace folvane::commands::export_document {

// The export itself, without the log line.
[[nodiscard]] std::expected<records::ExportResult, std::string>
export_document_body(const platform::shell::AppHandle& app, const lib::AppState& state,
                     const records::ExportDocumentPayload& payload);

// export_document.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::export_document
