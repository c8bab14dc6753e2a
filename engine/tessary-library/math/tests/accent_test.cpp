// accent_test.cpp - the spellings of an accent and the combining character each stands for.
#include "tessary/foundations/values/accent_normalize.hpp"
#include "tessary/math/accent_elem.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/math/accent_cast.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tessary::math {
namespace {

using foundations::accent_normalize;

// The whole text has to be a known spelling. An empty expected value means that accent_normalize
// finds no combining form, as for "^^", although "^" alone is known.
TEST(AccentNormalizeTest, SpellingsGiveTheirCombiningForm)
{
    struct Case {
        std::string_view text;
        std::optional<char32_t> expected;
    };
    // Several spellings can share one mark: "-" and the minus sign both give U+0305, and both
    // rightwards arrows give U+20D7. The variation selector matters too, since the two-way arrow
    // is accepted with U+FE0E and refused with U+FE0F.
    const Case cases[] = {
        {"^", U'\u0302'},
        {"-", U'\u0305'},
        {"\u2212", U'\u0305'},                 // minus sign
        {"`", U'\u0300'},
        {"\u00B4", U'\u0301'},                 // spacing acute
        {"~", U'\u0303'},
        {"\u223C", U'\u0303'},                 // tilde operator
        {".", U'\u0307'},
        {"\u25CB", U'\u030A'},                 // white circle
        {"\u2192", U'\u20D7'},
        {"\u27F6", U'\u20D7'},                 // long right arrow
        {"\u2194\uFE0E", U'\u20E1'},           // with the text presentation selector
        {"\u21C0", U'\u20D1'},
        {"\u2013", std::nullopt},              // en dash
        {"\u2194\uFE0F", std::nullopt},        // emoji presentation
        {"\u00B8", std::nullopt},              // cedilla
        {"", std::nullopt},
        {"^^", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accent_normalize(c.text), c.expected) << c.text;
}

TEST(AccentNormalizeTest, CombiningFormsMapToThemselves)
{
    const char32_t combining[] = {0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308, 0x30A,
                                  0x30B, 0x30C, 0x20DB, 0x20DC, 0x20D6, 0x20D7, 0x20E1, 0x20D0, 0x20D1};
    // Copying into a std::string keeps the bytes alive after the temporary symbol is destroyed at
    // the end of the statement.
    for (char32_t c : combining) {
        std::string text(foundations::Symbol::from_char(c).get());
        // The optional result is compared with a plain character, so an empty result fails as
        // well. The code point is printed in hex because a combining mark is hard to read alone.
        EXPECT_EQ(accent_normalize(text), c) << std::hex << static_cast<std::uint32_t>(c);
    }
}

// Success and failure are both folded into one string, which lets the cases below list accents and
// error messages in the same column.
std::string accent_outcome(foundations::Value value)
{
    auto accent = cast_accent(std::move(value));
    return accent ? accent_debug(*accent) : "error: " + accent.error().message().str();
}

TEST(AccentCastTest, StringsSymbolsAndSymbolElements)
{
    namespace fnd = tessary::foundations;
    using fnd::Str;
    using fnd::Value;
    // The kind of value decides the error. Strings of zero or two characters ask for exactly one
    // character, while a symbol element holding "ab" asks for a single codepoint. A text element
    // with the arrow fails although a symbol element with the same arrow passes. None gets the
    // symbol message, and an integer gets the type message.
    const std::pair<Value, std::string> cases[] = {
        {Value(Str("`")), "Accent(\u0300)"},
        {Value(Str("\u0300")), "Accent(\u0300)"},
        {Value(Str("~")), "Accent(\u0303)"},
        {Value(Str("\u00B8")), "Accent(\u00B8)"},  // one character outside the table is itself
        {Value(fnd::Symbol::single("\u2192")), "Accent(\u20D7)"},
        {Value(fnd::content_symbol(Str("\u2192"))), "Accent(\u20D7)"},
        {Value(fnd::content_symbol(Str("x"))), "Accent(x)"},
        {Value(Str("ab")), "error: expected exactly one character"},
        {Value(Str("")), "error: expected exactly one character"},
        {Value(fnd::content_symbol(Str("ab"))), "error: expected a single-codepoint symbol"},
        {Value(fnd::content_text(Str("\u2192"))), "error: expected a single-codepoint symbol"},
        {Value(), "error: expected a single-codepoint symbol"},
        {Value(std::int64_t{1}), "error: expected string or content, found integer"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(accent_outcome(value), expected);
}

TEST(AccentCastTest, FieldsCapabilityAndCombiningClasses)
{
    namespace fnd = tessary::foundations;
    const fnd::ElementTable& accent = AccentElem::table;
    // An id is the field's position in the table, and names match by exact case, so "BASE" and the
    // empty name have none.
    const std::pair<std::string_view, std::optional<std::uint8_t>> fields[] = {
        {"base", 0}, {"accent", 1}, {"size", 2}, {"dotless", 3}, {"BASE", std::nullopt}, {"Accent", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, id] : fields)
        EXPECT_EQ(accent.element_field_id(name), id) << name;
    // The accent has the MathOnly capability and lacks the other two asked for here.
    EXPECT_TRUE(fnd::element_can(accent, fnd::MathOnly::id));
    EXPECT_FALSE(fnd::element_can(accent, fnd::Locatable::id));
    EXPECT_FALSE(fnd::element_can(accent, fnd::PlainTextSource::id));

    // These are Unicode canonical combining classes: 230 attaches above, 220 below, 1 is an
    // overlay and 0 is not reordered. The last pair covers a code point above U+FFFF.
    const std::pair<char32_t, std::uint8_t> classes[] = {{U'a', 0}, {0x301, 230}, {0x323, 220}, {0x20D7, 230},
                                                         {0x334, 1}, {0x1F600, 0}};
    for (const auto& [c, expected] : classes)
        EXPECT_EQ(combining_class(c), expected) << std::hex << static_cast<std::uint32_t>(c);
}

} // namespace
} // namespace tessary::math
