// menu_state.hpp - what a rebuild of the menu bar needs: recent books, labels, checks.
#pragma once

#include "folvane/records/recent_book.hpp"

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace folvane::menu {

using RecentBook = records::RecentBook;

// Label key -> label text, as the front-end sends it.
using MenuLabels = std::map<std::string, std::string>;

struct MenuChecks {
    bool typewriter_mode = false;
    bool focus_mode = false;
    bool toggle_sidebar = false;
};

// Each field behind its own lock, held only to copy or replace the value.
class MenuState {
public:
    [[nodiscard]] std::vector<RecentBook> recent_books() const
    {
        std::lock_guard lock(m_recent_mutex);
        return m_recent_books;
    }
    void set_recent_books(std::vector<RecentBook> books)
    {
        std::lock_guard lock(m_recent_mutex);
        m_recent_books = std::move(books);
    }
    [[nodiscard]] MenuLabels labels() const
    {
        std::lock_guard lock(m_labels_mutex);
        return m_labels;
    }
    void set_labels(MenuLabels labels)
    {
        std::lock_guard lock(m_labels_mutex);
        m_labels = std::move(labels);
    }
    [[nodiscard]] MenuChecks checks() const
    {
        std::lock_guard lock(m_checks_mutex);
        return m_checks;
    }
    // Records the state of one of the three View check items; other ids are not kept.
    void record_check(std::string_view id, bool checked);

    [[nodiscard]] bool locked() const
    {
        std::lock_guard lock(m_locked_mutex);
        return m_locked;
    }
    // Whether it changed.
    bool set_locked(bool locked)
    {
        std::lock_guard lock(m_locked_mutex);
        return std::exchange(m_locked, locked) != locked;
    }

private:
    mutable std::mutex m_recent_mutex;
    std::vector<RecentBook> m_recent_books;
    mutable std::mutex m_labels_mutex;
    MenuLabels m_labels;
    mutable std::mutex m_checks_mutex;
    MenuChecks m_checks;
    mutable std::mutex m_locked_mutex;
    bool m_locked = true; // until the lock is known
};

} // namespace folvane::menu
