// export_folder.hpp - where an export goes when no file was chosen, and under what name.
//
// The default export folder is "exports" in the application data folder. A file made
// there is named after a title: its slug, "-", the local date as "%Y-%m-%d" and the
// extension ("chapter-one-2025-03-14.md"; a title without letters or digits gives
// "-2025-03-14.md").
#pragma once

#include "platform/shell/shell.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sql {
class Pool;
}

namespace folvane::utils {

// "<data folder>/exports", created with any missing folders above it. Fails with
// "Cannot resolve app data directory: " or "Cannot create exports directory: " and the
// cause.
[[nodiscard]] std::expected<std::filesystem::path, std::string> exports_dir(const platform::shell::AppHandle& app);

// The data folder and "exports", not yet created; the shell's text when the data folder
// is not known.
[[nodiscard]] std::expected<std::filesystem::path, std::string> exports_path(const platform::shell::AppHandle& app);

// Why an export must not write `path`: write_target_refusal with the program's data
// folder and, when `pool` is given, the backup folder that the settings name; then
// replaced_file_refusal (a folder's name, a name that is only an extension, something
// that is no regular file). Nothing when the file may be written.
[[nodiscard]] std::optional<std::string> export_target_refusal(const platform::shell::AppHandle& app,
                                                               const platform::sql::Pool* pool,
                                                               const std::filesystem::path& path);

// Today in the local time zone as "%Y-%m-%d".
[[nodiscard]] std::string local_date_today();

// The slug of `title`, "-" and `date`; without the extension.
[[nodiscard]] std::string export_file_name(std::string_view title, std::string_view date);

} // namespace folvane::utils
