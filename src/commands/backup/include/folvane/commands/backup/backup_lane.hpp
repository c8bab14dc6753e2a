// backup_lane.hpp - the lane that automatic backups run on.
//
// Every tenth save asks for a backup of its book; a long book takes a while to back up,
// and saves come faster. So automatic backups do not take threads of the command pool:
// they run on a lane of their own, one backup at a time, from one task of the runtime's
// blocking pool that lives while backups are waiting. A request for a book that is
// waiting or running already is folded into one more run after the running one: two
// backups of one book never run at once, and saves made during a backup are in the
// next one. The lane keeps counts of what it did, for tests.
#pragma once

#include "platform/shell/shell.hpp"
#include "platform/sql/pool.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace folvane::commands::backup {

class BackupLane : public std::enable_shared_from_this<BackupLane> {
public:
    using Job = std::function<void(const std::string& book_id)>;

    struct Counts {
        std::int64_t requested = 0; // requests made
        std::int64_t ran = 0;       // backups run
        int most_at_once = 0;       // the most backups of one book running at the same time
    };

    // The application's lane, made on first use.
    [[nodiscard]] static std::shared_ptr<BackupLane> of(const platform::shell::AppHandle& app);

    // Asks for `job` to run for `book_id` on the runtime of `app`.
    void request(const platform::shell::AppHandle& app, const std::string& book_id, Job job);

    [[nodiscard]] Counts counts() const;
    // Whether nothing waits or runs.
    [[nodiscard]] bool idle() const;

private:
    enum class State { Waiting, Running, RunningAgain };

    void drain();

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, State> m_books; // books waiting or running
    std::deque<std::pair<std::string, Job>> m_waiting;
    bool m_draining = false; // a task of the runtime works through m_waiting
    Counts m_counts;
    std::unordered_map<std::string, int> m_running; // per book, for most_at_once
};

} // namespace folvane::commands::backup
