// db_commands.hpp - the database's place in the running program: its start and its reads.
#pragma once

#include "folvane/lib/command.hpp"

#include <span>

namespace folvane::commands::db {

// is_db_ready, get_books, get_book.
[[nodiscard]] std::span<const lib::CommandSpec> commands();

// Starts the database task in the background; the pool lands in AppState on success.
void start_database(const platform::shell::AppHandle& app);

// Readies the database task without starting it: the first wait_for_database runs its
// first attempt on the waiting thread (a later attempt runs on the runtime, as the
// started task's). For a program whose every command waits for the database anyway.
void prepare_database(const platform::shell::AppHandle& app);

// Readies the database task and runs its first attempt on this thread, now; should it
// fail, the later attempts run on the runtime, and the first wait_for_database waits for
// them. For a program whose every command waits for the database: the thread that sets
// the program up opens it, in the memory it has already touched, and its commands find
// it open.
void open_database(const platform::shell::AppHandle& app);

// Blocks until the database task has ended, ready or not. When no thread has taken the
// task's first attempt yet, it runs on this one.
void wait_for_database(const platform::shell::AppHandle& app);

} // namespace folvane::commands::db
