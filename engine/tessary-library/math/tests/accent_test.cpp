// accent_test.cpp - the spellings of an accent and the combining character each stands for.
#include "tessary/foundations/accent_normalize.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tessary::math {
namespace {

using foundations::accent_normalize;

TEST(AccentNormalizeTest, SpellingsGiveTheirCombiningForm)
{
    struct Case {
        std::string_view text;
        std::optional<char32_t> expected;
    };
    const Case cases[] = {
        {"^", U'\u0302'},
        {"-", U'\u0305'},
        {"\u2212", U'\u0305'},                 // minus sign
        {"`", U'\u0300'},
        {"\u00B4", U'\u0301'},                 // spacing acute
        {"~", U'\u0303'},
        {"\u223C", U'\u0303'},                 // tilde operator
        {".", U'\u0307'},
        {"\u25CB", U'\u030A'},                 // white circle
        {"\u2192", U'\u20D7'},
        {"\u27F6", U'\u20D7'},                 // long right arrow
        {"\u2194\uFE0E", U'\u20E1'},           // with the text presentation selector
        {"\u21C0", U'\u20D1'},
        {"\u2013", std::nullopt},              // en dash
        {"\u2194\uFE0F", std::nullopt},        // emoji presentation
        {"\u00B8", std::nullopt},              // cedilla
        {"", std::nullopt},
        {"^^", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accent_normalize(c.text), c.expected) << c.text;
}

TEST(AccentNormalizeTest, CombiningFormsMapToThemselves)
{
    const char32_t combining[] = {0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308, 0x30A,
                                  0x30B, 0x30C, 0x20DB, 0x20DC, 0x20D6, 0x20D7, 0x20E1, 0x20D0, 0x20D1};
    for (char32_t c : combining) {
        // All of them take three bytes or fewer in UTF-8 (U+0800 and up take three).
        std::string text;
        if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
        EXPECT_EQ(accent_normalize(text), c) << std::hex << static_cast<std::uint32_t>(c);
    }
}

} // namespace
} // namespace tessary::math
