// limits.hpp - budgets of the value types against documents that ask for too much.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessary::foundations {

// The largest byte buffer a script may make in one step (int.to-bytes): beyond it the
// call fails with a message instead of exhausting memory.
inline constexpr std::uint64_t max_bytes_size = std::uint64_t{1} << 30;

// How deep the representation and the hash of a value follow nested arrays, dictionaries
// and arguments. Scripts can nest containers far deeper than a thread's stack could
// follow; beyond this depth a representation shows "..", and a hash stops at a fixed
// marker (equal values still hash equal, since they nest alike).
inline constexpr std::size_t max_nesting_depth = 256;

} // namespace tessary::foundations
