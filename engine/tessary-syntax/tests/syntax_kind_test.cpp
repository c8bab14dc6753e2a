/*
 * Pins the wording that users see for syntax kinds, the numeric values of two enumerators, and
 * which kinds count as keywords, trivia, terminators or errors. The predicates are tested mostly
 * with kinds that could easily be put on the wrong side.
 */
#include "tessary/syntax/syntax_kind.hpp"

#include <gtest/gtest.h>

using namespace tessary::syntax;
using K = SyntaxKind;

TEST(SyntaxKind, DisplayNames)
{
    struct Case { SyntaxKind kind; std::string_view name; };
    const Case cases[] = {
        {K::End, "end of tokens"},        {K::Error, "syntax error"},        {K::Parenthesized, "group"},
        {K::Numeric, "numeric value"},    {K::Named, "named pair"},          {K::Let, "keyword `let`"},
        {K::LetBinding, "`let` expression"}, {K::Not, "operator `not`"},    {K::None, "`none`"},
        {K::Eq, "equals sign"},           {K::EqEq, "equality operator"},    {K::HyphEq, "subtract-assign operator"},
        {K::RightParen, "closing paren"}, {K::DestructAssignment, "destructuring assignment expression"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(syntax_kind_name(c.kind), c.name) << syntax_kind_debug(c.kind);
    EXPECT_EQ(syntax_kind_debug(K::FuncCall), "FuncCall");
    // Adding, removing or moving an enumerator ahead of these two without explicit values shifts
    // their numbers and fails here.
    EXPECT_EQ(static_cast<int>(K::Dollar), 54);
    EXPECT_EQ(static_cast<int>(K::Code), 95);
}

TEST(SyntaxKind, Predicates)
{
    EXPECT_FALSE(kind_is_keyword(K::Ident));
    // The literals are not treated alike: Bool is no keyword, while None and Auto are.
    EXPECT_FALSE(kind_is_keyword(K::Bool));
    EXPECT_FALSE(kind_is_keyword(K::Code));
    EXPECT_TRUE(kind_is_keyword(K::None));
    EXPECT_TRUE(kind_is_keyword(K::Auto));
    EXPECT_TRUE(kind_is_keyword(K::As));
    // A Linebreak counts as content, but a Parbreak is trivia.
    EXPECT_FALSE(kind_is_trivia(K::Linebreak));
    EXPECT_FALSE(kind_is_trivia(K::Text));
    EXPECT_TRUE(kind_is_trivia(K::Parbreak));
    EXPECT_TRUE(kind_is_trivia(K::Shebang));
    EXPECT_FALSE(kind_is_terminator(K::Dollar));
    EXPECT_TRUE(kind_is_terminator(K::Semicolon));
    EXPECT_TRUE(kind_is_error(K::Error));
}
