/*
 * Checks syntax highlighting by parsing a text, asking for its highlight ranges and comparing
 * these with pinned lists. Most tests go through tagged(), which turns each range into a scope
 * name and the slice of text it covers, so an expectation reads without offsets. The byte offsets,
 * the nesting depth and the error tag are checked on the ranges themselves. One fixture file is
 * meant to bring up each tag at least once, so a new tag needs a place in that file too.
 */
#include "tessary/syntax/highlight.hpp"

#include "tessary/syntax/parser.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace tessary::syntax;

namespace {

// Reads in binary mode, so line endings reach the parser unchanged on platforms that would
// otherwise translate them.
std::string read_fixture(const char* name)
{
    std::ifstream in(std::string(TESSARY_SYNTAX_FIXTURES) + "/" + name, std::ios::binary);
    // A file that cannot be opened is reported by name here. The function then goes on and returns
    // what it could read, which is nothing.
    EXPECT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One highlighted range in readable form. Both parts are owned strings, so a value outlives the
// tree and the text it was made from.
struct Tagged {
    std::string scope;
    std::string text;
    // Comparing member by member is what lets whole vectors of these be compared in one
    // expectation.
    friend bool operator==(const Tagged&, const Tagged&) = default;
};

// Googletest uses this operator to print mismatches and finds it because it shares a namespace
// with the type. The bars make empty text and outer spaces visible.
std::ostream& operator<<(std::ostream& out, const Tagged& t) { return out << t.scope << " |" << t.text << "|"; }

// Runs the whole path from text to tagged slices, in the order in which the ranges are given. The
// parser can be swapped to highlight text that starts in another mode, with markup as the default.
std::vector<Tagged> tagged(std::string_view text, SyntaxNode (*parser)(std::string_view) = parse)
{
    auto root = parser(text);
    std::vector<Tagged> out;
    for (const auto& r : highlight_ranges(root))
        out.push_back({std::string(highlight_tag_scope(r.tag)), std::string(text.substr(r.start, r.end - r.start))});
    return out;
}

} // namespace

// The fixture uses every tag once at least; the whole tagging is pinned in text order.
TEST(Highlight, FixtureTagsEveryScope)
{
    // The hash before embedded code has no scope of its own but takes that of what follows:
    // keyword before let, function before a call. The invalid entry with empty text stands where
    // the name after the second let is missing, so a range of zero length is reported and not
    // dropped.
    const std::vector<Tagged> expected = {
        {"comment.tessary", "#!tessary"},
        {"comment.tessary", "// comment"},
        {"markup.heading.tessary", "= Heading"},
        {"entity.name.label.tessary", "<label>"},
        {"markup.other.reference.tessary", "@ref"},
        {"markup.bold.tessary", "*strong*"},
        {"markup.italic.tessary", "_emph_"},
        {"markup.underline.link.tessary", "https://example.com"},
        {"markup.raw.tessary", "`raw`"},
        {"constant.character.escape.tessary", "\\#"},
        {"constant.character.escape.tessary", "---"},
        {"constant.character.escape.tessary", "\\"},
        {"punctuation.definition.list.tessary", "-"},
        {"punctuation.definition.list.tessary", "+"},
        {"punctuation.definition.list.tessary", "/"},
        {"markup.list.term.tessary", "Term"},
        {"punctuation.tessary", ":"},
        {"punctuation.definition.math.tessary", "$"},
        {"meta.interpolation.tessary", "pi"},
        {"keyword.operator.math.tessary", "_"},
        {"keyword.operator.math.tessary", "^"},
        {"keyword.operator.math.tessary", "&"},
        {"keyword.operator.math.tessary", "/"},
        {"punctuation.definition.math.tessary", "$"},
        {"keyword.tessary", "#"},
        {"keyword.tessary", "let"},
        {"entity.name.function.tessary", "f"},
        {"punctuation.tessary", "("},
        {"punctuation.tessary", ")"},
        {"keyword.operator.tessary", "="},
        {"keyword.operator.tessary", "+"},
        {"constant.numeric.tessary", "1"},
        {"keyword.operator.tessary", "*"},
        {"constant.numeric.tessary", "2"},
        {"entity.name.function.tessary", "#"},
        {"entity.name.function.tessary", "f"},
        {"punctuation.tessary", "("},
        {"string.quoted.double.tessary", "\"s\""},
        {"punctuation.tessary", ")"},
        {"punctuation.tessary", "["},
        {"punctuation.tessary", "]"},
        {"keyword.tessary", "#"},
        {"keyword.tessary", "show"},
        {"entity.name.function.tessary", "heading"},
        {"punctuation.tessary", ":"},
        {"keyword.operator.tessary", "=>"},
        {"punctuation.tessary", "#"},
        {"punctuation.tessary", "("},
        {"constant.numeric.tessary", "1.5em"},
        {"punctuation.tessary", ","},
        {"constant.numeric.tessary", "3"},
        {"punctuation.tessary", ","},
        {"keyword.tessary", "true"},
        {"punctuation.tessary", ")"},
        {"meta.interpolation.tessary", "#"},
        {"meta.interpolation.tessary", "a"},
        {"punctuation.tessary", "."},
        {"meta.interpolation.tessary", "b"},
        {"punctuation.tessary", "."},
        {"meta.interpolation.tessary", "c"},
        {"meta.interpolation.tessary", "#"},
        {"meta.interpolation.tessary", "foo"},
        {"keyword.tessary", "#"},
        {"keyword.tessary", "let"},
        {"invalid.tessary", ""},
        {"keyword.operator.tessary", "="},
        {"constant.numeric.tessary", "1"},
    };
    auto actual = tagged(read_fixture("highlight.tsr"));
    EXPECT_EQ(actual, expected);

    // The list above could be edited to match a poorer fixture, so this second check asks for each
    // scope by itself. It counts from 0 to highlight_tag_count and so relies on the tag values
    // having no gaps.
    std::set<std::string> scopes;
    for (const auto& t : actual)
        scopes.insert(t.scope);
    for (std::size_t i = 0; i < highlight_tag_count; ++i)
        EXPECT_TRUE(scopes.count(std::string(highlight_tag_scope(static_cast<HighlightTag>(i)))))
            << highlight_tag_scope(static_cast<HighlightTag>(i));
}

// The colour of a name depends on what stands next to it, which these cases vary one step at a
// time.
TEST(Highlight, NeighbourRules)
{
    struct Case {
        const char* name;
        const char* markup;
        std::vector<Tagged> expected;
    };
    // An argument list or content block directly after a name makes it a function. With a space
    // before it, "(x)" is plain text, so foo is only an interpolation. In a.b(c) just the b next
    // to the parenthesis becomes a function, while a keeps the interpolation scope.
    const Case cases[] = {
        {"call: the hash colours like the name", "#foo(x)",
         {{"entity.name.function.tessary", "#"}, {"entity.name.function.tessary", "foo"},
          {"punctuation.tessary", "("}, {"punctuation.tessary", ")"}}},
        {"content block call", "#foo[b]",
         {{"entity.name.function.tessary", "#"}, {"entity.name.function.tessary", "foo"},
          {"punctuation.tessary", "["}, {"punctuation.tessary", "]"}}},
        {"space before the paren", "#foo (x)",
         {{"meta.interpolation.tessary", "#"}, {"meta.interpolation.tessary", "foo"}}},
        {"field chain after a dot takes the tag before it", "#a.b(c)",
         {{"meta.interpolation.tessary", "#"}, {"meta.interpolation.tessary", "a"}, {"punctuation.tessary", "."},
          {"entity.name.function.tessary", "b"}, {"punctuation.tessary", "("}, {"punctuation.tessary", ")"}}},
        {"term description gets no tag", "/ T: d",
         {{"punctuation.definition.list.tessary", "/"}, {"markup.list.term.tessary", "T"},
          {"punctuation.tessary", ":"}}},
        {"heading marker and text get none", "== A", {{"markup.heading.tessary", "== A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tagged(c.markup), c.expected);
    }

    // In code mode the star is an arithmetic operator and does not open strong text. The variable
    // x is neither a call nor an interpolation and so gets no range.
    auto code = tagged("let x = 2 * 3", parse_code);
    EXPECT_EQ(code, (std::vector<Tagged>{{"keyword.tessary", "let"},
                                         {"keyword.operator.tessary", "="},
                                         {"constant.numeric.tessary", "2"},
                                         {"keyword.operator.tessary", "*"},
                                         {"constant.numeric.tessary", "3"}}));
}

// Ranges are byte offsets: slicing the text with them gives each node's own text, also
// after and between multi-byte characters.
TEST(Highlight, RangesStayOnBytesWithMultiByteText)
{
    // Characters of two, three and four bytes are mixed so that byte and character positions drift
    // apart. The first star is the fourth character but starts at byte 7, after 2 + 4 + 1 bytes.
    const std::string text = "\u00e9\U0001F600 *\u00fc #f(\"\u00f6\u4e2d\")* $\u03b1 -> \u03b2$ `\u00e4`";
    auto root = parse(text);
    auto ranges = highlight_ranges(root);
    std::vector<std::pair<std::string, std::size_t>> slices;
    for (const auto& r : ranges) {
        // Checked before slicing, since an offset beyond the text must fail here and not inside
        // substr.
        ASSERT_LE(r.end, text.size());
        slices.emplace_back(text.substr(r.start, r.end - r.start), r.depth);
    }
    // Depth counts the enclosing ranges: the call inside the strong text is at 1, under the range
    // of the strong text itself. The equation has no range of its own, so its dollars and arrow
    // stay at 0. Plain letters appear in no range.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"*\u00fc #f(\"\u00f6\u4e2d\")*", 0},
        {"#", 1},
        {"f", 1},
        {"(", 1},
        {"\"\u00f6\u4e2d\"", 1},
        {")", 1},
        {"$", 0},
        {"->", 0},
        {"$", 0},
        {"`\u00e4`", 0},
    };
    EXPECT_EQ(slices, expected);
}

// The closing bracket does not match the open parenthesis, so the tree must hold an error. Only
// the presence of an error range is required, not its position or number, which leaves error
// recovery free to change.
TEST(Highlight, ErrorNodesAreInvalid)
{
    auto root = parse("#(1, ]");
    bool saw_error = false;
    for (const auto& r : highlight_ranges(root))
        saw_error = saw_error || r.tag == HighlightTag::Error;
    EXPECT_TRUE(saw_error);
    EXPECT_EQ(highlight_tag_scope(HighlightTag::Error), "invalid.tessary");
    EXPECT_EQ(highlight_tag_scope(HighlightTag::Comment), "comment.tessary");
}
