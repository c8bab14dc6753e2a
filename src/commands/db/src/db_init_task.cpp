// db_init_task.cpp - the start-up task that opens the database: up to three attempts, a
// timer between them, and a line on standard error for each failure.

#include "folvane/commands/db/db_init_task.hpp"

#include "folvane/commands/db/init_db.hpp"

#include <fmt/format.h>

#include <cstdio>

namespace folvane::commands::db {

namespace {

// Shared by all attempts; the scheduled callback's pointer keeps it alive through the pause. Only
// on_finished may be empty, as the others are called unchecked.
struct DbInit {
    std::filesystem::path data_dir;
    ScheduleFn schedule;
    OnReadyFn on_ready;
    ErrorLineFn error_line;
    OnFinishedFn on_finished;
};

// Retries by scheduling itself, so no thread is held during the pause. With three attempts,
// numbers 1 and 2 schedule a successor and 3 gives up.
void attempt(std::shared_ptr<const DbInit> task, int number)
{
    auto pool = init_db(task->data_dir);
    if (pool) {
        // The pool is handed over before on_finished, whose call wakes threads that go on to use
        // it.
        task->on_ready(std::move(*pool));
        if (task->on_finished)
            task->on_finished(true);
        return;
    }
    task->error_line(fmt::format("DB init attempt {} failed: {}", number, pool.error()));
    if (number >= db_init_attempts) {
        task->error_line(fmt::format("DB init failed after {} attempts", db_init_attempts));
        if (task->on_finished)
            task->on_finished(false);
        return;
    }
    task->schedule(db_init_pause, [task, number] { attempt(task, number + 1); });
}

} // namespace

void write_stderr_line(std::string_view line)
{
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

ScheduleFn runtime_scheduler(platform::runtime::Runtime& runtime)
{
    // The runtime is held by reference and must outlive this function object and its pending
    // timers. The timer only passes the work on to a blocking thread.
    return [&runtime](std::chrono::milliseconds delay, std::move_only_function<void()> next) {
        runtime.run_after(delay, [&runtime, next = std::move(next)]() mutable {
            runtime.spawn_blocking(std::move(next));
        });
    };
}

// The first attempt runs on the calling thread; a return may still leave a retry pending.
void run_db_init(std::filesystem::path data_dir, ScheduleFn schedule, OnReadyFn on_ready, ErrorLineFn error_line,
                 OnFinishedFn on_finished)
{
    auto task = std::make_shared<const DbInit>(DbInit{std::move(data_dir), std::move(schedule), std::move(on_ready),
                                                      std::move(error_line), std::move(on_finished)});
    attempt(std::move(task), 1);
}

} // namespace folvane::commands::db
