// limits.hpp - budgets of the value types against documents that ask for too much.
#pragma once

#include <cstdint>

namespace tessary::foundations {

// The largest byte buffer a script may make in one step (int.to-bytes): beyond it the
// call fails with a message instead of exhausting memory.
inline constexpr std::uint64_t max_bytes_size = std::uint64_t{1} << 30;

} // namespace tessary::foundations
