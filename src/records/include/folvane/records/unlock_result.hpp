// unlock_result.hpp - the outcome of one application-password check.
//
// Its keys come as success, lockout_remaining_secs, failures: the lockout time sits in
// the middle here, unlike LockStatus, where it comes last.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <cstdint>
#include <string>

namespace folvane::records {

struct UnlockResult {
    bool success = false;
    std::uint64_t lockout_remaining_secs = 0;
    std::uint32_t failures = 0;

    friend bool operator==(const UnlockResult&, const UnlockResult&) = default;
};

template <>
struct RecordFields<UnlockResult> {
    static constexpr std::string_view name = "UnlockResult";
    static constexpr auto fields
        = std::make_tuple(field("success", &UnlockResult::success),
                          field("lockout_remaining_secs", &UnlockResult::lockout_remaining_secs),
                          field("failures", &UnlockResult::failures));
};

// The complete compact JSON text of the command result.
[[nodiscard]] std::string unlock_result_to_json(const UnlockResult& result);

} // namespace folvane::records
