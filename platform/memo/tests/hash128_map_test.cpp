// Hash128Map: each key holds its own value, whatever slot its low word points at, the
// empty hash included, and values stay under their keys as the map grows.
#include "platform/memo/hash128_map.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::memo::Hash128;
using platform::memo::Hash128Map;

TEST(Hash128Map, EachKeyHoldsItsOwnValue)
{
    Hash128Map<std::string> map;
    EXPECT_EQ(map.find({1, 1}), nullptr);
    // Keys that share a word, and the empty hash, which marks free slots.
    const Hash128 keys[] = {{1, 1}, {1, 2}, {65, 1}, {0, 7}, {}, {~0ULL, 3}};
    for (const Hash128& key : keys)
        map[key] = std::to_string(key.low) + "/" + std::to_string(key.high);
    EXPECT_EQ(map.size(), std::size(keys));
    for (const Hash128& key : keys) {
        const std::string* found = map.find(key);
        ASSERT_NE(found, nullptr) << key.low << " " << key.high;
        EXPECT_EQ(*found, std::to_string(key.low) + "/" + std::to_string(key.high));
    }
    map[{65, 1}] += "!";
    EXPECT_EQ(*map.find({65, 1}), "65/1!");
    EXPECT_EQ(map.size(), std::size(keys));
    EXPECT_EQ(map.find({2, 2}), nullptr);
}

TEST(Hash128Map, GrowsKeepingItsValues)
{
    Hash128Map<std::uint64_t> map;
    map.reserve(10);
    for (std::uint64_t i = 1; i <= 5000; ++i)
        map[{i * 64, i}] = i;  // low words that share their lowest bits
    EXPECT_EQ(map.size(), 5000U);
    for (std::uint64_t i = 1; i <= 5000; ++i) {
        const std::uint64_t* found = map.find({i * 64, i});
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, i);
    }
    EXPECT_EQ(map.find({64, 2}), nullptr);
}

} // namespace
