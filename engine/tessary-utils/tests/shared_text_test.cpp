#include "tessary/utils/shared_text.hpp"

#include <gtest/gtest.h>

using tessary::utils::SharedText;

TEST(SharedText, InlineUpToFifteenBytes)
{
    struct Case { std::string text; bool inline_; };
    const Case cases[] = {{"", true}, {"a", true}, {std::string(15, 'x'), true}, {std::string(16, 'x'), false}};
    for (const auto& c : cases) {
        SharedText t(c.text);
        EXPECT_EQ(t.view(), c.text);
        EXPECT_EQ(t.is_inline(), c.inline_) << c.text.size();
    }
}

TEST(SharedText, CopiesAndMovesKeepTheText)
{
    SharedText longer(std::string(40, 'y'));
    SharedText copy = longer;
    SharedText moved = std::move(copy);
    EXPECT_EQ(moved.view(), std::string(40, 'y'));
    EXPECT_EQ(longer.view().data(), moved.view().data()) << "long texts share one buffer";
    moved = SharedText("short");
    EXPECT_EQ(moved, "short");
    longer = longer;
    EXPECT_EQ(longer.size(), 40u);
}
