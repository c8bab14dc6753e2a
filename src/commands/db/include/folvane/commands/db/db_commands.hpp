// db_commands.hpp - the database's place in the running program: its start and its reads.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::db {

// is_db_ready, get_books, get_book.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

// Starts the database task in the background; the pool lands in AppState on success.
void start_database(const platform::shell::AppHandle& app);

// Blocks until the database task has ended, ready or not.
void wait_for_database(const platform::shell::AppHandle& app);

} // namespace folvane::commands::db
