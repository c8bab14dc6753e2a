// lockout.hpp - slowing down password guessing: 5 failed checks in a row refuse every
// check for 30 seconds.
//
// The same rules guard the application password and each book's password, each with a
// record of its own among the settings (app_lockout_key, book_lockout_key): the count of
// failures and the wall-clock time its lockout ends, so that neither a restart nor a
// second process ends a lockout or forgets a failure. No record means no failures. The
// count stays at 5 during a lockout and goes back to 0 when a check or a status read
// finds the lockout over, or when a check succeeds. A lockout that would end more than
// 30 seconds from now (the clock was set back) is moved to end 30 seconds from now.
#pragma once

#include "folvane/lib/lockout_state.hpp"
#include "folvane/records/unlock_result.hpp"
#include "platform/sql/pool.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::security {

inline constexpr unsigned lockout_after_failures = 5;
inline constexpr std::chrono::seconds lockout_length{30};

// The settings keys of the records; the settings commands neither read nor write them.
inline constexpr std::string_view app_lockout_key = "app_lock_lockout";
[[nodiscard]] std::string book_lockout_key(std::string_view book_id);

// A lockout as a status read sees it; an expired one has been cleared with its failures.
struct LockoutSeen {
    unsigned failures = 0;
    std::uint64_t seconds_left = 0; // whole seconds, rounded down
    bool running = false;           // also while less than a second is left
};

[[nodiscard]] platform::sql::Result<LockoutSeen> read_lockout(const platform::sql::Pool& pool, std::string_view key,
                                                              const lib::LockoutState& clock);

// While a lockout runs, the refusal to answer (success false, the seconds left, the
// failures); otherwise nothing.
[[nodiscard]] platform::sql::Result<std::optional<records::UnlockResult>>
refusal_during_lockout(const platform::sql::Pool& pool, std::string_view key, const lib::LockoutState& clock);

// A check succeeded: failures 0, no lockout.
[[nodiscard]] platform::sql::Result<records::UnlockResult> record_success(const platform::sql::Pool& pool,
                                                                          std::string_view key);

// A check failed: one more failure, and from the fifth on a new 30-second lockout.
[[nodiscard]] platform::sql::Result<records::UnlockResult>
record_failure(const platform::sql::Pool& pool, std::string_view key, const lib::LockoutState& clock);

// "Too many failed attempts; try again in 29 seconds"
[[nodiscard]] std::string lockout_refusal_text(std::uint64_t seconds_left);

} // namespace folvane::commands::security
