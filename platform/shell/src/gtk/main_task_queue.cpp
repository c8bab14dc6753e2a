#include "main_task_queue.hpp"

#include <glib.h>

namespace platform::shell::gtk {

std::shared_ptr<MainTaskQueue> MainTaskQueue::create() { return std::make_shared<MainTaskQueue>(); }

void MainTaskQueue::post(runtime::Task task)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return;
    m_tasks.push_back(std::move(task));
    if (!m_scheduled)
        schedule_locked();
}

void MainTaskQueue::close()
{
    std::deque<runtime::Task> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        dropped.swap(m_tasks);
    }
    // Destroyed outside the lock: a task's destructor may answer a call and post again.
}

void MainTaskQueue::schedule_locked()
{
    m_scheduled = true;
    // The source holds the queue alive; GLib is a C interface, so the reference travels
    // as a heap-held shared_ptr released by the destroy notifier.
    auto keep = std::make_unique<std::shared_ptr<MainTaskQueue>>(shared_from_this());
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::shared_ptr<MainTaskQueue>*>(data))->run_one();
            return G_SOURCE_REMOVE;
        },
        keep.release(), [](gpointer data) { delete static_cast<std::shared_ptr<MainTaskQueue>*>(data); });
}

void MainTaskQueue::run_one()
{
    runtime::Task task;
    {
        std::lock_guard lock(m_mutex);
        m_scheduled = false;
        if (m_closed || m_tasks.empty())
            return;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
        if (!m_tasks.empty())
            schedule_locked();
    }
    task();
}

} // namespace platform::shell::gtk
