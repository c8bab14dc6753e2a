// Raw text split into shown lines: tab stops by grapheme columns, every kind of line
// break, the lines kept when nothing changes them, and the lines a shown raw element
// completes with.
#include "tessary/text_elements/raw_split.hpp"

#include "element_calls.hpp"
#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/text_elements/raw_line_elem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;

syntax::Span span_no(std::uint64_t n) { return *syntax::Span::from_number(*syntax::FileId::from_raw(1), n); }

TEST(RawSplit, TabsAdvanceToTheNextStop)
{
    struct Case {
        const char* name;
        std::string_view text;
        std::uint64_t tab_size;
        std::string expected;
    };
    const Case cases[] = {
        {"no tab", "a b", 4, "a b"},
        {"a tab after one column", "a\tb", 4, "a   b"},
        {"a tab at a stop is a whole stop", "abcd\te", 4, "abcd    e"},
        {"a line break starts column 0", "ab\tc\n\td", 2, "ab  c\n  d"},
        {"CR LF is one break", "abc\r\n\tx", 4, "abc\r\n    x"},
        {"a cluster of two code points is one column", "e\u0301\tx", 4, "e\u0301   x"},
        {"tab size 0 removes tabs", "a\t\tb", 0, "ab"},
        {"tab size 1", "ab\tc", 1, "ab c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raw_expand_tabs(c.text, c.tab_size), c.expected) << c.name;

    // A tab size from a document cannot make the text grow without bound.
    EXPECT_EQ(raw_expand_tabs("\t\tx", std::uint64_t{1} << 40).size(), raw_tab_space_budget + 1);
}

TEST(RawSplit, LinesOfTheText)
{
    const syntax::Span element = span_no(9);
    struct Case {
        const char* name;
        RawText text;
        std::vector<std::string> lines;
        std::vector<syntax::Span> spans;
    };
    const Case cases[] = {
        {"lines without a tab stay as they are", RawText{{{fnd::Str("a"), span_no(2)}, {fnd::Str("b"), span_no(3)}}},
         {"a", "b"}, {span_no(2), span_no(3)}},
        {"lines with a tab are expanded and take the element's span",
         RawText{{{fnd::Str("a"), span_no(2)}, {fnd::Str("\tb"), span_no(3)}}}, {"a", "  b"}, {element, element}},
        {"a whole text is cut at every break", RawText{{{fnd::Str("a\r\nb\u2028c\n"), span_no(2)}}, true},
         {"a", "b", "c", ""}, {element, element, element, element}},
        {"an empty text is one empty line", RawText{{{fnd::Str(""), span_no(2)}}, true}, {""}, {element}},
    };
    for (const Case& c : cases) {
        const std::vector<RawLine> lines = raw_split_lines(c.text, 2, element);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text.view(), c.lines[i]) << c.name;
            EXPECT_EQ(lines[i].span, c.spans[i]) << c.name;
        }
    }
}

// A shown raw element completes its lines: numbered from 1 with the count, plain text of
// each line, tabs expanded by the set rules' tab size when the element has none.
TEST(RawSplit, FieldCompletionFillsTheLines)
{
    fnd::Content raw = content_raw(RawText{{{fnd::Str("x\ty\nz"), span_no(4)}}, true}, false, std::nullopt);
    raw.set_span(span_no(4));
    EXPECT_FALSE(fnd::content_fields<RawElem>(raw).lines.has_value());

    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments args = fnd::testing::ArgList().named("tab-size", fnd::Value(4)).build();
    const fnd::Styles styles = *RawElem::table.element_set(engine, args);
    const auto* completion = fnd::element_capability<fnd::FieldCompletion>(raw.element());
    ASSERT_NE(completion, nullptr);
    ASSERT_TRUE(completion->complete(raw, engine, fnd::StyleChain(styles)).has_value());

    const auto& lines = fnd::content_fields<RawElem>(raw).lines;
    ASSERT_TRUE(lines.has_value());
    std::vector<std::string> shown;
    for (const fnd::Content& line : *lines) {
        shown.push_back(fnd::element_debug_text(line));
        EXPECT_EQ(line.span(), span_no(4));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"RawLine { number: 1, count: 2, text: \"x   y\", body: Text(x   y) }",
                                               "RawLine { number: 2, count: 2, text: \"z\", body: Text(z) }"}));
    EXPECT_NE(fnd::element_capability<fnd::DefaultStyles>(raw.element()), nullptr);

    // The lines do not count in equality: the shown element equals the one not yet shown.
    EXPECT_TRUE(fnd::content_equal(raw, content_raw(RawText{{{fnd::Str("x\ty\nz")}}, true}, false, std::nullopt)));
}

} // namespace
} // namespace tessary::text
