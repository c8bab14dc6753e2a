// Bytes back to text: the original string reused, other bytes checked as UTF-8.
#include "tessary/foundations/values/bytes_to_str.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tessary::foundations;

// Turns bytes back into a string in two ways: bytes that came from a string give that same string
// back, and other bytes are checked as UTF-8 first. A failed check reports how many leading bytes
// were valid and how long the broken sequence is.
TEST(BytesToStr, ReusesTheOriginalString)
{
    Str long_text("a text long enough to live in a shared buffer");
    Bytes bytes = Bytes::from_str(long_text);
    auto back = bytes_to_str(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, long_text);
    EXPECT_EQ(back->view().data(), long_text.view().data()) << "the text was shared, not copied";
}

TEST(BytesToStr, ValidatesOtherBytes)
{
    // In the row 'a', 0xe2, 0x82, 'b', one byte is valid, then two bytes fit a three-byte sequence
    // before 'b' breaks it: valid_up_to 1, error_len 2. Overlong, surrogate and out-of-range forms
    // already fail at their second byte, hence length 1.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::string text;                     // when valid
        std::size_t valid_up_to = 0;          // when invalid
        std::optional<std::size_t> error_len;  // none: the data ends inside a sequence
        bool valid = false;
    } cases[] = {
        {"empty", {}, "", 0, std::nullopt, true},
        {"ascii and a two-byte letter", {'h', 0xc3, 0xa9}, "h\u00e9", 0, std::nullopt, true},
        {"a four-byte sign", {0xf0, 0x9f, 0x98, 0x80}, "\U0001F600", 0, std::nullopt, true},
        {"a lone continuation byte", {'a', 'b', 0x80, 'c'}, "", 2, 1},
        {"a byte that never starts a sequence", {0xff}, "", 0, 1},
        {"an overlong two-byte form", {'x', 0xc0, 0xaf}, "", 1, 1},
        {"an overlong three-byte form", {0xe0, 0x80, 0x80}, "", 0, 1},
        {"a surrogate", {0xed, 0xa0, 0x80}, "", 0, 1},
        {"past U+10FFFF", {0xf4, 0x90, 0x80, 0x80}, "", 0, 1},
        {"broken after two bytes of three", {'a', 0xe2, 0x82, 'b'}, "", 1, 2},
        {"broken after three bytes of four", {0xf0, 0x9f, 0x98, 'x'}, "", 0, 3},
        {"the data ends inside a sequence", {'o', 'k', 0xe2, 0x82}, "", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        // The value is built from raw bytes, with no string to hand back, so the check has to run.
        auto r = bytes_to_str(Bytes::copy_of(c.data));
        if (c.valid) {
            ASSERT_TRUE(r) << c.name;
            EXPECT_EQ(r->view(), c.text) << c.name;
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().valid_up_to, c.valid_up_to) << c.name;
        EXPECT_EQ(r.error().error_len, c.error_len) << c.name;
    }
}

} // namespace
