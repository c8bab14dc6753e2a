// lockout_state.hpp - the failed-attempt count of the application password lock.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>

namespace folvane::lib {

struct LockoutState {
    std::mutex mutex;
    unsigned failures = 0; // consecutive failed verifications
    std::optional<std::chrono::steady_clock::time_point> locked_until;
};

} // namespace folvane::lib
