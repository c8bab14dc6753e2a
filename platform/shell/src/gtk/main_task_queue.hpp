// main_task_queue.hpp - tasks from any thread, run in order by the GLib main loop.
//
// Every task gets run by an idle source of the default main context. Before a task runs,
// the source for the next one is already added, so a task that spins a nested loop (a
// modal print dialog) does not hold up the tasks behind it; they still run in order,
// since all sources take from the one queue.
#pragma once

#include "platform/runtime/runtime.hpp"

#include <deque>
#include <memory>
#include <mutex>

namespace platform::shell::gtk {

class MainTaskQueue : public std::enable_shared_from_this<MainTaskQueue> {
public:
    static std::shared_ptr<MainTaskQueue> create();
    void post(runtime::Task task);
    // Drops waiting tasks and refuses new ones; sources still pending then do nothing.
    void close();

private:
    void schedule_locked();
    void run_one();

    std::mutex m_mutex;
    std::deque<runtime::Task> m_tasks;
    bool m_scheduled = false;
    bool m_closed = false;
};

} // namespace platform::shell::gtk
