// runtime.hpp - the task runtime: worker pool, blocking pool and timers.
//
// Work that must not hold up the main thread runs here. Short tasks go to the worker
// pool (one thread a core); tasks that wait on a disk, a database or a network go to the
// blocking pool, which is larger, so that they cannot starve the workers. Timers wake a
// task after a delay without blocking any thread while they wait.
//
// Invariants:
//   1. A task handed to spawn/spawn_blocking/run_after runs at most once.
//   2. After shutdown() returns no task is running and none will start; tasks not yet
//      started are dropped (their destructors run).
//   3. Exceptions never leave a task: they are caught and written to standard error,
//      because a fault in one command must not end the program.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace platform::runtime {

using Task = std::move_only_function<void()>;

struct RuntimeOptions {
    unsigned workers = 0;   // 0: one a core, at least 2
    unsigned blocking = 16; // threads of the blocking pool
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    void spawn(Task task);
    void spawn_blocking(Task task);
    void run_after(std::chrono::milliseconds delay, Task task);

    // spawn() with a future of the task's result.
    template <class F>
    [[nodiscard]] auto spawn_future(F&& fn) -> std::future<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        std::packaged_task<R()> task(std::forward<F>(fn));
        auto future = task.get_future();
        spawn([t = std::move(task)]() mutable { t(); });
        return future;
    }

    // Stops both pools and the timers; waits for running tasks to end. Idempotent.
    void shutdown();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::runtime
