// large_block.cpp - mapping large blocks, aligned to the huge page size.
#include "tessary/utils/large_block.hpp"

#include "tessary/utils/immortal.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace tessary::utils {

namespace {

// Freed one-granule blocks, newest last. Never destroyed: blocks may be freed by threads
// that still run while the process exits.
struct Pool {
    // The room is reserved up front, so that keeping a block never allocates.
    Pool() { blocks.reserve(large_block_pool_cap / large_block_granule); }
    std::mutex lock;
    std::vector<void*> blocks;
};

Pool& pool()
{
    static Immortal<Pool> instance;
    return instance.get();
}

[[nodiscard]] constexpr std::size_t rounded(std::size_t bytes) noexcept
{
    return (bytes + large_block_granule - 1) & ~(large_block_granule - 1);
}

} // namespace

void* large_block_allocate(std::size_t bytes)
{
    const std::size_t size = rounded(bytes);
    if (size == large_block_granule) {
        Pool& kept = pool();
        std::lock_guard guard(kept.lock);
        if (!kept.blocks.empty()) {
            void* block = kept.blocks.back();
            kept.blocks.pop_back();
            return block;
        }
    }
    // One granule more than needed, so that an aligned block lies inside; the slack on
    // either side goes straight back.
    const std::size_t mapped = size + large_block_granule;
    void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + large_block_granule - 1) & ~(large_block_granule - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only advice: without huge pages the block works the same, page by page.
    (void)::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void large_block_free(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    const std::size_t size = rounded(bytes);
    if (size == large_block_granule) {
        Pool& kept = pool();
        std::lock_guard guard(kept.lock);
        if (kept.blocks.size() < kept.blocks.capacity()) {
            kept.blocks.push_back(block);
            return;
        }
    }
    ::munmap(block, size);
}

} // namespace tessary::utils
