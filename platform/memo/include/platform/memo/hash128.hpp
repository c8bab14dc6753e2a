// hash128.hpp - Hash128: a 128-bit content hash, the key of memoized results.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

namespace platform::memo {

struct Hash128 {
    std::uint64_t low = 0;   // first 8 output bytes, read little-endian
    std::uint64_t high = 0;  // last 8 output bytes, read little-endian

    friend constexpr bool operator==(const Hash128&, const Hash128&) = default;
    friend constexpr auto operator<=>(const Hash128&, const Hash128&) = default;
};

// For unordered containers keyed by a content hash: the bits are already mixed.
struct Hash128Hasher {
    [[nodiscard]] std::size_t operator()(const Hash128& h) const noexcept
    {
        return static_cast<std::size_t>(h.low ^ (h.high * 0x9e3779b97f4a7c15ULL));
    }
};

} // namespace platform::memo
