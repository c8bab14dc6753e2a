// lock_status.hpp - the state of the application lock, with the lockout time left.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <cstdint>
#include <string>

namespace folvane::records {

struct LockStatus {
    bool locked = false;
    bool has_password = false;
    std::uint64_t lockout_remaining_secs = 0;

    friend bool operator==(const LockStatus&, const LockStatus&) = default;
};

template <>
struct RecordFields<LockStatus> {
    static constexpr std::string_view name = "LockStatus";
    static constexpr auto fields = std::make_tuple(field("locked", &LockStatus::locked),
                                                   field("has_password", &LockStatus::has_password),
                                                   field("lockout_remaining_secs",
                                                         &LockStatus::lockout_remaining_secs));
};

// The complete compact JSON text of the command result.
[[nodiscard]] std::string lock_status_to_json(const LockStatus& status);

} // namespace folvane::records
