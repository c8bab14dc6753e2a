// lockout.hpp - slowing down password guessing: 5 failed checks in a row refuse every
// check for 30 seconds.
//
// The same rules guard the application password (the one LockoutState of the program)
// and each book's password (a LockoutState per book id, kept in BookLockouts). Nothing
// is stored: ending the program ends a lockout. The failure count stays at 5 during a
// lockout and goes back to 0 when a check or a status read finds the lockout over, or
// when a check succeeds.
#pragma once

#include "folvane/lib/lockout_state.hpp"
#include "folvane/records/unlock_result.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace folvane::commands::security {

inline constexpr unsigned lockout_after_failures = 5;
inline constexpr std::chrono::seconds lockout_length{30};

using LockoutClock = std::chrono::steady_clock;

// The whole seconds left of a running lockout (0 when none runs); an expired lockout is
// cleared with its failures.
[[nodiscard]] std::uint64_t lockout_seconds_left(lib::LockoutState& state,
                                                 LockoutClock::time_point now = LockoutClock::now());

// While a lockout runs, the refusal to answer (success false, the seconds left, the
// failures); otherwise nothing, and an expired lockout has been cleared.
[[nodiscard]] std::optional<records::UnlockResult>
refusal_during_lockout(lib::LockoutState& state, LockoutClock::time_point now = LockoutClock::now());

// A check succeeded: failures 0, no lockout.
records::UnlockResult record_success(lib::LockoutState& state);

// A check failed: one more failure, and from the fifth on a new 30-second lockout.
records::UnlockResult record_failure(lib::LockoutState& state, LockoutClock::time_point now = LockoutClock::now());

// "Too many failed attempts; try again in 29 seconds"
[[nodiscard]] std::string lockout_refusal_text(std::uint64_t seconds_left);

// One LockoutState per book id, made on first use; registered with the shell on the
// first book-password check.
class BookLockouts {
public:
    [[nodiscard]] std::shared_ptr<lib::LockoutState> of(const std::string& book_id);

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<lib::LockoutState>> m_books;
};

} // namespace folvane::commands::security
