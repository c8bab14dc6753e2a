/*
 * Checks the UTF-8 encoder and validator, partly against each other: what the encoder writes has
 * to pass the validator. Hand-written byte strings then cover input the encoder is not asked to
 * produce.
 */
#include "tessary/utils/utf8_encode.hpp"
#include "tessary/utils/utf8_valid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using tessary::utils::append_utf8;
using tessary::utils::is_valid_utf8;

TEST(Utf8, EncodedCodePointsAreValidAndOfTheirLength)
{
    struct Case {
        char32_t c;
        std::size_t length;
    };
    // The values sit on both sides of each change of length, such as 0x7F with one byte and 0x80
    // with two, plus the highest code point.
    for (const Case& item : {Case{U'A', 1}, Case{0x7F, 1}, Case{0x80, 2}, Case{0x7FF, 2}, Case{0x800, 3},
                             Case{0xFFFF, 3}, Case{0x10000, 4}, Case{0x10FFFF, 4}}) {
        std::string out;
        append_utf8(out, item.c);
        EXPECT_EQ(out.size(), item.length) << static_cast<unsigned>(item.c);
        EXPECT_TRUE(is_valid_utf8(out)) << static_cast<unsigned>(item.c);
    }
}

TEST(Utf8, IllFormedBytesAreRefused)
{
    struct Case {
        std::string_view bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain text", true},
        {"caf\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},               // cut short at the end
        {"\xE2\x82", false},           // cut short at the end
        {"\xC3(", false},              // no continuation byte
        {"\xC0\xAF", false},           // overlong slash
        {"\xE0\x80\xAF", false},       // overlong in three bytes
        {"\xED\xA0\x80", false},       // a surrogate
        {"\xF4\x90\x80\x80", false},   // beyond U+10FFFF
        {"\xFF", false},
        {"\x80", false},               // a lone continuation byte
    };
    // The bytes are printed through PrintToString because a failing case may not be readable text.
    for (const Case& item : cases)
        EXPECT_EQ(is_valid_utf8(item.bytes), item.valid) << testing::PrintToString(std::string(item.bytes));
}

} // namespace
