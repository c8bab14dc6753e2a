// Grids whose positions, spans or track counts are far too large fail at once, before the
// slot list or a track list grows: the largest allocation made while resolving stays small.
// Short track lists stay inside their field: casting one allocates nothing.
#include "grid_outcomes.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The global allocation functions are replaced so that requests through them are counted and the
// largest size is remembered. A test resets the counter it needs just before the measured call and
// reads it afterwards. The counters are shared by the whole process, so work placed between the
// reset and the read is measured too.
std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> allocations{0};

void note(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored something at
    // least as large: with size 300 and seen 100, a rival's 500 stops it.
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

} // namespace

void* operator new(std::size_t size)
{
    note(size);
    // malloc may answer null for zero bytes, which would be taken for exhausted memory, so one
    // byte is requested.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Memory from the operators above comes from malloc, so each form of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(GridHuge, FailsFastWithoutLargeAllocations)
{
    struct Case {
        std::string_view call;
        std::string_view expected;
    } cases[] = {
        {"grid(columns: 4, grid.cell(y: 4611686018427387904)[a])", "1:27: cell position too large\n"},
        {"grid(columns: 4, grid.cell(rowspan: 4611686018427387905)[a])",
         "1:27: cell would span an exceedingly large position\n  hint: try reducing the cell's rowspan or colspan\n"},
        {"grid(columns: 4, grid.cell(y: 1000000000)[a])", "1:27: cell position too large\n"},
        {"grid(columns: 4, grid.cell(x: 2, rowspan: 1000000000)[a])", "1:27: cell position too large\n"},
        {"grid(columns: 1000000000, [a])", "1:24: number too large\n"},
        {"grid(columns: 64, rows: 4097, [a])", "1:10: too many rows were specified\n"},
    };
    (void)tessary::layout::testing::resolve_markup("grid([warm])");
    // The small grid resolved just before this loop takes any first-use allocations out of the
    // measurements.
    for (const auto& c : cases) {
        largest.store(0);
        EXPECT_EQ(tessary::layout::testing::resolve_markup(c.call).text, c.expected) << c.call;
        // The bound of 1048576 bytes applies to the largest single request, not to their sum.
        EXPECT_LT(largest.load(), std::size_t{1} << 20) << c.call;
    }
}

} // namespace

namespace {

namespace fnd = tessary::foundations;

TEST(GridHuge, UpToFourTracksCastWithoutAllocating)
{
    for (std::size_t count : {0u, 1u, 4u, 5u}) {
        fnd::Array items;
        for (std::size_t i = 0; i < count; ++i)
            items.push(fnd::Value(tessary::layout::Fr{1.0}));
        const fnd::Value tracks(std::move(items));
        const fnd::Value number(static_cast<std::int64_t>(count));
        for (const fnd::Value* given : {&tracks, &number}) {
            if (given == &number && count == 0)
                continue;  // no tracks is not a count
            allocations.store(0);
            auto cast = fnd::cast_value<tessary::layout::TrackSizings>(*given);
            // The count is taken before the assertions, whose own allocations would otherwise be
            // able to disturb it.
            const std::size_t made = allocations.load();
            ASSERT_TRUE(cast) << count;
            EXPECT_EQ(cast->tracks.size(), count);
            // This checks both directions: counts up to the inline limit must allocate nothing,
            // and a larger one must allocate.
            EXPECT_EQ(made == 0, count <= tessary::layout::inline_tracks) << count << " tracks, " << made;
        }
    }
}

} // namespace
