// markup_highlight_test.cpp - raw Tessary text cut into lines of styled pieces.
#include "tessary/text_elements/markup_highlight.hpp"

#include "tessary/syntax/parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::text {
namespace {

// A piece: its text and the innermost scope it is drawn with ("-" for the base alone).
struct Line {
    // The line's own characters, without the break that ends it.
    std::string text;
    // In text order; a piece with no characters is kept and shows as "|-".
    std::vector<std::string> pieces;
    friend bool operator==(const Line&, const Line&) = default;
};

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of `Line`; it makes a failed comparison readable.
void PrintTo(const Line& line, std::ostream* os)
{
    *os << '"' << line.text << "\" [";
    for (const auto& p : line.pieces)
        *os << p << "; ";
    *os << ']';
}

// The style of a stack is its innermost scope; pieces are "text|style".
std::vector<Line> lines_of(std::string_view text, const syntax::SyntaxNode& root)
{
    std::vector<Line> lines;
    MarkupHighlightCallbacks<std::string, std::string> callbacks{
        [](std::span<const std::string_view> scopes) {
            // A stack of one holds just the root scope passed below, which means no highlighting
            // scope applies.
            return scopes.size() == 1 ? std::string("-") : std::string(scopes.back());
        },
        [&](std::size_t line, const syntax::ParentedNode&, std::size_t start, std::size_t end, const std::string& style) {
            EXPECT_EQ(line, lines.size());
            // The offsets count from the start of the whole text, not of the line.
            return std::string(text.substr(start, end - start)) + "|" + style;
        },
        [&](std::size_t line, std::size_t start, std::size_t end, std::vector<std::string> pieces) {
            EXPECT_EQ(line, lines.size());
            lines.push_back({std::string(text.substr(start, end - start)), std::move(pieces)});
        },
    };
    highlight_markup(text, root, {"source.tessary"}, callbacks);
    return lines;
}

TEST(MarkupHighlightTest, LinesOfStyledPieces)
{
    struct Case {
        std::string_view name;
        std::string_view text;
        bool code;
        std::vector<Line> expected;
    };
    // A leaf that is itself a break leaves an empty piece on both sides: in "a\nb\n" it closes
    // line "a" with "|-" and opens line "b" with another. A break inside a longer leaf, as in the
    // string, only cuts it, giving `"x` and `y"` in the same style.
    const Case cases[] = {
        {"one line", "hi", false, {{"hi", {"hi|-"}}}},
        {"line feeds, ending in a break", "a\nb\n", false,
         {{"a", {"a|-", "|-"}}, {"b", {"|-", "b|-", "|-"}}, {"", {"|-"}}}},
        {"carriage return and line feed", "a\r\nb", false, {{"a", {"a|-", "|-"}}, {"b", {"|-", "b|-"}}}},
        {"line separator", "a\u2028b", false, {{"a", {"a|-", "|-"}}, {"b", {"|-", "b|-"}}}},
        {"a string over two lines", "\"x\u2029y\"", true,
         {{"\"x", {"\"x|string.quoted.double.tessary"}}, {"y\"", {"y\"|string.quoted.double.tessary"}}}},
        {"scopes nest, innermost last", "= a *b*", false,
         {{"= a *b*",
           {"=|markup.heading.tessary", " |markup.heading.tessary", "a|markup.heading.tessary",
            " |markup.heading.tessary", "*|markup.bold.tessary", "b|markup.bold.tessary", "*|markup.bold.tessary"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The string case needs the code parser; the heading and bold marks mean something only to
        // the markup parser.
        syntax::SyntaxNode root = c.code ? syntax::parse_code(c.text) : syntax::parse(c.text);
        EXPECT_EQ(lines_of(c.text, root), c.expected);
    }
}

TEST(MarkupHighlightTest, SlicesKeepEachBreakWhole)
{
    struct Case {
        std::string_view text;
        std::vector<LineSlice> expected;
    };
    // Slices are byte ranges that leave out the break. U+2028 and U+2029 take three bytes each in
    // UTF-8, so the slices of the seventh case are 0 to 1, an empty one at 4, and 7 to 8. A
    // carriage return with its line feed is one break, and a final break opens an empty last line.
    const Case cases[] = {
        {"", {{0, 0}}},
        {"ab", {{0, 2}}},
        {"a\nb", {{0, 1}, {2, 3}}},
        {"a\r\nb", {{0, 1}, {3, 4}}},
        {"a\rb", {{0, 1}, {2, 3}}},
        {"a\u0085b", {{0, 1}, {3, 4}}},
        {"a\u2028\u2029b", {{0, 1}, {4, 4}, {7, 8}}},
        {"a\v\fb\n", {{0, 1}, {2, 2}, {3, 4}, {5, 5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markup_line_slices(c.text), c.expected) << c.text;
}

} // namespace
} // namespace tessary::text
