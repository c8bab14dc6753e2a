// current_password.hpp - the check of the current password before a lock is changed.
#pragma once

#include "folvane/lib/lockout_state.hpp"

#include <expected>
#include <optional>
#include <string>

namespace folvane::commands::security {

struct StoredLock {
    std::string salt;
    std::string hash; // empty: no password set
};

// Nothing when the lock may be changed: no password is set, or `current` is the right
// one (which ends a run of failures). Otherwise the refusal's text: the current
// password is missing, a lockout runs, or it is wrong (a failure that counts).
[[nodiscard]] std::expected<void, std::string> check_current_password(lib::LockoutState& lockout,
                                                                      const StoredLock& stored,
                                                                      const std::optional<std::string>& current);

} // namespace folvane::commands::security
