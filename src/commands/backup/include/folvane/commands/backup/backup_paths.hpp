// backup_paths.hpp - where backups go, and which texts may become part of their paths.
//
// A book id names a folder of its own ("backups"/<book id>, "books"/<book id>) only
// when it is one plain folder name; any other id never reaches the file system, so an
// id such as "../x" cannot lead a write or a removal out of its folder.
#pragma once

#include "platform/shell/shell.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace folvane::commands::backup {

inline constexpr std::string_view write_probe_name = ".folvane-write-test";

// Not empty, not "." or "..", and without "/", "\", ":" or a NUL byte.
[[nodiscard]] bool is_plain_folder_name(std::string_view text);

// Without "/", "\", ":" or a NUL byte (a trigger joins a file name, not a folder).
[[nodiscard]] bool is_usable_trigger(std::string_view trigger);

// "The book id \"<id>\" cannot be used as a folder name"
[[nodiscard]] std::string book_id_refused(std::string_view book_id);

// The data folder followed by "backups"; "unknown path" when the data folder is not known.
[[nodiscard]] std::expected<std::filesystem::path, std::string>
default_backup_folder(const platform::shell::AppHandle& app);

// Where a chosen backup folder may lie: an absolute path that, resolved, is not the
// root folder and lies in none of the system's folders (/etc, /usr, /bin, /sbin, /lib*,
// /proc, /sys, /dev, /boot, /run, /var), unless it lies below the home folder or on
// removable media (/run/media), and that is neither the data folder `data_dir` itself
// nor in one of the folders the program keeps there (but its own "backups" folder).
// The refusal names the path.
[[nodiscard]] std::expected<void, std::string> check_backup_folder_place(std::string_view folder,
                                                                       const std::filesystem::path& data_dir);

// What the setting "backup_folder" may hold: the empty text (the default folder), or
// a folder in an allowed place that exists or can be made (its nearest existing
// ancestor is a folder).
[[nodiscard]] std::expected<void, std::string> check_backup_folder_setting(std::string_view value,
                                                                         const std::filesystem::path& data_dir);

// Writes "test" to the probe file in `folder`, made anew, and removes it again (a failed
// removal is ignored); nothing on success, the system's error text when the write
// failed. Something other than a regular file under the probe's name is left alone and
// refused by name.
[[nodiscard]] std::expected<void, std::string> probe_writable(const std::filesystem::path& folder);

} // namespace folvane::commands::backup
