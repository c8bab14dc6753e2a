// UTF-8 written from ICU's strings: byte for byte what ICU's own conversion writes.
#include "platform/unicode/utf8.hpp"

#include <gtest/gtest.h>

namespace platform::unicode {
namespace {

TEST(Utf8, WritesWhatTheStringsOwnConversionWrites)
{
    // The expected bytes are written out rather than taken from ICU. Some literals are split, as
    // in "\x9F" "e", because a hex escape would otherwise swallow the following letter as another
    // digit.
    const struct {
        const char* name;
        std::u16string units;
        std::string expected;
    } cases[] = {
        {"empty", u"", ""},
        {"ascii", u"plain words", "plain words"},
        {"two and three bytes", u"Grüße, 東京", "Gr\xC3\xBC\xC3\x9F" "e, \xE6\x9D\xB1\xE4\xBA\xAC"},
        {"a pair of surrogates", u"a\U0001D11Eb", "a\xF0\x9D\x84\x9E" "b"},
        {"a lead surrogate alone", std::u16string{u'a', char16_t(0xD834), u'b'}, "a\xEF\xBF\xBD" "b"},
        {"a trail surrogate alone at the end", std::u16string{u'a', char16_t(0xDD1E)}, "a\xEF\xBF\xBD"},
        {"a nul inside", std::u16string{u'a', u'\0', u'b'}, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The length is passed explicitly, so a nul inside the text does not end the string early.
        const icu::UnicodeString text(c.units.data(), static_cast<int32_t>(c.units.size()));
        std::string theirs;
        text.toUTF8String(theirs);
        // ICU's result is held to the same bytes first, which ties the table to ICU's behaviour
        // and not only to this conversion.
        EXPECT_EQ(theirs, c.expected);
        EXPECT_EQ(utf8(text), c.expected);
        // Starts with text already in place, to show that the conversion writes after it.
        std::string appended = "kept ";
        append_utf8(text, appended);
        EXPECT_EQ(appended, "kept " + c.expected);
    }
}

TEST(Utf8, ABogusStringAppendsNothing)
{
    icu::UnicodeString bogus;
    // ICU gives a null buffer for a bogus string, so `append_utf8` returns without touching `out`.
    bogus.setToBogus();
    std::string out = "kept";
    append_utf8(bogus, out);
    EXPECT_EQ(out, "kept");
}

} // namespace
} // namespace platform::unicode
