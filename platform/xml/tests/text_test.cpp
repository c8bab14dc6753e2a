// Texts made fit for XML: forbidden characters removed, broken UTF-8 replaced, the five
// predefined entities written once.
#include "platform/xml/text.hpp"

#include <gtest/gtest.h>

namespace platform::xml {
namespace {

TEST(XmlText, CleansAndEscapes)
{
    const struct {
        std::string_view input;
        std::string_view cleaned;
        std::string_view escaped;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"a&b<c>d\"e'f", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {"&amp;", "&amp;", "&amp;amp;"}, // escaped once more, never taken for an entity
        {"tab\tlf\ncr\r", "tab\tlf\ncr\r", "tab\tlf\ncr\r"},
        // C0 controls but the three, and the two non-characters, are removed
        {std::string_view("a\0b\x01\x1F" "c", 6), "abc", "abc"},
        {"x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz", "xyz"},
        // characters XML allows stay: é, an em dash, U+FFFC, an emoji
        {"\xC3\xA9\xE2\x80\x94\xEF\xBF\xBC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x80\x94\xEF\xBF\xBC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x80\x94\xEF\xBF\xBC\xF0\x9F\x98\x80"},
        // broken UTF-8: a lone continuation byte, a cut sequence, an overlong "/", a surrogate
        {"a\x80z", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},
        {"a\xE2\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        EXPECT_EQ(clean_text(c.input), c.cleaned);
        EXPECT_EQ(escape(c.input), c.escaped);
    }
}

} // namespace
} // namespace platform::xml
