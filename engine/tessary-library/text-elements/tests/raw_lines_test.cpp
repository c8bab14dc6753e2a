// Raw text lines built from the highlighter's tokens: numbers and count, texts, bodies,
// the columns of tokens, and ranges that are not on character boundaries.
#include "tessary/text_elements/raw_line_elem.hpp"
#include "tessary/text_elements/raw_markup_lines.hpp"

#include "tessary/syntax/parser.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;

// Each piece shows its token, its column and its style.
RawLineAssembly assembly(std::string_view text, std::span<const RawLine> lines)
{
    // The assembly hands a style back as the untyped pointer it was given, and this lambda reads
    // it as a `std::string`. Each style passed to `add_token` in these tests must therefore be the
    // address of a `std::string`; a pointer to anything else would be undefined behaviour.
    return RawLineAssembly(text, lines, [](std::string_view token, const void* style, syntax::Span, std::size_t column) {
        return fnd::content_text(fnd::Str(std::string(token) + "@" + std::to_string(column) + ":" +
                                          *static_cast<const std::string*>(style)));
    });
}

std::vector<std::string> debug_texts(const std::vector<fnd::Content>& lines)
{
    std::vector<std::string> out;
    for (const fnd::Content& line : lines)
        out.push_back(fnd::element_debug_text(line));
    return out;
}

TEST(RawLines, EachLineGetsItsNumberTextAndPieces)
{
    // "let x\n\n  y = 1": three lines, the second empty.
    const std::string text = "let x\n\n  y = 1";
    // The table holds the line texts without their breaks, while the calls below take byte offsets
    // into `text`, where the breaks count: the three lines are bytes 0-5, 6-6 and 7-14.
    const std::vector<RawLine> table = {{fnd::Str("let x")}, {fnd::Str("")}, {fnd::Str("  y = 1")}};
    const std::string keyword = "kw", plain = "plain";
    RawLineAssembly lines = assembly(text, table);
    lines.add_token(0, 0, 3, &keyword);
    lines.add_token(0, 3, 5, &plain);
    lines.finish_line(0, 0, 5);
    lines.finish_line(1, 6, 6);
    // Only bytes 9-10, the `y`, are added for this line, so its body is that one piece while its
    // text still comes whole from the table. The line starts at byte 7, which gives the expected
    // column 9 - 7 = 2.
    lines.add_token(2, 9, 10, &plain);
    lines.finish_line(2, 7, 14);
    EXPECT_EQ(debug_texts(lines.take_lines()),
              (std::vector<std::string>{
                  "RawLine { number: 1, count: 3, text: \"let x\", body: Sequence [Text(let@0:kw), Text( x@3:plain)] }",
                  // An empty line has an empty text and body; the pieces of line 1 stay there.
                  "RawLine { number: 2, count: 3, text: \"\", body: Sequence [] }",
                  // The column counts from the line's start.
                  "RawLine { number: 3, count: 3, text: \"  y = 1\", body: Text(y@2:plain) }",
              }));
    // Taking the lines moves them out of the assembly, so a second call has nothing left to give.
    EXPECT_TRUE(lines.take_lines().empty());
}

TEST(RawLines, RangesOffCharacterBoundariesAreInternalFaults)
{
    // The literal is in two parts because a hex escape takes in every hex digit after it, and `b`
    // is one. The text is four bytes long, with character boundaries at 0, 1, 3 and 4.
    const std::string text = "a\xC3\xA9"  // "aé": the é takes bytes 1 and 2
                             "b";
    const std::vector<RawLine> table = {{fnd::Str(text)}};
    const std::string style = "s";
    // The faults are a start inside the é (2-3), an end inside it (0-2), an end before the start
    // (3-1) and an end past the four bytes (0-5). The range 1-3 is exactly the é and has to pass.
    struct Case {
        std::size_t start, end;
        bool fault;
    } cases[] = {{0, 4, false}, {1, 3, false}, {2, 3, true}, {0, 2, true}, {3, 1, true}, {0, 5, true}};
    for (const Case& c : cases) {
        // A new assembly for each case keeps the pieces and the finished line of one case out of
        // the next.
        RawLineAssembly lines = assembly(text, table);
        if (c.fault) {
            EXPECT_THROW(lines.add_token(0, c.start, c.end, &style), utils::InternalFault) << c.start << "-" << c.end;
            EXPECT_THROW(lines.finish_line(0, c.start, c.end), utils::InternalFault) << c.start << "-" << c.end;
        } else {
            EXPECT_NO_THROW(lines.add_token(0, c.start, c.end, &style));
            EXPECT_NO_THROW(lines.finish_line(0, c.start, c.end));
        }
    }
}

TEST(RawLines, MarkupTextBecomesOneLineElementPerLine)
{
    // Each break ends a line whatever its length, and columns count from the line's start.
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<std::string_view> lines;
        std::vector<std::string> expected;
    };
    // The token of a break is cut in two empty pieces: one closes the line before it, at the
    // column after that line's text, and one opens the next line at column 0. After `a` these are
    // `@1:p` and `@0:p`, whether the break is one byte, two, or the three of U+2028.
    const Case cases[] = {
        {"line feed", "a\nbc", {"a", "bc"},
         {"RawLine { number: 1, count: 2, text: \"a\", body: Sequence [Text(a@0:p), Text(@1:p)] }",
          "RawLine { number: 2, count: 2, text: \"bc\", body: Sequence [Text(@0:p), Text(bc@0:p)] }"}},
        {"carriage return and line feed", "a\r\nbc", {"a", "bc"},
         {"RawLine { number: 1, count: 2, text: \"a\", body: Sequence [Text(a@0:p), Text(@1:p)] }",
          "RawLine { number: 2, count: 2, text: \"bc\", body: Sequence [Text(@0:p), Text(bc@0:p)] }"}},
        {"line separator", "a\u2028b *c*", {"a", "b *c*"},
         {"RawLine { number: 1, count: 2, text: \"a\", body: Sequence [Text(a@0:p), Text(@1:p)] }",
          "RawLine { number: 2, count: 2, text: \"b *c*\", body: Sequence [Text(@0:p), Text(b@0:p), Text( @1:p), "
          "Text(*@2:p), Text(c@3:p), Text(*@4:p)] }"}},
        {"a break at the end leaves an empty last line", "a\u2028", {"a", ""},
         {"RawLine { number: 1, count: 2, text: \"a\", body: Sequence [Text(a@0:p), Text(@1:p)] }",
          "RawLine { number: 2, count: 2, text: \"\", body: Text(@0:p) }"}},
    };
    const std::string style = "p";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RawLine> table;
        for (std::string_view line : c.lines)
            table.push_back({fnd::Str(line)});
        const syntax::SyntaxNode root = syntax::parse(c.text);
        const std::string text(c.text);
        // The style callback ignores the scopes it is given and returns the same string for all of
        // them, so the expected texts depend only on how tokens are cut and where they start.
        std::vector<fnd::Content> lines = raw_markup_lines(
            text, table, root, {"source.tessary"}, [&](std::span<const std::string_view>) { return &style; },
            [](std::string_view token, const void* s, syntax::Span, std::size_t column) {
                return fnd::content_text(fnd::Str(std::string(token) + "@" + std::to_string(column) + ":" +
                                                  *static_cast<const std::string*>(s)));
            });
        EXPECT_EQ(debug_texts(lines), c.expected);
    }
}

} // namespace
} // namespace tessary::text
