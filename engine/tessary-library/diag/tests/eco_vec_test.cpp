// EcoVec: the shared copy-on-write list behind diagnostics, hints and arrays.
#include "tessary/utils/eco_vec.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessary::utils::EcoVec;

TEST(EcoVec, EmptyVectorsShareNoBuffer)
{
    EcoVec<int> empty;
    EcoVec<int> copy = empty;
    // With no buffer there is nothing to count, so the use count is 0 rather than 1, yet the
    // vector still reports itself unique.
    EXPECT_EQ(copy.use_count(), 0u);
    EXPECT_TRUE(copy.is_unique());
    EXPECT_EQ(copy.begin(), copy.end());
}

TEST(EcoVec, CopiesShareUntilWritten)
{
    EcoVec<std::string> a{"x", "y"};
    EcoVec<std::string> b = a;
    EXPECT_TRUE(a.shares_buffer_with(b));
    EXPECT_EQ(a.use_count(), 2u);
    // Writing to a shared buffer first gives b its own copy. That leaves a as the sole owner, and
    // its count falls from 2 to 1.
    b.push_back("z");
    EXPECT_FALSE(a.shares_buffer_with(b));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(a.use_count(), 1u);
}

TEST(EcoVec, IntoVectorMovesWhenUniqueAndCopiesWhenShared)
{
    EcoVec<std::string> unique{"long enough to live on the heap"};
    // An unchanged data pointer proves the string was moved. The text must be too long for inline
    // storage, or its address would change even on a move.
    const char* data = unique[0].data();
    std::vector<std::string> moved = std::move(unique).into_vector();
    EXPECT_EQ(moved[0].data(), data);

    EcoVec<std::string> shared{"a"};
    EcoVec<std::string> keep = shared;
    // keep still refers to the buffer, so the elements have to be copied although shared is passed
    // as an rvalue.
    std::vector<std::string> copied = std::move(shared).into_vector();
    EXPECT_EQ(copied.size(), 1u);
    EXPECT_EQ(keep.size(), 1u);
}

} // namespace
