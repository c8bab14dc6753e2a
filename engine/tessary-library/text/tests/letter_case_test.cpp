// letter_case_test.cpp - full case mappings, and the string-or-content argument.
#include "tessary/text/letter_case.hpp"

#include "call_helper.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/foundations/values/value.hpp"

#include <gtest/gtest.h>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;

// Checks case mapping at three levels: the plain string mapping, the cast that sorts a value into
// string or content, and the upper and lower functions that build on both ideas. Strings are
// expected to come back with new letters, while content comes back with its letters unchanged and
// a case property in its styles. The two outcome helpers flatten results and errors into one
// string, so success and failure rows can share a table. The last test then looks the property up
// through a style chain.
TEST(LetterCaseTest, FullMappings)
{
    // The trailing underscore keeps this row type from hiding the Case enum that its first field
    // uses.
    struct Case_ {
        Case letter_case;
        std::string_view text;
        std::string_view expected;
    };
    const Case_ cases[] = {
        {Case::Upper, "stra\u00DFe", "STRASSE"},                     // one character becomes two
        {Case::Lower, "\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C2"},   // a final sigma at the end
        {Case::Lower, "\u03A3\u0391\u03A3 \u03A3\u0391", "\u03C3\u03B1\u03C2 \u03C3\u03B1"},
        {Case::Upper, "Hello, World 42!", "HELLO, WORLD 42!"},       // ASCII
        {Case::Lower, "Hello, World 42!", "hello, world 42!"},
        {Case::Upper, "\u00E9t\u00E9", "\u00C9T\u00C9"},
        {Case::Lower, "I\u0130", "ii\u0307"},                        // no Turkish rules by default
        {Case::Upper, "", ""},
    };
    for (const Case_& c : cases)
        EXPECT_EQ(apply_case(c.letter_case, c.text).view(), c.expected) << c.text;
}

// Names the alternative the cast chose, so a symbol turned into a string reads differently from
// one turned into content. Text content gets its own label; other content is named by its element.
std::string cast_outcome(fnd::Value value)
{
    auto cast = cast_str_or_content(std::move(value));
    if (!cast)
        return "error: " + cast.error().message().str();
    if (const auto* s = std::get_if<fnd::Str>(&*cast))
        return "str " + s->str();
    const auto& content = std::get<fnd::Content>(*cast);
    return content.is(fnd::TextElem::table) ? "text content" : std::string("content ") + std::string(content.element().name);
}

TEST(LetterCaseTest, StringOrContent)
{
    // A value of none is accepted and becomes an empty sequence, whereas an integer is refused
    // rather than converted to its digits.
    const std::pair<fnd::Value, std::string> cases[] = {
        {fnd::Value(fnd::Str("ab")), "str ab"},
        {fnd::Value(fnd::Symbol::single("\u2192")), "str \u2192"},
        {fnd::Value(fnd::content_text(fnd::Str("ab"))), "text content"},
        {fnd::Value(), "content sequence"},
        {fnd::Value(std::int64_t{3}), "error: expected string or content, found integer"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(cast_outcome(value), expected);
}

// What upper or lower gives: a string's repr, or the content's element with the debug
// texts of its styles and its child's repr.
std::string call_outcome(const fnd::FuncTable& function, fnd::Value argument)
{
    auto result = fnd::testing::call(function, fnd::testing::ArgList().pos(std::move(argument)));
    // A failed call carries a list of diagnostics; the first one's message is compared.
    if (!result)
        return "error: " + result.error()[0].message.str();
    if (!result->is(fnd::ValueKind::Content))
        return fnd::value_repr(*result);
    const fnd::Content content = result->as_content();
    if (!content.is(fnd::StyledElem::table))
        return "unstyled";
    std::string out;
    const fnd::Styles& styles = fnd::styled_styles(content);
    // Entries are joined in list order, so an expected string also fixes where the new property
    // stands among older ones.
    for (std::size_t i = 0; i < styles.size(); ++i)
        out += styles.entry(i).debug_text() + " ";
    return out + "around " + fnd::value_repr(fnd::Value(fnd::styled_child(content)));
}

TEST(LetterCaseTest, UpperAndLowerMapStringsAndStyleContent)
{
    const fnd::Content text = fnd::content_text(fnd::Str("Straße"));
    fnd::Styles lang_rule;
    lang_rule.push(fnd::StyleProperty::make(fnd::TextElem::table, fnd::text_lang_field, fnd::Str("de")));
    const fnd::Content styled = fnd::content_styled_with_map(text, lang_rule);
    const struct {
        const fnd::FuncTable* function;
        fnd::Value argument;
        std::string expected;
    } cases[] = {
        {&upper_function, fnd::Value(fnd::Str("straße")), "\"STRASSE\""},
        {&lower_function, fnd::Value(fnd::Str("ΑΣ")), "\"ας\""},
        {&lower_function, fnd::Value(fnd::Str("")), "\"\""},
        // Content keeps its letters: layout maps them under the case property.
        {&upper_function, fnd::Value(text), "Set(text.#letter-case: Upper) around [Straße]"},
        {&lower_function, fnd::Value(), "Set(text.#letter-case: Lower) around []"},
        // A styled content takes the property into its own list rather than a new wrapper.
        {&upper_function, fnd::Value(styled), "Set(text.#letter-case: Upper) Set(text.lang: \"de\") around [Straße]"},
        {&upper_function, fnd::Value(std::int64_t{1}), "error: expected string or content, found integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call_outcome(*c.function, c.argument), c.expected) << c.function->name;

    // The property is the case that layout reads from the chain.
    auto result = fnd::testing::call(upper_function, fnd::testing::ArgList().pos(fnd::Value(text)));
    // Stops the test here on failure, since the result is dereferenced below.
    ASSERT_TRUE(result);
    const fnd::StyleChain chain(fnd::styled_styles(result->as_content()));
    const Case* found = fnd::style_chain_find<Case>(chain, fnd::TextElem::table, text_case_field);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, Case::Upper);
}

} // namespace
} // namespace tessary::text
