// backup_writer.hpp - writing a backup of a whole book, and the roads that lead to it.
//
// write_backup reads the book, its nodes (trashed ones included) and its section texts
// in one statement, in reading order, and writes them as they come (memory is bounded
// by the longest section): either one Markdown file into "backups"/<book id>/<day> of the data folder
// (the default backup folder) or a folder tree into the folder named by the setting
// "backup_folder" when that one exists, is a folder and can be written to. It records
// the backup in backup_log, keeps at most 30 backups of the book that are not manual
// (removing the oldest with their files), commits the file when the data folder is a
// git work tree, and emits "backup-complete" with the book id, path and time.
//
// A backup never replaces an earlier one: a file name already taken in the same minute
// gets the seconds, then a number ("-14-05-09-auto-2.md").
//
// Roads: create_backup (the page's trigger text), auto_backup_task ("auto", every tenth
// save, in the background) and the shutdown handling ("shutdown").
#pragma once

#include "folvane/commands/backup/backup_paths.hpp"
#include "folvane/lib/command.hpp"
#include "platform/shell/shell.hpp"
#include "platform/sql/pool.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::backup {

inline constexpr std::int64_t kept_automatic_backups = 30;
inline constexpr std::string_view backup_complete_event = "backup-complete";

// The backup's path (the file, or the tree's book-title folder), or the first failure's
// text: the SQL layer's, the file system's, or a refusal of a book id or trigger that
// cannot be part of a file path.
[[nodiscard]] std::expected<std::string, std::string> write_backup(const platform::shell::AppHandle& app,
                                                                   const platform::sql::Pool& pool,
                                                                   const std::string& book_id,
                                                                   std::string_view trigger);

// Asks the backup lane (backup_lane.hpp) for write_backup with the trigger "auto" and
// returns at once; its outcome is dropped.
void auto_backup_task(const platform::shell::AppHandle& app, std::shared_ptr<platform::sql::Pool> pool,
                      std::string book_id);

// For the shutdown handling: write_backup with its outcome dropped; nothing while the
// database is not ready.
void write_backup_dropping_outcome(const platform::shell::AppHandle& app,
                                   const std::shared_ptr<platform::sql::Pool>& pool, const std::string& book_id,
                                   std::string_view trigger);

// create_backup.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

} // namespace folvane::commands::backup
