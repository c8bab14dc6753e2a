#include "tessary/utils/small_vec.hpp"

#include <gtest/gtest.h>

#include <string>

using tessary::utils::SmallVec;

namespace {

// Strings long enough to own heap memory, so that a leaked or doubly freed item shows
// under the address sanitizer.
std::string item(int i) { return "an item too long for the inline string buffer " + std::to_string(i); }

SmallVec<std::string, 2> filled(int n)
{
    SmallVec<std::string, 2> v;
    for (int i = 0; i < n; ++i)
        v.push_back(item(i));
    return v;
}

bool holds_items(const SmallVec<std::string, 2>& v, int n)
{
    if (v.size() != static_cast<std::size_t>(n))
        return false;
    for (int i = 0; i < n; ++i)
        if (v[static_cast<std::size_t>(i)] != item(i))
            return false;
    return true;
}

} // namespace

TEST(SmallVec, KeepsItemsInlineUpToItsCapacityThenMovesToTheHeap)
{
    const struct {
        int count;
        bool inline_;
    } cases[] = {{0, true}, {2, true}, {3, false}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const auto v = filled(c.count);
        EXPECT_TRUE(holds_items(v, c.count));
        EXPECT_EQ(v.is_inline(), c.inline_);
        EXPECT_EQ(v.empty(), c.count == 0);

        // Copies and moves keep the items, whichever buffer holds them.
        auto copy = v;
        EXPECT_TRUE(holds_items(copy, c.count));
        EXPECT_EQ(copy, v);
        auto moved = std::move(copy);
        EXPECT_TRUE(holds_items(moved, c.count));
        EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from vector is empty and usable
        EXPECT_TRUE(copy.is_inline());
        copy.push_back(item(0));
        EXPECT_TRUE(holds_items(copy, 1));

        // Assignment over every kind of earlier content.
        for (int before : {0, 1, 5}) {
            auto target = filled(before);
            target = v;
            EXPECT_TRUE(holds_items(target, c.count));
            auto other = filled(before);
            other = filled(c.count);
            EXPECT_TRUE(holds_items(other, c.count));
        }
    }
}

TEST(SmallVec, ResizeClearAndPop)
{
    SmallVec<int, 4> v(3);
    EXPECT_EQ(v, (SmallVec<int, 4>{0, 0, 0}));
    v.resize(6);
    EXPECT_FALSE(v.is_inline());
    EXPECT_EQ(v.size(), 6u);
    v.resize(1);
    v.pop_back();
    EXPECT_TRUE(v.empty());
    EXPECT_FALSE(v.is_inline());  // shrinking keeps the heap buffer
    v.push_back(7);
    v.clear();
    EXPECT_TRUE(v.is_inline());
    EXPECT_NE(v, (SmallVec<int, 4>{7}));
}

// Pushing one of its own items into a full vector reads it before the buffer moves.
TEST(SmallVec, PushingItsOwnItemWhileGrowing)
{
    auto v = filled(2);
    v.push_back(v[0]);
    v.emplace_back(v.back());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2], item(0));
    EXPECT_EQ(v[3], item(0));
}
