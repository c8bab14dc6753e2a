// Family names without their style words.
#include "tessary/text/font_family_name.hpp"

#include <gtest/gtest.h>

namespace {

using tessary::text::trim_family_style_words;

TEST(TrimFamilyStyleWords, TakesSetOffStyleWordsFromTheEnd)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        // White space and leading dots.
        {"  .Foo Text  ", "Foo Text"},
        {"\u3000\u00A0Foo Text\u2003", "Foo Text"},
        {"..Foo", "Foo"},
        {" . Foo", " Foo"}, // the dots go only once the white space has gone
        // Style words behind a separator, directly or behind a modifier.
        {"Foo Sans ExtraBold", "Foo Sans"},
        {"Foo Sans Semi Bold", "Foo Sans"},
        {"Foo Bold Italic", "Foo"},
        {"Foo-Condensed", "Foo"},
        {"Foo_Light", "Foo"},
        {"Foo Sans Ultra-Light", "Foo Sans"}, // a modifier goes with its separator too
        {"Foo SemiCondensed", "Foo"},
        {"Foo Thin", "Foo"},
        {"Foo BLACK", "Foo"},
        {"Foo Sans Regular Italic", "Foo Sans"},
        {"Foo Condensed Bold Oblique", "Foo"},
        {"Foo Sans XBold", "Foo Sans"},
        // Style words without a separator stay.
        {"FooBold", "FooBold"},
        {"FooCond", "FooCond"},
        {"Foo x", "Foo x"}, // a modifier without a style word
        {"FooSemiBold", "FooSemiBold"}, // a modifier without a separator before it
        {"Foo SansExtra Bold", "Foo SansExtra"},
        {"Foo Sans Extra", "Foo Sans Extra"},
        {"Regular", "Regular"}, // style words only
        {"Bold Italic", "Bold"},
        {"", ""},
        {"Ørsted Serif Medium", "Ørsted Serif"},
        {"Ørsted Medium", "Ørsted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trim_family_style_words(c.name), c.expected);
    }
}

} // namespace
