// backup_folders.hpp - showing, checking and opening the places where backups go.
//
// get_default_backup_path names the default backup folder ("backups" in the data
// folder) without creating it; validate_backup_path answers true for a folder that
// exists and can be written to, and otherwise fails with the reason; get_readable_path
// writes the home folder at the start of a path as "~"; open_backup_folder opens the
// chosen backup folder, or the book's folder in the default one, in the file manager.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::backup {

// `path` with a leading `home` (compared byte for byte) replaced by "~", once.
[[nodiscard]] std::string readable_path(std::string_view path, std::string_view home);

// get_default_backup_path, validate_backup_path, get_readable_path, open_backup_folder.
[[nodiscard]] std::span<const lib::CommandSpec> folder_commands();

} // namespace folvane::commands::backup
