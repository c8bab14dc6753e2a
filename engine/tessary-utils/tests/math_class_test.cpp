/*
 * Pins the math class given to single characters and the word each class is written as. The first
 * test looks up a table of code points, mixing the engine's own choices with characters the parser
 * depends on. The second joins the names of all classes into one string, so a renamed or reordered
 * class shows up as a single difference.
 */
#include "tessary/utils/math_class.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessary::utils;

TEST(MathClass, FixedAndDerivedClasses)
{
    // An empty expected value means that the character has no math class at all, which differs
    // from being Normal.
    struct Case { char32_t c; std::optional<MathClass> expected; };
    const Case cases[] = {
        // Fixed choices of the engine.
        {U'.', MathClass::Normal},      {U'/', MathClass::Normal},      {U':', MathClass::Relation},
        {0x060C, MathClass::Punctuation}, {0x214B, MathClass::Binary},   {0x27C7, MathClass::Binary},
        {0x22A5, MathClass::Normal},    {0x22EF, MathClass::Normal},    {0x23B0, MathClass::Opening},
        {0x27C5, MathClass::Opening},   {0x23B1, MathClass::Closing},   {0x27C6, MathClass::Closing},
        // Delimiters the math parser relies on.
        {U'(', MathClass::Opening},     {U')', MathClass::Closing},     {U'[', MathClass::Opening},
        {U'}', MathClass::Closing},     {U'|', MathClass::Fence},       {0x2016, MathClass::Fence},
        {0x27E8, MathClass::Opening},   {0x27E9, MathClass::Closing},   {0x2308, MathClass::Opening},
        {0x230B, MathClass::Closing},
        // Letters, operators and characters without math meaning.
        {U'x', MathClass::Alphabetic},  {0x03B1, MathClass::Alphabetic}, {0x2211, MathClass::Large},
        {0x2192, MathClass::Relation},  {U'=', MathClass::Relation},    {U'+', MathClass::Vary},
        {0x201A, std::nullopt},          // a low quotation mark opens no group
        {0x4E2D, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(default_math_class(c.c), c.expected) << std::hex << static_cast<std::uint32_t>(c.c);
}

TEST(MathClass, EachClassIsWrittenAsItsWord)
{
    std::string words;
    // The loop relies on the enumerators running from 0 without gaps and on Special being the
    // last; a class added after it would go unchecked.
    for (int c = 0; c <= static_cast<int>(MathClass::Special); ++c)
        words += std::string(math_class_name(static_cast<MathClass>(c))) + " ";
    EXPECT_EQ(words, "normal alphabetic binary closing diacritic fence glyph-part large opening punctuation relation "
                     "space unary vary special ");
}
