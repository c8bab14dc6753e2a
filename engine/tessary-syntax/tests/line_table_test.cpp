#include "tessary/syntax/line_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessary::syntax;

TEST(LineTable, LineStartsInBytesAndUtf16Units)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<LineStart> starts;
    };
    const Case cases[] = {
        {"empty", "", {{0, 0}}},
        {"no break", "abc", {{0, 0}}},
        {"LF", "a\nb", {{0, 0}, {2, 2}}},
        {"CR LF is one break", "a\r\nb", {{0, 0}, {3, 3}}},
        {"lone CR", "a\rb\nc", {{0, 0}, {2, 2}, {4, 4}}},
        {"CR CR LF", "\r\r\n", {{0, 0}, {1, 1}, {3, 3}}},
        {"break at the end", "a\n", {{0, 0}, {2, 2}}},
        {"VT and FF", "a\vb\fc", {{0, 0}, {2, 2}, {4, 4}}},
        {"NEL", "a\u0085b", {{0, 0}, {3, 2}}},
        {"U+2028", "a\u2028b", {{0, 0}, {4, 2}}},
        {"U+2029", "\u2029", {{0, 0}, {3, 1}}},
        {"astral character counts two units", "\U0001F600\nx", {{0, 0}, {5, 3}}},
        {"two-byte characters", "\u00e9\u00e9\n\u00e9", {{0, 0}, {5, 3}}},
        // An ill-formed byte counts as one replacement character.
        {"ill-formed byte", "\xff\n", {{0, 0}, {2, 2}}},
        // Long ASCII runs are read eight bytes at a time: breaks and other characters
        // anywhere in a word, and a run's last bytes short of a word.
        {"break in the fourth word", "abcdefghijklmnopqrstuvwxyz012\n3456", {{0, 0}, {30, 30}}},
        {"each break in a word", "abcdefg\vabcdefg\fabcdefg\rabcdefg\nab", {{0, 0}, {8, 8}, {16, 16}, {24, 24}, {32, 32}}},
        {"tab and SO are no breaks", "abc\tdefg\x0ehijklmnop\nq", {{0, 0}, {19, 19}}},
        {"two-byte character after a long run", "abcdefghijklmnop\u00e9\nx", {{0, 0}, {19, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line_starts_of_text(c.text), c.starts);
    }
}

TEST(LineTable, OwnsItsTextAndSharesItsRecord)
{
    auto table = LineTable::make("one\ntwo\n");
    EXPECT_EQ(table.text(), "one\ntwo\n");
    EXPECT_EQ(table.line_count(), 3u);
    EXPECT_EQ(table.line_starts().back(), (LineStart{8, 8}));
    LineTable copy = table;
    EXPECT_TRUE(copy.shares_record_with(table));
    EXPECT_FALSE(LineTable::make("one\ntwo\n").shares_record_with(table));
}
