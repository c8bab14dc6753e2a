// letter_case_test.cpp - full case mappings, and the string-or-content argument.
#include "tessary/text/letter_case.hpp"

#include "tessary/foundations/element_text.hpp"
#include "tessary/foundations/symbol.hpp"
#include "tessary/foundations/value.hpp"

#include <gtest/gtest.h>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;

TEST(LetterCaseTest, FullMappings)
{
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

} // namespace
} // namespace tessary::text
