// large_block.hpp - large blocks of memory straight from the system, on huge pages.
//
// A syntax tree of a long book takes hundreds of megabytes, written once while it is
// parsed. Taken from the system in 4 KiB pages, every page costs one fault when it is
// first written, which on some machines outweighs the parse itself. These blocks are
// aligned to 2 MiB and advised to be backed by huge pages, so a fault brings in 2 MiB.
// Freed blocks of one granule are kept for the next request, up to a cap, since a text
// is parsed again and again while it is edited; everything beyond goes back to the
// system.
#pragma once

#include <cstddef>

namespace tessary::utils {

// The size blocks are rounded up to, and their alignment.
inline constexpr std::size_t large_block_granule = std::size_t{2} << 20;

// The most memory that freed blocks keep back for later requests.
inline constexpr std::size_t large_block_pool_cap = std::size_t{64} << 20;

// A block of at least `bytes` bytes (rounded up to the granule), of unspecified
// contents; std::bad_alloc when the system has none.
[[nodiscard]] void* large_block_allocate(std::size_t bytes);
// Gives back a block of large_block_allocate, with the size it was asked for.
void large_block_free(void* block, std::size_t bytes) noexcept;

} // namespace tessary::utils
