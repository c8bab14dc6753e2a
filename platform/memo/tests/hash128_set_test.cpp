// Hash128Set: each hash is in once, whatever slot its low word points at, and the set
// keeps its members as it grows and holds none after a clear.
#include "platform/memo/hash128_set.hpp"

#include <gtest/gtest.h>

namespace {

using platform::memo::Hash128;
using platform::memo::Hash128Set;

TEST(Hash128Set, EachHashIsInOnce)
{
    Hash128Set set;
    // Hashes that share a word, and the empty hash, which marks free slots.
    const Hash128 hashes[] = {{1, 1}, {1, 2}, {65, 1}, {0, 7}, {}, {~0ULL, 3}};
    for (const Hash128& hash : hashes)
        EXPECT_TRUE(set.insert(hash)) << hash.low << " " << hash.high;
    for (const Hash128& hash : hashes)
        EXPECT_FALSE(set.insert(hash)) << hash.low << " " << hash.high;
    EXPECT_EQ(set.size(), std::size(hashes));
}

TEST(Hash128Set, GrowsKeepingItsMembersAndClearsToNone)
{
    Hash128Set set;
    set.reserve(10);
    for (std::uint64_t i = 0; i < 5000; ++i)
        ASSERT_TRUE(set.insert({i * 64, i}));  // low words that share their lowest bits
    for (std::uint64_t i = 0; i < 5000; ++i)
        ASSERT_FALSE(set.insert({i * 64, i}));
    EXPECT_EQ(set.size(), 5000U);
    set.clear();
    EXPECT_EQ(set.size(), 0U);
    EXPECT_TRUE(set.insert({64, 1}));
    EXPECT_TRUE(set.insert({}));
}

} // namespace
