// preset_exports.hpp - export_with_preset and export_chapter: a whole book, or one
// chapter with its sections, laid out by a built-in preset and the book's settings.
//
// export_with_preset writes "pdf", "epub", "docx" or "rtf" (and refuses other formats
// after reading the book and making the output folder); export_chapter also writes "md"
// and "html", and gives the chapter's title to the writers where the book's would stand.
// A PDF is typeset by Tessary as one job on the blocking pool while the command waits.
// Files go through the shared writer, so a failed export leaves an existing file as it
// was.
// Every failure is added to "export_errors.log" under "<command>/<format as given>".
#pragma once

#include <expected>
#include <optional>
#include <string>

namespace platform::shell {
class AppHandle;
}

namespace folvane::lib {
class AppState;
}

namespace folvane::commands::export_presets {

struct PresetExportRequest {
    std::string book_id;
    std::string output_path;
    std::string format;
    std::string preset_id;
    std::string typography;
};

// The written file's path, `output_path` as given.
[[nodiscard]] std::expected<std::string, std::string>
export_with_preset_body(const platform::shell::AppHandle& app, const lib::AppState& state,
                        const PresetExportRequest& request);

struct ChapterExportRequest {
    std::string chapter_id;
    std::string output_path;
    std::string format;
    std::optional<std::string> preset_id;  // none: "kdp-5.5x8.5"
    std::optional<std::string> typography; // none: "fiction"
};

[[nodiscard]] std::expected<void, std::string> export_chapter_body(const platform::shell::AppHandle& app,
                                                                   const lib::AppState& state,
                                                                   const ChapterExportRequest& request);

} // namespace folvane::commands::export_presets
