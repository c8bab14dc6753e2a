// Blind text: its fixed words, the count's checks and the cap.
#include "call_helper.hpp"

#include "tessary/foundations/calls/lorem.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tessary::foundations {
namespace {

using testing::ArgList;
using testing::outcome;

// Words are whatever stands between white space, so punctuation belongs to its word and a dash
// between spaces counts as a word.
std::size_t count_words(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::size_t n = 0;
    for (std::string w; in >> w;)
        ++n;
    return n;
}

// Zero words give an empty string and not an error; a negative count fails. Punctuation comes with
// its word, so five words end in a comma.
TEST(Lorem, GivesTheFixedWords)
{
    struct Case {
        std::int64_t words;
        std::string expected;
    } cases[] = {
        {0, "ok: \"\""},
        {1, "ok: \"Lorem\""},
        {5, "ok: \"Lorem ipsum dolor sit amet,\""},
        {-1, "error: number must be at least zero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(testing::call(lorem_function, ArgList().pos(Value(c.words)))), c.expected) << c.words;
    EXPECT_EQ(outcome(testing::call(lorem_function, ArgList().pos(Value(2.5)))),
              "error: expected integer, found float");
    EXPECT_EQ(outcome(testing::call(lorem_function, ArgList())), "error: missing argument: words");
}

TEST(Lorem, LongTextsStartOverAndKeepTheirCount)
{
    // Copied into a string of its own, since the result that owns the viewed text is a temporary
    // and ends with this statement.
    std::string text(lorem_text(1000)->view());
    EXPECT_EQ(count_words(text), 1000u);
    EXPECT_EQ(text, std::string(lorem_text(1000)->view())) << "the same every time";
    EXPECT_EQ(text.find("--"), std::string::npos);
    EXPECT_NE(text.find(" \u2013 "), std::string::npos) << "the dash of the text is an en dash";
    // If the opening words stood only at the start, the last match would be at position 0.
    EXPECT_GT(text.rfind("Lorem ipsum"), 0u) << "the words start over";
}

// The limit itself is allowed and one more is refused, so the text is really built at its largest
// size here.
TEST(Lorem, RefusesCountsThatWouldExhaustMemory)
{
    EXPECT_TRUE(lorem_text(lorem_max_words).has_value());
    EXPECT_EQ(lorem_text(lorem_max_words + 1).error().view(), "number too large");
}

} // namespace
} // namespace tessary::foundations
