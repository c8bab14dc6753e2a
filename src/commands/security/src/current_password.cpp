// current_password.cpp - the check of the current password before a lock is changed,
// counted under the lockout rules like any other check.

#include "current_password.hpp"

#include "folvane/commands/security/lockout.hpp"
#include "folvane/commands/security/password_hash.hpp"
#include "folvane/commands/security/security.hpp"

namespace folvane::commands::security {

// Runs its checks in a fixed order: is a password set, was one offered, does a lockout run, and
// only then the costly hash.
std::expected<void, std::string> check_current_password(const platform::sql::Pool& pool, std::string_view lockout_key,
                                                        const lib::LockoutState& clock, const StoredLock& stored,
                                                        const std::optional<std::string>& current)
{
    if (stored.hash.empty())
        return {};
    // A missing password returns before the count is touched, so it is no failed attempt.
    if (!current)
        return std::unexpected(std::string(current_password_required));
    auto refused = refusal_during_lockout(pool, lockout_key, clock);
    if (!refused)
        return std::unexpected(refused.error().text());
    if (*refused)
        return std::unexpected(lockout_refusal_text((*refused)->lockout_remaining_secs));
    if (!password_matches(*current, stored.salt, stored.hash)) {
        auto failed = record_failure(pool, lockout_key, clock);
        if (!failed)
            return std::unexpected(failed.error().text());
        // With four failures on record, a fifth wrong password starts the lockout, so the caller
        // reads the waiting time here instead of the wrong-password text.
        if (failed->lockout_remaining_secs > 0)
            return std::unexpected(lockout_refusal_text(failed->lockout_remaining_secs));
        return std::unexpected(std::string(current_password_wrong));
    }
    // Even the right password is refused when the count cannot be reset.
    if (auto ok = record_success(pool, lockout_key); !ok)
        return std::unexpected(ok.error().text());
    return {};
}

} // namespace folvane::commands::security
