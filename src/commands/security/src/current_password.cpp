#include "current_password.hpp"

#include "folvane/commands/security/lockout.hpp"
#include "folvane/commands/security/password_hash.hpp"
#include "folvane/commands/security/security.hpp"

namespace folvane::commands::security {

std::expected<void, std::string> check_current_password(lib::LockoutState& lockout, const StoredLock& stored,
                                                        const std::optional<std::string>& current)
{
    if (stored.hash.empty())
        return {};
    if (!current)
        return std::unexpected(std::string(current_password_required));
    if (auto refused = refusal_during_lockout(lockout))
        return std::unexpected(lockout_refusal_text(refused->lockout_remaining_secs));
    if (!password_matches(*current, stored.salt, stored.hash)) {
        auto failed = record_failure(lockout);
        if (failed.lockout_remaining_secs > 0)
            return std::unexpected(lockout_refusal_text(failed.lockout_remaining_secs));
        return std::unexpected(std::string(current_password_wrong));
    }
    record_success(lockout);
    return {};
}

} // namespace folvane::commands::security
