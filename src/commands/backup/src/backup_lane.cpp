// backup_lane.cpp - the lane automatic backups run on: one backup at a time, and a
// request for a book already waiting or running folded into one more run.

#include "folvane/commands/backup/backup_lane.hpp"

#include <algorithm>

namespace folvane::commands::backup {

std::shared_ptr<BackupLane> BackupLane::of(const platform::shell::AppHandle& app)
{
    // Registering twice keeps the first, so every caller finds the same lane.
    app.manage(std::make_shared<BackupLane>());
    return app.try_state<BackupLane>();
}

void BackupLane::request(const platform::shell::AppHandle& app, const std::string& book_id, Job job)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_counts.requested;
        const auto found = m_books.find(book_id);
        if (found != m_books.end()) {
            // Waiting: the run to come has these saves too. Running: one more run after it.
            if (found->second == State::Running)
                found->second = State::RunningAgain;
            return;
        }
        m_books.emplace(book_id, State::Waiting);
        m_waiting.emplace_back(book_id, std::move(job));
        if (m_draining)
            return;
        m_draining = true;
    }
    app.runtime().spawn_blocking([lane = shared_from_this()] { lane->drain(); });
}

void BackupLane::drain()
{
    for (;;) {
        std::pair<std::string, Job> next;
        {
            std::lock_guard lock(m_mutex);
            if (m_waiting.empty()) {
                m_draining = false;
                return;
            }
            next = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_books[next.first] = State::Running;
            const int running = ++m_running[next.first];
            m_counts.most_at_once = std::max(m_counts.most_at_once, running);
            ++m_counts.ran;
        }
        next.second(next.first);
        std::lock_guard lock(m_mutex);
        --m_running[next.first];
        if (m_books[next.first] == State::RunningAgain) {
            m_books[next.first] = State::Waiting;
            m_waiting.emplace_back(std::move(next));
        } else {
            m_books.erase(next.first);
        }
    }
}

BackupLane::Counts BackupLane::counts() const
{
    std::lock_guard lock(m_mutex);
    return m_counts;
}

bool BackupLane::idle() const
{
    std::lock_guard lock(m_mutex);
    return m_books.empty() && !m_draining;
}

} // namespace folvane::commands::backup
