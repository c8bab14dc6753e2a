// db_commands.cpp - the database's start in the background and the commands that check
// it and read the books.

#include "folvane/commands/db/db_commands.hpp"

#include "folvane/commands/db/book_reads.hpp"
#include "folvane/commands/db/db_init_task.hpp"

#include <atomic>
#include <condition_variable>
#include <functional>

namespace folvane::commands::db {

namespace {

// Whether the start task has ended; registered by start_database, prepare_database or
// open_database.
struct DbStartStatus {
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    // The first attempt runs on whichever thread takes it first: the task's, or one that
    // waits for the database anyway, which then needs no other thread to run it for it.
    std::atomic<bool> taken = false;
    std::move_only_function<void()> first_attempt;
};

// The books whose password was given in this run, as the JSON list the reads bind.
std::string opened_books(const lib::CommandCall& call)
{
    return lib::Json(call.lockout().unlocked_books()).dump();
}

[[nodiscard]] lib::CommandResult is_db_ready_command(lib::CommandCall& call) { return is_db_ready(call.state().db_ready()); }

[[nodiscard]] lib::CommandResult get_books_command(lib::CommandCall& call)
{
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    auto books = get_books(**pool, opened_books(call));
    if (!books)
        return std::unexpected(std::move(books.error()));
    return lib::CommandReply::text(std::move(*books));
}

[[nodiscard]] lib::CommandResult get_book_command(lib::CommandCall& call)
{
    TRY_ARG(id, call.arg<std::string>("id"));
    auto pool = call.state().pool();
    if (!pool)
        return std::unexpected(pool.error());
    return get_book(**pool, id, opened_books(call));
}

constexpr lib::CommandSpec db_commands_specs[] = {
    {"is_db_ready", lib::RunsOn::Task, is_db_ready_command, "check the database"},
    {"get_books", lib::RunsOn::Task, get_books_command, "read the books"},
    {"get_book", lib::RunsOn::Task, get_book_command, "read the book"},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return db_commands_specs; }

namespace {

// The database task's state in the program, with its first attempt ready to run.
std::shared_ptr<DbStartStatus> manage_database_start(const platform::shell::AppHandle& app)
{
    auto status = std::make_shared<DbStartStatus>();
    app.manage(status);
    status->first_attempt = [app, weak = std::weak_ptr<DbStartStatus>(status)] {
        auto status = weak.lock();
        if (!status)
            return;
        run_db_init(
            app.paths().data_dir, runtime_scheduler(app.runtime()),
            [app](std::shared_ptr<platform::sql::Pool> pool) {
                app.try_state<lib::AppState>()->store_pool(std::move(pool));
            },
            write_stderr_line,
            [status](bool) {
                {
                    std::lock_guard lock(status->mutex);
                    status->finished = true;
                }
                status->cv.notify_all();
            });
    };
    return status;
}

// Runs the first attempt unless another thread has taken it.
void take_first_attempt(DbStartStatus& status)
{
    if (status.taken.exchange(true))
        return;
    auto attempt = std::move(status.first_attempt);
    attempt();
}

} // namespace

void start_database(const platform::shell::AppHandle& app)
{
    auto status = manage_database_start(app);
    app.runtime().spawn_blocking([status] { take_first_attempt(*status); });
}

void prepare_database(const platform::shell::AppHandle& app) { manage_database_start(app); }

void open_database(const platform::shell::AppHandle& app) { take_first_attempt(*manage_database_start(app)); }

void wait_for_database(const platform::shell::AppHandle& app)
{
    auto status = app.try_state<DbStartStatus>();
    if (!status)
        return;
    take_first_attempt(*status);
    std::unique_lock lock(status->mutex);
    status->cv.wait(lock, [&] { return status->finished; });
}

} // namespace folvane::commands::db
