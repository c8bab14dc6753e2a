// lockout_state.hpp - the locks of this run: whether the application password was
// given, and the books whose passwords were.
//
// A run starts locked. Until the application password is accepted, a program that has
// one serves none of the writer's content; until a book's password is accepted, a book
// that has one serves none of its own. What a restart must keep, the count of failed
// checks and the lockout they start, lies in the database instead; this state holds
// only what a restart forgets, and the clock those stored times are read with.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::lib {

class LockoutState {
public:
    using Clock = std::chrono::system_clock;

    [[nodiscard]] Clock::time_point now() const
    {
        std::lock_guard lock(m_mutex);
        return m_clock ? m_clock() : Clock::now();
    }
    // Tests move time on with a clock of their own.
    void set_clock(std::function<Clock::time_point()> clock)
    {
        std::lock_guard lock(m_mutex);
        m_clock = std::move(clock);
    }

    void unlock_app()
    {
        std::lock_guard lock(m_mutex);
        m_app_unlocked = true;
    }
    [[nodiscard]] bool app_unlocked() const
    {
        std::lock_guard lock(m_mutex);
        return m_app_unlocked;
    }

    void unlock_book(std::string id)
    {
        std::lock_guard lock(m_mutex);
        m_books.insert(std::move(id));
    }
    [[nodiscard]] bool book_unlocked(std::string_view id) const
    {
        std::lock_guard lock(m_mutex);
        return m_books.find(id) != m_books.end();
    }
    [[nodiscard]] std::vector<std::string> unlocked_books() const
    {
        std::lock_guard lock(m_mutex);
        return {m_books.begin(), m_books.end()};
    }

private:
    mutable std::mutex m_mutex;
    std::function<Clock::time_point()> m_clock;
    bool m_app_unlocked = false;
    std::set<std::string, std::less<>> m_books;
};

} // namespace folvane::lib
