// permanent_deletion.hpp - deleting books and trashed nodes for good.
//
// A book goes with every row it owns (section contents, chat sessions and their
// messages, nodes, backup log, lore items, writing sessions through their cascade) in
// one transaction, and after the commit its folders "backups"/<id> and "books"/<id> in
// the data folder. Its assets folder and backups in a chosen folder stay.
//
// A trashed node goes with the trashed nodes below it, children before parents, each
// with its content row. A live node below it (restored on its own, or moved there) is
// never deleted: it is hung under the nearest ancestor that stays, keeping its position.
#pragma once

#include "folvane/lib/command.hpp"
#include "platform/shell/shell.hpp"
#include "platform/sql/connection.hpp"
#include "platform/sql/pool.hpp"

#include <expected>
#include <span>
#include <string>
#include <vector>

namespace folvane::commands::trash {

// Every row of the book, on `db` (the caller holds the transaction).
[[nodiscard]] platform::sql::Result<void> delete_book_rows(platform::sql::Connection& db, const std::string& book_id);

// Removes "backups"/<id> and "books"/<id> under the data folder; a missing or stubborn
// folder, an unknown data folder or an id that is no plain folder name is passed over.
void remove_book_folders(const platform::shell::AppHandle& app, const std::string& book_id);

// The rows in one transaction, then the folders; the SQL layer's text on failure, and
// then nothing is deleted.
[[nodiscard]] std::expected<void, std::string> delete_book_permanently(const platform::shell::AppHandle& app,
                                                                       const platform::sql::Pool& pool,
                                                                       const std::string& book_id);

// Deletes the trashed node `id` and its trashed descendants on `db`, appending each
// deleted id to `deleted` (children before parents, `id` last); live descendants are
// re-hung as above. An id that names no node deletes nothing.
[[nodiscard]] platform::sql::Result<void> purge_trashed_subtree(platform::sql::Connection& db, const std::string& id,
                                                                std::vector<std::string>& deleted);

// delete_book_permanent.
[[nodiscard]] std::span<const lib::CommandSpec> permanent_deletion_commands();

} // namespace folvane::commands::trash
