// Font families: stored names and what their covers match.
#include "tessary/text/font_family.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tessary::text;
namespace fnd = tessary::foundations;

// Lower-casing has to reach past ASCII and happen on both ways of making a family: the É of the
// second name is stored as é.
TEST(FontFamily, NamesAreStoredLowerCased)
{
    EXPECT_EQ(font_family_name(font_family_new("Libertinus Serif")), "libertinus serif");
    EXPECT_EQ(font_family_name(font_family_with_covers("ÉCOLE Sans", FontCovers::latin_in_cjk())), "école sans");
}

TEST(FontFamily, CoversMatchTheirCharacters)
{
    // A family made without covers answers null, so a caller has to test the pointer before
    // matching with it.
    EXPECT_EQ(font_family_covers(font_family_new("Noto")), nullptr);

    const FontFamily digits = font_family_with_covers("Noto", FontCovers::matching(*fnd::Regex::compile("[0-9]")));
    ASSERT_NE(font_family_covers(digits), nullptr);
    EXPECT_EQ(font_family_covers(digits)->pattern(), "[0-9]");

    const FontFamily latin = font_family_with_covers("Noto", FontCovers::latin_in_cjk());
    const fnd::Regex* covers = font_family_covers(latin);
    ASSERT_NE(covers, nullptr);
    EXPECT_EQ(covers, font_family_covers(font_family_with_covers("Other", FontCovers::latin_in_cjk())));  // shared
    // U+2024 and U+2028 lie directly beside the excluded U+2025 to U+2027 and must match, which
    // fixes both ends of that gap.
    struct Case {
        const char* text;
        bool matches;
    } cases[] = {
        {"a", true},          {"\u4E2D", true},       {"\u00B7", false}, {"\u2013", false},
        {"\u2014", false},    {"\u2018", false},      {"\u2019", false}, {"\u201C", false},
        {"\u201D", false},    {"\u2025", false},      {"\u2026", false}, {"\u2027", false},
        {"\u2E3A", false},    {"\u2028", true},       {"\u2024", true},  {"-", true},
    };
    // Each text is a single code point, so a match searched from offset 0 means that the covers
    // take that character.
    for (const auto& c : cases)
        EXPECT_EQ(covers->find_at(c.text, 0).has_value(), c.matches) << c.text;
}

} // namespace
