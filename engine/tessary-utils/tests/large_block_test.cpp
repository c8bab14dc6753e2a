#include "tessary/utils/large_block.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace tessary::utils;

namespace {

constexpr std::size_t granule = large_block_granule;

bool aligned(void* block) { return reinterpret_cast<std::uintptr_t>(block) % granule == 0; }

} // namespace

// A freed block serves the next requests that fit in it, head first, so a text parsed
// again writes to pages it already has; the pieces never overlap and keep their bytes.
TEST(LargeBlock, FreedBlocksAreSplitAmongLaterRequests)
{
    // Seven granules: a size nothing else in this program asks for.
    auto* whole = static_cast<char*>(large_block_allocate(7 * granule - 100));
    ASSERT_TRUE(aligned(whole));
    std::memset(whole, 1, 7 * granule);
    large_block_free(whole, 7 * granule - 100);

    auto* head = static_cast<char*>(large_block_allocate(3 * granule));
    auto* rest = static_cast<char*>(large_block_allocate(4 * granule));
    EXPECT_EQ(head, whole);
    EXPECT_EQ(rest, whole + 3 * granule);
    std::memset(head, 2, 3 * granule);
    std::memset(rest, 3, 4 * granule);
    EXPECT_EQ(head[3 * granule - 1], 2);
    EXPECT_EQ(rest[0], 3);

    // A request larger than anything kept is mapped afresh.
    auto* larger = static_cast<char*>(large_block_allocate(9 * granule));
    EXPECT_TRUE(aligned(larger));
    EXPECT_TRUE(larger + 9 * granule <= head || larger >= rest + 4 * granule);
    std::memset(larger, 4, 9 * granule);

    large_block_free(head, 3 * granule);
    large_block_free(rest, 4 * granule);
    large_block_free(larger, 9 * granule);
}

// More than the pool keeps, freed and taken again: every block still works.
TEST(LargeBlock, BlocksBeyondTheCapsStillServe)
{
    constexpr std::size_t big = large_block_lazy_cap / 4 + granule;
    for (int round = 0; round < 2; ++round) {
        char* blocks[5];
        for (auto*& block : blocks) {
            block = static_cast<char*>(large_block_allocate(big));
            ASSERT_TRUE(aligned(block));
            block[0] = 'a';
            block[big - 1] = 'z';
        }
        for (auto* block : blocks) {
            EXPECT_EQ(block[0], 'a');
            EXPECT_EQ(block[big - 1], 'z');
            large_block_free(block, big);
        }
    }
}
