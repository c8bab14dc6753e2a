// Texts made valid UTF-8, YAML-quoted front-block values, and time limits in words.
#include "folvane/utils/text_forms.hpp"

#include <gtest/gtest.h>

namespace folvane::utils {
namespace {

TEST(ValidUtf8, InvalidSequencesBecomeReplacementCharacters)
{
    EXPECT_EQ(valid_utf8("plain é"), "plain é");
    // The literal is split because b is a hex digit and would join the \xff escape.
    EXPECT_EQ(valid_utf8("a\xff" "b"), "a\uFFFDb");
    // The first two bytes of a three-byte character give one replacement, not one for each byte.
    EXPECT_EQ(valid_utf8("\xe2\x82"), "\uFFFD");
    // The length is given because a view of the bare literal would end at the NUL.
    EXPECT_EQ(valid_utf8(std::string_view("nul\0kept", 8)), std::string("nul\0kept", 8));
}

TEST(YamlQuotedBody, EscapesWhatADoubleQuotedScalarCannotHold)
{
    const struct {
        std::string_view in;
        std::string_view out;
    } cases[] = {
        {"Say \"Hi\"", "Say \\\"Hi\\\""},
        {"C:\\books\\one", "C:\\\\books\\\\one"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {"tab\tbell\x07" "del\x7f", "tab\\tbell\\x07del\\x7F"},
        {"Ünïcödé — “quotes”", "Ünïcödé — “quotes”"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yaml_quoted_body(c.in), c.out) << c.in;
}

TEST(DurationText, WholeMinutesThenWholeSecondsWithTheirNumber)
{
    using namespace std::chrono;
    // The largest unit that divides the limit is used: 120 seconds become 2 minutes, 90 stay
    // seconds, 1500 milliseconds stay as they are. Zero divides by every unit yet reads as
    // milliseconds, so it is a case of its own.
    const struct {
        milliseconds limit;
        std::string_view words;
    } cases[] = {
        {minutes(10), "10 minutes"}, {minutes(1), "1 minute"},         {seconds(120), "2 minutes"},
        {seconds(90), "90 seconds"}, {seconds(1), "1 second"},         {milliseconds(1500), "1500 milliseconds"},
        {milliseconds(1), "1 millisecond"}, {milliseconds(0), "0 milliseconds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(duration_text(c.limit), c.words) << c.limit.count();
}

} // namespace
} // namespace folvane::utils
