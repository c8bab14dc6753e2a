// utf16_text_test.cpp - the map between a paragraph's byte offsets and UTF-16 indices.
#include "tessary/layout/inline/utf16_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessary::layout::inline_ {
namespace {

struct MapCase {
    const char* name;
    std::string text;
    std::u16string units;
    std::vector<std::pair<std::size_t, std::size_t>> byte_to_unit;  // checked both ways
};

TEST(Utf16Text, MapsOffsetsBothWays)
{
    const MapCase cases[] = {
        {"empty", "", u"", {{0, 0}}},
        {"ascii keeps the offsets", "ab\n", u"ab\n", {{0, 0}, {2, 2}, {3, 3}}},
        {"two-byte letter", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", {{0, 0}, {2, 1}, {3, 2}, {5, 3}}},
        // A character outside the basic plane is a surrogate pair: two units, one offset.
        {"astral", "a\xF0\x9F\x98\x80" "b", u"a\U0001F600b", {{0, 0}, {1, 1}, {5, 3}, {6, 4}}},
        // An ill-formed byte is one replacement character; the text after it keeps its place.
        {"ill-formed", "a\xFF" "b", u"a\uFFFDb", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf16Text text(c.text);
        EXPECT_EQ(text.units(), c.units);
        EXPECT_EQ(text.byte_len(), c.text.size());
        for (auto [byte, unit] : c.byte_to_unit) {
            EXPECT_EQ(text.unit_at(byte), unit) << "byte " << byte;
            EXPECT_EQ(text.byte_at(unit), byte) << "unit " << unit;
        }
    }
}

// The highest character bounds the text from above: ASCII counts as reaching U+007F.
TEST(Utf16Text, AllBelow)
{
    const struct {
        const char* text;
        char32_t limit;
        bool below;
    } cases[] = {
        {"", U'\u0080', true},
        {"abc", U'\u0080', true},
        {"abc", U'\u007F', false},
        {"a\u2014b", U'\u2E80', true},
        {"a\u2014b", U'\u2014', false},
        {"\u2E80", U'\u2E80', false},
        {"ab\u30FC", U'\u2E80', false},
        {"a\xF0\x9F\x98\x80", U'\U0001F600', false},
        {"a\xF0\x9F\x98\x80", U'\U0001F601', true},
        {"a\xFF", U'\uFFFD', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf16Text(c.text).all_below(c.limit), c.below);
    }
}

TEST(Utf16Text, PositionsInsideACharacterMapToItsStart)
{
    const Utf16Text text("a\xF0\x9F\x98\x80");
    EXPECT_EQ(text.unit_at(3), 1u);  // a continuation byte
    EXPECT_EQ(text.byte_at(2), 1u);  // the low surrogate
    EXPECT_EQ(text.unit_at(99), 3u); // past the end: the end
}

} // namespace
} // namespace tessary::layout::inline_
