// Hash128Set: each hash is in once, whatever slot its low word points at, and the set
// keeps its members as it grows and holds none after a clear; a small set, kept without
// its array, answers as a large one does.
#include "platform/memo/hash128_set.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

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

// Each sequence is inserted into a set as it comes (with a reserve first when asked) and
// checked against an ordered set call by call: repeats before, at and after the point
// where the set makes its array, and clears on either side of it.
TEST(Hash128Set, SmallAndLargeSetsAnswerAlike)
{
    constexpr Hash128 clear_mark{~0ULL, ~0ULL};
    const auto run = [](std::size_t n) {
        std::vector<Hash128> out;
        for (std::uint64_t i = 0; i < n; ++i)
            out.push_back({i * 64 + 1, i});
        return out;
    };
    const auto join = [](std::vector<std::vector<Hash128>> parts) {
        std::vector<Hash128> out;
        for (auto& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    struct Case {
        const char* name;
        std::size_t reserve;
        std::vector<Hash128> inserts;
    };
    const Case cases[] = {
        {"one repeated", 0, {{5, 5}, {5, 5}, {5, 5}}},
        {"fills the inline room, then repeats", 0, join({run(8), run(8)})},
        {"one past the inline room, then repeats", 0, join({run(9), run(9)})},
        {"a repeat of the first as the ninth", 0, join({run(8), {{1, 0}}, run(12)})},
        {"the empty hash among few", 0, join({run(3), {Hash128{}}, run(5), {Hash128{}}})},
        {"reserved small, then grown", 4, join({run(20), run(20)})},
        {"reserved large, few inserted", 100, join({run(3), run(3)})},
        {"cleared while small, then grown", 0, join({run(5), {clear_mark}, run(5), run(30), run(30)})},
        {"cleared once grown, then small", 0, join({run(40), {clear_mark}, run(2), run(2), {{7, 7}}})},
    };
    for (const Case& c : cases) {
        Hash128Set set;
        std::set<std::pair<std::uint64_t, std::uint64_t>> model;
        if (c.reserve > 0)
            set.reserve(c.reserve);
        std::size_t step = 0;
        for (const Hash128& hash : c.inserts) {
            ++step;
            if (hash == clear_mark) {
                set.clear();
                model.clear();
                EXPECT_EQ(set.size(), 0U) << c.name << " at " << step;
                continue;
            }
            const bool fresh = model.insert({hash.low, hash.high}).second;
            EXPECT_EQ(set.insert(hash), fresh) << c.name << " at " << step;
            EXPECT_EQ(set.size(), model.size()) << c.name << " at " << step;
        }
    }
}

} // namespace
