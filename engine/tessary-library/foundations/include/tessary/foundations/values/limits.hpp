// limits.hpp - budgets of the value types against documents that ask for too much.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessary::foundations {

// The largest byte buffer a script may make in one step (int.to-bytes): beyond it the
// call fails with a message instead of exhausting memory.
inline constexpr std::uint64_t max_bytes_size = std::uint64_t{1} << 30;

// The most items one array operation may produce (range, flatten, windows, the array of a
// byte buffer): 2^25 values are 1 GiB. Beyond it the call fails with "number too large".
inline constexpr std::uint64_t max_array_len = std::uint64_t{1} << 25;

// How deep the representation and the hash of a value follow nested arrays, dictionaries
// and arguments. Scripts can nest containers far deeper than a thread's stack could
// follow; beyond this depth a representation shows "..", and a hash stops at a fixed
// marker (equal values still hash equal, since they nest alike).
inline constexpr std::size_t max_nesting_depth = 256;
// How deep a representation follows nested values before it shows "..".
inline constexpr std::size_t repr_max_depth = 64;
// How deep hashing and comparing content follow nested records on the call stack (a
// sequence in a sequence, each frame a few hundred bytes). Deeper records are handled
// from a work list, so the result stays exact at any depth.
inline constexpr std::size_t content_stack_depth = 128;

} // namespace tessary::foundations
