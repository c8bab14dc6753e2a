/*
 * Checks that a text reads the same whether its bytes sit in the handle or in a counted buffer,
 * and that changing one handle leaves the others alone. Data pointers are compared where sharing
 * or growing in place matters, since equal text alone would not show it.
 */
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

// Short texts are gathered from overlapping words, and slices of a padded buffer are
// masked to their length: every inline length at every place, bytes above 0x7F among
// them, and slices cut at the end.
TEST(SharedText, EveryShortLengthAtEveryPlace)
{
    std::string source;
    // The bytes run from 1 to 251 and do not repeat within the 40, so a shifted slice or a wrongly
    // masked zero cannot pass as the right text.
    for (int i = 0; i < 40; ++i)
        source += static_cast<char>(1 + (i * 37) % 251);
    const SharedText plain = SharedText::with_buffer(source);
    const SharedText padded = SharedText::with_padded_buffer(source);
    // One offset past the end is included: slices are empty there, while std::string's substr
    // would throw, hence the guards.
    for (std::size_t offset = 0; offset <= source.size() + 1; ++offset) {
        // Seventeen goes past the 15-byte inline limit, so both forms are cut.
        for (std::size_t len = 0; len <= 17; ++len) {
            const std::string expected = offset <= source.size() ? source.substr(offset, len) : "";
            if (offset <= source.size())
                EXPECT_EQ(SharedText(std::string_view(source).substr(offset, len)).view(), expected) << offset << "+" << len;
            EXPECT_EQ(plain.slice(offset, len).view(), expected) << offset << "+" << len;
            EXPECT_EQ(padded.padded_slice(offset, len).view(), expected) << offset << "+" << len;
        }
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
    // Self-assignment must not drop the buffer before taking it again.
    longer = longer;
    EXPECT_EQ(longer.size(), 40u);
}

TEST(SharedText, AppendGrowsOnlyAnUnsharedBuffer)
{
    SharedText text("short");
    text.append(" and now longer");  // 20 bytes: leaves the inline form
    EXPECT_EQ(text, "short and now longer");
    const char* before = text.view().data();
    // The growth to 20 bytes reserved 20 + 20 / 2 = 30, so one more byte fits without moving.
    text.append("!");
    EXPECT_EQ(text.view().data(), before) << "a unique buffer with room grows in place";

    SharedText kept = text;
    text.append("?");
    EXPECT_EQ(kept, "short and now longer!") << "another holder keeps its text";
    EXPECT_EQ(text, "short and now longer!?");
    EXPECT_NE(text.view().data(), kept.view().data());

    SharedText slice = kept.slice(0, 16);
    kept = SharedText();
    // The buffer holds 30 bytes and the slice ends at 16. The 14 left are too few for 16 more, so
    // the text moves to a new buffer while its source is still in the old one.
    slice.append(slice.view());  // the only holder of the buffer, appending itself
    EXPECT_EQ(slice, "short and now lo" "short and now lo");

    SharedText small("ab");
    small.append(small.view());
    EXPECT_EQ(small, "abab");
    EXPECT_TRUE(small.is_inline());
}

TEST(SharedText, Repeated)
{
    struct Case { std::string text; std::size_t count; std::string expected; };
    const Case cases[] = {
        {"ab", 3, "ababab"},
        {"ab", 0, ""},
        {"", 1000, ""},
        {"xyz", 5, "xyzxyzxyzxyzxyz"},  // 15 bytes: still inline
        {"xyz", 7, "xyzxyzxyzxyzxyzxyzxyz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SharedText::repeated(c.text, c.count).view(), c.expected) << c.text << " * " << c.count;
    // Two bytes times 2^31 is 2^32, refused before anything is allocated.
    EXPECT_THROW((void)SharedText::repeated("ab", std::size_t{1} << 31), std::length_error);
}
