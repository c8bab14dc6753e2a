/*
 * Checks that a bit set answers queries beyond its storage and allocates heap words only up to the
 * highest bit inserted.
 */
#include "tessary/utils/bitset.hpp"

#include <gtest/gtest.h>

using tessary::utils::BitSet;

TEST(BitSet, InlineAndHeapBits)
{
    BitSet set;
    for (std::size_t bit : {0u, 3u, 63u, 64u, 199u, 200u, 100000u})
        EXPECT_FALSE(set.contains(bit));
    EXPECT_EQ(set.heap_words(), 0u);
    set.insert(3);
    set.insert(200);
    EXPECT_TRUE(set.contains(3));
    EXPECT_TRUE(set.contains(200));
    EXPECT_FALSE(set.contains(199));
    EXPECT_FALSE(set.contains(64));
    // Bit 200 is in word 200 / 64 = 3; word 0 is inline, leaving words 1 to 3 on the heap.
    EXPECT_EQ(set.heap_words(), 3u);

    BitSet low;
    low.insert(64);
    EXPECT_EQ(low.heap_words(), 1u);
    EXPECT_TRUE(low.contains(64));
}
