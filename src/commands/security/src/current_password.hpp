// current_password.hpp - the check of the current password before a lock is changed.
#pragma once

#include "folvane/lib/lockout_state.hpp"
#include "platform/sql/pool.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::security {

struct StoredLock {
    std::string salt;
    std::string hash; // empty: no password set
};

// Nothing when the lock may be changed: no password is set, or `current` is the right
// one (which ends a run of failures, counted under `lockout_key`). Otherwise the
// refusal's text: the current password is missing, a lockout runs, or it is wrong (a
// failure that counts), or the database's text when the count cannot be kept.
[[nodiscard]] std::expected<void, std::string> check_current_password(const platform::sql::Pool& pool,
                                                                      std::string_view lockout_key,
                                                                      const lib::LockoutState& clock,
                                                                      const StoredLock& stored,
                                                                      const std::optional<std::string>& current);

} // namespace folvane::commands::security
