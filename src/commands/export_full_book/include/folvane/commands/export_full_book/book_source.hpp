// book_source.hpp - what the whole-book and chapter exports read and write alike.
//
// The book row with the columns the writers take (a column that is NULL or cannot be
// read as text is absent), the parent folder of a chosen file, and a DOCX model written
// as one file: the package is made whole in memory, then replaces the file through the
// shared writer, so a failed export leaves an existing file as it was.
#pragma once

#include "folvane/utils/picked_file.hpp"
#include "platform/docx/wml.hpp"
#include "platform/shell/shell.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sql {
class Pool;
}

namespace folvane::commands::export_full_book {

struct BookSource {
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> language;
    std::optional<std::string> settings_json;
    std::optional<std::string> cover_front_path;
    std::optional<std::string> cover_back_path;
    std::optional<std::string> blurb;
    std::optional<std::string> book_type;
};

// The row of `book_id`, whether or not the book is in the trash; none when there is no
// such book; a failed query gives `query_prefix` and the database's text.
[[nodiscard]] std::expected<std::optional<BookSource>, std::string>
read_book_source(const platform::sql::Pool& pool, const std::string& book_id, std::string_view query_prefix);

// Readies the file an export was told to write: refuses one of the program's own files
// (utils::export_target_refusal) before anything is made, then creates the parent folder
// of `path` with the folders above it (none for a bare file name); fails with the
// refusal, or "Cannot create output dir: " and the system's text.
[[nodiscard]] std::expected<void, std::string> prepare_output_path(const platform::shell::AppHandle& app,
                                                                 const platform::sql::Pool& pool,
                                                                 const std::filesystem::path& path);

// Writes `document` to `path`; fails with `pack_prefix` or `create_prefix` and the cause.
[[nodiscard]] std::expected<void, std::string> write_docx_file(const std::filesystem::path& path,
                                                               const platform::docx::wml::Document& document,
                                                               std::string_view create_prefix,
                                                               std::string_view pack_prefix);

// Where covers may be read from for this program.
[[nodiscard]] utils::ReadableFolders cover_folders(const platform::shell::AppHandle& app);

} // namespace folvane::commands::export_full_book
