// large_block.hpp - large blocks of memory straight from the system, on huge pages.
//
// A syntax tree of a long book takes hundreds of megabytes, written once while it is
// parsed. Taken from the system in 4 KiB pages, every page costs one fault when it is
// first written, which on some machines outweighs the parse itself. These blocks are
// aligned to 2 MiB and advised to be backed by huge pages, so a fault brings in 2 MiB.
//
// Even so, the system clears every fresh page, which costs about as much as parsing the
// bytes that fill it. A text is parsed again and again while it is edited, so freed
// blocks of any size are kept for later requests, which take the smallest kept block
// that is large enough (and keep its rest). The first large_block_pool_cap bytes kept
// stay ready; beyond that, up to large_block_lazy_cap, a kept block is marked free to
// the system, which takes its pages back only when memory runs short and otherwise
// leaves them to be written again without a fault. Past that, blocks go back at once,
// the oldest first.
#pragma once

#include <cstddef>

namespace tessary::utils {

// The size blocks are rounded up to, and their alignment.
inline constexpr std::size_t large_block_granule = std::size_t{2} << 20;

// The most memory that freed blocks keep back, ready, for later requests.
inline constexpr std::size_t large_block_pool_cap = std::size_t{64} << 20;
// The most memory kept in all, the blocks the system may take back included: about
// what the tree of the longest text a writer keeps in one file takes.
inline constexpr std::size_t large_block_lazy_cap = std::size_t{512} << 20;

// A block of at least `bytes` bytes (rounded up to the granule), of unspecified
// contents; std::bad_alloc when the system has none.
[[nodiscard]] void* large_block_allocate(std::size_t bytes);
// Gives back a block of large_block_allocate, with the size it was asked for.
void large_block_free(void* block, std::size_t bytes) noexcept;

} // namespace tessary::utils
