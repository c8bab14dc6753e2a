// db_init_task.hpp - the start-up task that opens the database, with its retries.
//
// Up to three attempts of init_db. After a failed attempt the line
//   "DB init attempt {n} failed: {error}"
// goes to standard error; after attempts 1 and 2 the next one is scheduled 1 second
// later (a timer: no thread waits), after attempt 3 the line
//   "DB init failed after 3 attempts"
// ends the task. The first success hands the pool to `on_ready` and prints nothing.
// Each attempt builds its own pool; a failed attempt's pool is gone before the next.
#pragma once

#include "platform/runtime/runtime.hpp"
#include "platform/sql/pool.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace folvane::commands::db {

inline constexpr int db_init_attempts = 3;
inline constexpr std::chrono::milliseconds db_init_pause{1000};

// Runs `next` after `delay`.
using ScheduleFn = std::function<void(std::chrono::milliseconds delay, std::move_only_function<void()> next)>;
using OnReadyFn = std::function<void(std::shared_ptr<platform::sql::Pool>)>;
using ErrorLineFn = std::function<void(std::string_view line)>;
// Called once when the task has ended: ready, or given up after the last attempt.
using OnFinishedFn = std::function<void(bool ready)>;

// Writes the line and a line feed to standard error.
void write_stderr_line(std::string_view line);

// The runtime's timer, then the blocking pool (init_db waits on the disk).
[[nodiscard]] ScheduleFn runtime_scheduler(platform::runtime::Runtime& runtime);

// Runs attempt 1 on the calling thread; later attempts run where `schedule` puts them.
void run_db_init(std::filesystem::path data_dir, ScheduleFn schedule, OnReadyFn on_ready,
                 ErrorLineFn error_line = write_stderr_line, OnFinishedFn on_finished = {});

} // namespace folvane::commands::db
