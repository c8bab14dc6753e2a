/*
 * Sorts a code point into a math class, or into none, by a chain of tests in which the first match
 * wins. default_math_class asks the fixed table, then the ASCII table, and only then ICU's
 * category and math property, with block ranges in between. The order carries meaning: the
 * specific tests come before the broad ones on category and property, which would otherwise claim
 * the same characters. The functions share no state of their own.
 */
#include "tessary/utils/math_class.hpp"

#include <unicode/uchar.h>

// Design notes. The fixed classes below are the engine's own choices and always win.
// The rest follows the math class data of Unicode's math report as closely as ICU's
// character properties allow: ASCII is tabled by hand, brackets come from the general
// categories Ps/Pe, and the remaining math symbols are sorted by their blocks.

namespace tessary::utils {
namespace {

using MC = MathClass;

// An empty result means "no fixed choice", so the caller goes on to its other tests.
std::optional<MathClass> fixed_class(char32_t c)
{
    switch (c) {
    case U'.':
    case U'/':
    case 0x22A5:
    case 0x22EE:
    case 0x22EF:
    case 0x22F0:
    case 0x22F1:
        return MC::Normal;
    case U':':
        return MC::Relation;
    case 0x060C:
        return MC::Punctuation;
    case 0x214B:
    case 0x27C7:
        return MC::Binary;
    case 0x23B0:
    case 0x27C5:
        return MC::Opening;
    case 0x23B1:
    case 0x27C6:
        return MC::Closing;
    default:
        return std::nullopt;
    }
}

// The characters '.', '/' and ':' have no case here because fixed_class answers them first. What
// falls to the default is the control characters, which have no class.
std::optional<MathClass> ascii_class(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))
        return MC::Alphabetic;
    if (c >= U'0' && c <= U'9')
        return MC::Normal;
    switch (c) {
    case U'(': case U'[': case U'{': return MC::Opening;
    case U')': case U']': case U'}': return MC::Closing;
    case U'|': return MC::Fence;
    case U'+': case U'-': return MC::Vary;
    case U'*': case U'\\': return MC::Binary;
    case U'<': case U'=': case U'>': return MC::Relation;
    case U',': case U';': return MC::Punctuation;
    case U'!': case U'?': case U'"': case U'#': case U'$': case U'%': case U'&': case U'\'':
    case U'@': case U'^': case U'_': case U'`': case U'~':
        return MC::Normal;
    case U' ': return MC::Space;
    default: return std::nullopt;
    }
}

// Both ends belong to the range.
bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool is_large_operator(char32_t c)
{
    return in(c, 0x220F, 0x2211) || in(c, 0x222B, 0x2233) || in(c, 0x22C0, 0x22C3) || in(c, 0x2A00, 0x2A1C)
        || c == 0x2140 || in(c, 0x27D5, 0x27D7) || in(c, 0x29F8, 0x29F9);
}

// Whole arrow blocks count, whatever ICU says of a single arrow; the operator blocks are cut into
// runs because relations and other operators alternate there.
bool is_relation(char32_t c)
{
    // Arrows and the relation runs of the mathematical operator blocks.
    return in(c, 0x2190, 0x21FF) || in(c, 0x27F0, 0x27FF) || in(c, 0x2900, 0x297F) || in(c, 0x2B00, 0x2B2F)
        || in(c, 0x2208, 0x220D) || c == 0x221D || in(c, 0x2223, 0x2226) || in(c, 0x2236, 0x2237)
        || in(c, 0x2239, 0x223D) || in(c, 0x2241, 0x228B) || in(c, 0x228F, 0x2292) || in(c, 0x22A2, 0x22A3)
        || in(c, 0x22A6, 0x22B8) || in(c, 0x22D0, 0x22D1) || in(c, 0x22D4, 0x22ED) || in(c, 0x22F2, 0x22FF)
        || in(c, 0x2A66, 0x2AFF);
}

} // namespace

std::string_view math_class_name(MathClass c) noexcept
{
    switch (c) {
    case MC::Normal: return "normal";
    case MC::Alphabetic: return "alphabetic";
    case MC::Binary: return "binary";
    case MC::Closing: return "closing";
    case MC::Diacritic: return "diacritic";
    case MC::Fence: return "fence";
    case MC::GlyphPart: return "glyph-part";
    case MC::Large: return "large";
    case MC::Opening: return "opening";
    case MC::Punctuation: return "punctuation";
    case MC::Relation: return "relation";
    case MC::Space: return "space";
    case MC::Unary: return "unary";
    case MC::Vary: return "vary";
    case MC::Special: return "special";
    }
    // Reached only by a value that is no enumerator; it yields an empty view.
    return {};
}

std::optional<MathClass> default_math_class(char32_t c) noexcept
{
    if (auto fixed = fixed_class(c))
        return fixed;
    // ASCII ends here even without a class, so ICU is never asked about it.
    if (c < 0x80)
        return ascii_class(c);
    // Must precede the category tests: U+2980 is a math symbol by category and would come out as
    // Binary.
    if (c == 0x2016 || c == 0x2980 || c == 0x2999 || c == 0xFF5C)
        return MC::Fence;
    auto cat = u_charType(static_cast<UChar32>(c));
    bool math = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_MATH);
    // The ranges admit brackets that lack the math property, such as the ornamental ones from
    // U+2768. Other text brackets, such as U+300C, get no class.
    if (cat == U_START_PUNCTUATION && (math || in(c, 0x2308, 0x232A) || in(c, 0x2768, 0x27EF) || in(c, 0x2983, 0x29FD)))
        return MC::Opening;
    if (cat == U_END_PUNCTUATION && (math || in(c, 0x2308, 0x232A) || in(c, 0x2768, 0x27EF) || in(c, 0x2983, 0x29FD)))
        return MC::Closing;
    if (in(c, 0x2000, 0x200A) || c == 0x205F || c == 0x3000)
        return MC::Space;
    // Letter-like blocks are settled here and never reach the tests below. A letter is Alphabetic,
    // the bold digit U+1D7CE is Normal through its math property, and U+2117, which has neither
    // property, gets no class.
    if (in(c, 0x1D400, 0x1D7FF) || in(c, 0x0391, 0x03F5) || in(c, 0x2102, 0x214F)) {
        if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC))
            return MC::Alphabetic;
        return math ? std::optional(MC::Normal) : std::nullopt;
    }
    if (c == 0x00AC)
        return MC::Unary;
    // The signs that can also stand before a single operand vary, as ASCII '+' and '-' do; U+00D7
    // and U+00F7 are Binary.
    if (c == 0x00B1 || c == 0x00D7 || c == 0x00F7 || c == 0x2212 || c == 0x2213)
        return c == 0x2212 || c == 0x2213 || c == 0x00B1 ? MC::Vary : MC::Binary;
    // Large operators and relations are picked out before the U_MATH_SYMBOL test, which would make
    // a sum sign such as U+2211 Binary.
    if (is_large_operator(c))
        return MC::Large;
    if (is_relation(c))
        return MC::Relation;
    // Only marks with the math property, such as U+20D7; the ordinary accent U+0302 gets no class.
    if (cat == U_NON_SPACING_MARK && math)
        return MC::Diacritic;
    // What remains of the math symbols counts as an operator, for example U+2295.
    if (cat == U_MATH_SYMBOL)
        return MC::Binary;
    // Math characters of other categories, such as the prime U+2032.
    if (math)
        return MC::Normal;
    return std::nullopt;
}

} // namespace tessary::utils
