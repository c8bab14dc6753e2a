// large_block.cpp - mapping large blocks, aligned to the huge page size, and keeping
// freed ones for later requests.
#include "tessary/utils/large_block.hpp"

#include "tessary/utils/immortal.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace tessary::utils {

namespace {

struct Piece {
    char* at;
    std::size_t size;
};

// Kept blocks, oldest first. Never destroyed: blocks may be freed by threads that still
// run while the process exits.
struct Pool {
    static constexpr std::size_t max_pieces = 512;
    // The room is reserved up front, so that keeping a block never allocates.
    Pool() { pieces.reserve(max_pieces); }
    std::mutex lock;
    std::vector<Piece> pieces;
    std::size_t kept = 0;  // bytes, of every piece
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

// The head of the smallest kept piece that holds `size` bytes; the rest stays kept.
[[nodiscard]] void* take_kept(std::size_t size)
{
    Pool& kept = pool();
    std::lock_guard guard(kept.lock);
    Piece* best = nullptr;
    for (Piece& piece : kept.pieces)
        if (piece.size >= size && (best == nullptr || piece.size < best->size))
            best = &piece;
    if (best == nullptr)
        return nullptr;
    char* block = best->at;
    if (best->size == size)
        kept.pieces.erase(kept.pieces.begin() + (best - kept.pieces.data()));
    else
        *best = Piece{best->at + size, best->size - size};
    kept.kept -= size;
    return block;
}

[[nodiscard]] void* map_fresh(std::size_t size)
{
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

} // namespace

void* large_block_allocate(std::size_t bytes)
{
    const std::size_t size = rounded(bytes);
    if (void* block = take_kept(size))
        return block;
    return map_fresh(size);
}

void large_block_free(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    const std::size_t size = rounded(bytes);
    if (size > large_block_lazy_cap) {
        ::munmap(block, size);
        return;
    }
    Pool& kept = pool();
    std::lock_guard guard(kept.lock);
    // Room first: the oldest pieces go back to the system.
    while (!kept.pieces.empty() && (kept.kept + size > large_block_lazy_cap || kept.pieces.size() == Pool::max_pieces)) {
        const Piece oldest = kept.pieces.front();
        kept.pieces.erase(kept.pieces.begin());
        kept.kept -= oldest.size;
        ::munmap(oldest.at, oldest.size);
    }
    // Only advice as well: where it is not known, the pages simply stay.
    if (kept.kept + size > large_block_pool_cap)
        (void)::madvise(block, size, MADV_FREE);
    kept.pieces.push_back(Piece{static_cast<char*>(block), size});
    kept.kept += size;
}

} // namespace tessary::utils
