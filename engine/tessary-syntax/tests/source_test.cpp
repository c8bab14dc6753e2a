/*
 * Checks that a source ties a text to a syntax tree whose nodes carry spans, and that the tree
 * made after an edit equals a fresh parse. Texts enter through source_new or Source::make_after,
 * and spans lead back to byte ranges through source_span_range or to nodes through
 * source_find_node. The edit tests take each edited text both ways, from the earlier tree and from
 * scratch, and compare the two as strings. They also check span numbers, shared records and the
 * recorded top-level points from which the next reparse starts.
 */
#include "tessary/syntax/source.hpp"

#include "tessary/syntax/parented_node.hpp"
#include "parented_walk.hpp"
#include "tree_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <tuple>
#include <vector>

using namespace tessary::syntax;

namespace {

// Builds an id straight from its number without interning a path, so these tests depend on no
// interner state. The dereference requires a number that from_raw accepts.
FileId source_file(std::uint16_t raw) { return *FileId::from_raw(raw); }

} // namespace

TEST(Source, EmptyTextGivesAnEmptyRoot)
{
    auto source = source_new(source_file(3), "");
    EXPECT_EQ(source.root().kind(), SyntaxKind::Markup);
    EXPECT_EQ(source.root().len(), 0u);
    // A text without any newline still has one line, and the empty root still has a span that
    // resolves, to the empty range at 0.
    EXPECT_EQ(source.lines().line_count(), 1u);
    EXPECT_EQ(source_span_range(source, source.root().span()), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(Source, CopiesShareOneRecord)
{
    auto a = source_new(source_file(3), "= Hi\n");
    auto copy = a;
    // The same id and text made a second time give equal content but a separate record; only
    // copying a Source shares one.
    auto b = source_new(source_file(3), "= Hi\n");
    EXPECT_TRUE(copy.shares_record_with(a));
    EXPECT_FALSE(b.shares_record_with(a));
    EXPECT_EQ(b.text(), a.text());
    EXPECT_EQ(b.root().full_text(), a.root().full_text());
    EXPECT_EQ(a.lines().line_count(), 2u);
}

TEST(Source, EveryNodeCarriesTheFileId)
{
    auto source = source_new(source_file(9), "#let x = 1\n*a* _b_ $c$ #x");
    std::size_t count = 0;
    tessary::syntax::testing::walk(parented_root(source.root()), [&](const ParentedNode& p) {
        ++count;
        EXPECT_EQ(p.node().span().file_id(), source_file(9));
        EXPECT_FALSE(p.node().span().range()) << "node spans, not ranges";
    });
    // The walk visits the root as well, and descendants() counts the node itself, so the two
    // totals agree without an adjustment.
    EXPECT_EQ(count, source.root().descendants());
    EXPECT_EQ(source_span_range(source, source.root().span()),
              (std::pair<std::size_t, std::size_t>{0, source.text().size()}));
    EXPECT_FALSE(source_span_range(source, Span::detached()));
}

TEST(Source, HashSlotsStartEmpty)
{
    auto source = source_new(source_file(3), "x");
    EXPECT_FALSE(source.cached_root_hash());
    // The root hash and the lines hash have separate slots: filling this one must leave the other
    // empty, as the last check shows.
    source.cache_root_hash({1, 2});
    auto copy = source;
    EXPECT_EQ(copy.cached_root_hash(), (Hash128{1, 2})) << "the slot lives in the shared record";
    EXPECT_FALSE(copy.cached_lines_hash());
}

TEST(Source, SmallByteRangesBecomeRangeSpans)
{
    auto source = source_new(source_file(4), "hello world");
    auto span = source_range_span(source, 6, 11);
    EXPECT_EQ(span.file_id(), source_file(4));
    // The offsets are held in the span itself, so they come back without a lookup in the tree.
    EXPECT_EQ(span.range(), (std::pair<std::uint64_t, std::uint64_t>{6, 11}));
}

// Past 8 MiB a range span would be clamped to a wrong place; the span of the node that
// covers the range still points into the right file, at the right text.
TEST(Source, RangesPastTheSpanEncodingFallBackToTheCoveringNode)
{
    // With 9 MiB of filler, 9437184 bytes, everything after the comment lies past the 8 MiB limit:
    // "tail" starts at 2 + 9437184 + 2 + 1 = 9437189. The filler holds only the letter a, so the
    // searches below find the words after it.
    const std::size_t filler = 9u << 20;
    std::string text = "/*" + std::string(filler, 'a') + "*/ tail *end*";
    auto source = source_new(source_file(5), text);
    const std::size_t tail = text.find("tail");
    const std::size_t end = text.find("end");

    struct Case {
        const char* name;
        std::size_t start, stop;
        SyntaxKind kind;
        std::string_view covered;
    };
    // An empty last field means that the node's text is not compared, because it is far larger
    // than the range asked for. The last case starts in plain text and ends inside strong text, so
    // only the markup around both covers it.
    const Case cases[] = {
        {"inside the long comment", 8u << 20, (8u << 20) + 10, SyntaxKind::BlockComment, {}},
        {"after the comment", tail, tail + 4, SyntaxKind::Text, "tail"},
        {"inside strong text", end, end + 3, SyntaxKind::Text, "end"},
        {"across nodes", tail, end + 3, SyntaxKind::Markup, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto span = source_range_span(source, c.start, c.stop);
        EXPECT_EQ(span.file_id(), source_file(5));
        EXPECT_FALSE(span.range());
        auto node = source_find_node(source.root(), span);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->kind(), c.kind);
        auto [lo, hi] = node->range();
        // The node may be wider than the range but must contain all of it, since the span stands
        // in for the exact offsets.
        EXPECT_LE(lo, c.start);
        EXPECT_GE(hi, c.stop);
        if (!c.covered.empty())
            EXPECT_EQ(node->node().full_text(), c.covered);
    }
}

// After an edit, the stretches of the tree before and after the edited part keep their
// numbers; the tree is the one a fresh parse gives, its numbers grow in text order, and
// each of them finds its node.
TEST(Source, AnEditedTextKeepsTheNumbersOfWhatItShares)
{
    const std::string text = "= One\nFirst *paragraph* here.\n\nSecond paragraph.\n\n= Two\n"
                             "Third _one_ with #emph[x].\n\nLast words.\n";
    struct Case {
        const char* name;
        std::string from, to;  // the edit: the first `from` replaced
        bool keeps_first, keeps_last;  // whether the first and the last top-level child keep theirs
    };
    // The flags follow from where the edit falls. A change in the heading renumbers the first
    // child, and one in "words." the last. The unclosed "#[" takes in all the text after it, so
    // the old last child no longer exists at the top level.
    const Case cases[] = {
        {"a word swapped", "Second", "Other", true, true},
        {"emphasis added", "Second paragraph", "Second *paragraph*", true, true},
        {"a paragraph added", "Second paragraph.", "Second paragraph.\n\nA new one, _said_ she.", true, true},
        {"a paragraph removed", "Second paragraph.\n\n", "", true, true},
        {"a heading added", "Third", "= Between\nThird", true, true},
        {"the first word changed", "= One", "= Uno", false, true},
        {"the last word changed", "words.\n", "wordings!", true, false},
        {"an unclosed bracket takes the rest", "Second", "Second #[", true, false},
        {"everything replaced", text, "Something else.", false, false},
    };
    const FileId id = source_file(5);
    const Source before = source_new(id, text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string edited = text;
        edited.replace(edited.find(c.from), c.from.size(), c.to);
        // Each case starts again from the same untouched source, so the cases do not build on each
        // other and their order does not matter.
        const Source after = Source::make_after(before, edited);
        const Source fresh = source_new(id, edited);
        EXPECT_EQ(tessary::syntax::testing::shape(after.root()), tessary::syntax::testing::shape(fresh.root()));
        EXPECT_EQ(after.root().full_text(), edited);

        // Starting from 0 with a strict comparison demands that every number is positive and that
        // none occurs twice.
        std::uint64_t last = 0;
        for (const ParentedNode& node : tessary::syntax::testing::all_nodes(parented_root(after.root()))) {
            const Span span = node.node().span();
            ASSERT_EQ(span.file_id(), id);
            EXPECT_GT(span.number(), last) << node.node().full_text();
            last = span.number();
            EXPECT_EQ(source_span_range(after, span), node.range()) << node.node().full_text();
        }

        // The numbers of every node of a kept child: the same before and after.
        const auto numbers = [](const SyntaxNode& child) {
            std::vector<std::uint64_t> out;
            tessary::syntax::testing::walk(parented_root(child), [&](const ParentedNode& p) { out.push_back(p.node().span().number()); });
            return out;
        };
        const auto first = [](const Source& s) { return s.root().children().front(); };
        const auto final = [](const Source& s) { return s.root().children().back(); };
        // The comparison runs both ways: where the flag is false the numbers must differ, so a
        // case also fails when a child keeps numbers it was expected to lose.
        EXPECT_EQ(numbers(first(after)) == numbers(first(before)), c.keeps_first);
        EXPECT_EQ(numbers(final(after)) == numbers(final(before)), c.keeps_last);
    }
}

namespace {

// Everything a parse decides of a tree: forms, kinds, leaf texts, errors and hints.
void parse_into(const SyntaxNode& node, std::string& out)
{
    // A Markup node holding one Text leaf "a" is written as "Markup(Text'a' ) ". An error's
    // message and hints go between "!{" and "}", parted by "|", so two trees that differ only in a
    // hint still give different strings.
    out += syntax_kind_debug(node.kind());
    if (const NodeError* error = node.node_error()) {
        out += "!{" + std::string(error->message.view());
        for (const auto& hint : error->hints)
            out += "|" + std::string(hint.view());
        out += "}";
    }
    // A leaf ends here with its text in quotes, which makes a differently split run of text show
    // up even when the kinds match.
    if (!node.is_inner()) {
        out += "'" + std::string(node.text()) + "' ";
        return;
    }
    out += '(';
    for (const auto& child : node.children())
        parse_into(child, out);
    out += ") ";
}

std::string parse_of(const SyntaxNode& root)
{
    std::string out;
    parse_into(root, out);
    return out;
}

// Where two parses part: the stretch of each around the first difference, else empty.
std::string where_they_part(const std::string& a, const std::string& b)
{
    // The form with four iterators stops at the end of the shorter string, so a string that is a
    // prefix of the other is still reported as different, at the point where it ends.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end() && ib == b.end())
        return {};
    const std::size_t at = static_cast<std::size_t>(ia - a.begin());
    // The window opens 120 bytes before the difference and is 240 long: a difference at 300 shows
    // bytes 180 to 419. Both strings agree up to that difference, so the start lies within each of
    // them and substr cannot throw.
    const std::size_t from = at > 120 ? at - 120 : 0;
    return "edited: ..." + a.substr(from, 240) + "\nfresh:  ..." + b.substr(from, 240);
}

// Pieces of markup whose edits reach far: constructs that span blank lines or lines,
// that are closed or opened by one character, or that read the text around them.
constexpr const char* pieces[] = {
    "= A heading\n", "Plain words here. ", "*strong*", "_emph_", "#emph[x]", "#let x = 1\n",
    "#if true [a] else [b]", "#if x [a]\n\nelse [b]\n", "#f(1)\n\n.g()", "- item\n", "  indented more\n",
    "+ enum\n", "/ Term: desc\n", "```\nraw\n\nblock\n```", "`raw`", "$x + y$", "$ a\n\nb $", "[", "]", "\n",
    "\n\n", "\n\n\n  ", "/* note */", "/*", "*/", "// a comment\n", "#{\n let a = 1\n\n a\n}", "#f(1,\n\n2)",
    "@ref", "<label>", "\\[", "https://example.com/a(b)", "#(1 + 2)", "#x.y", "\t", "é", "—", "'q'", "\"dq\"",
    "#[content\n\nmore]", "#set text(size: 10pt)\n", "#show heading: it => it\n", "\r\n", "--- ", "...", "*",
    "_", "$", "`", "#", "{", "}", "(", ")", "12. ", "\\", "a.b", "x_1",
};

} // namespace

// A source keeps its text and its tree after the string it was made from is gone: the
// tree is the parse of the text, its leaves read the text back, the lines are the
// text's, and the padded parse gives the tree and points the plain one gives.
TEST(Source, KeepsItsTextAndTreeAfterTheGivenString)
{
    const std::string cases[] = {
        "",
        "a",
        "*short*",
        "A paragraph of prose long enough that its run of text is not held inline.\n\nAnd another.",
        "#let x = 1\n#x and $y^2$ `raw`\r\n= Heading\r\nline\u2028next \u00e9",
        std::string(5000, 'w') + "\n\n" + "#emph[" + std::string(300, 'e') + "]",
    };
    const FileId id = source_file(11);
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        std::optional<Source> source;
        {
            // The string is moved in and destroyed at the end of this block, so the checks below
            // would fail or read freed memory if the source still leaned on it.
            std::string given = text;
            source = source_new(id, std::move(given));
        }
        EXPECT_EQ(source->text(), text);
        EXPECT_EQ(source->root().full_text(), text);
        EXPECT_EQ(where_they_part(parse_of(source->root()), parse_of(parse(text))), "");
        const std::vector<LineStart> starts = line_starts_of_text(text);
        EXPECT_TRUE(std::ranges::equal(source->lines().line_starts(), starts));

        const RecordedParse plain = parse_recorded(text);
        const RecordedParse padded = parse_recorded_padded(tessary::utils::SharedText::with_padded_buffer(text));
        EXPECT_EQ(padded.root.full_text(), text);
        EXPECT_EQ(where_they_part(parse_of(padded.root), parse_of(plain.root)), "");
        ASSERT_EQ(padded.points.size(), plain.points.size());
        for (std::size_t i = 0; i < plain.points.size(); ++i) {
            const TopLevelPoint& a = padded.points[i];
            const TopLevelPoint& b = plain.points[i];
            // Here read_end must match exactly, since both parses start from scratch; after an
            // edit the random test below allows it to be larger.
            EXPECT_EQ(std::tie(a.nodes, a.trivia, a.prev_end, a.token, a.brackets, a.at_line_start, a.read_end),
                      std::tie(b.nodes, b.trivia, b.prev_end, b.token, b.brackets, b.at_line_start, b.read_end))
                << "point " << i;
        }
    }
}

TEST(Source, AnEditedTextIsParsedAsAFreshParseWouldParseIt)
{
    // The fixed seed gives the same draws on every run, so a failing chain and step can be reached
    // again. It must not be zero, because the xorshift step below would then yield zero for ever.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    const auto next = [&](std::uint64_t below) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        // A bound of 0 would divide by zero, so it gives 0; otherwise the result lies between 0
        // and below - 1.
        return below == 0 ? 0 : state % below;
    };
    const auto piece = [&] { return std::string(pieces[next(std::size(pieces))]); };
    const FileId id = source_file(9);
    for (int chain = 0; chain < 120; ++chain) {
        std::string text;
        for (int i = 0, n = 20 + static_cast<int>(next(60)); i < n; ++i)
            text += piece() + (next(3) == 0 ? "\n\n" : " ");
        Source source = source_new(id, text);
        // This second record is carried along beside the source, through reparse directly, so that
        // the top-level points can be compared as well as the tree.
        RecordedParse recorded = parse_recorded(text);
        for (int step = 0; step < 25; ++step) {
            const std::string before = text;
            // The added 1 lets the edit fall at the very end of the text, where it can only
            // append.
            const std::size_t at = next(text.size() + 1);
            // One edit in four may cut up to 24 bytes, and no more than are left: 5 bytes before
            // the end the draw is from 0 to 5. When the next line adds nothing either, the text
            // stays unchanged, which is an edit the reparse must also handle.
            const std::size_t cut = next(4) == 0 ? next(std::min<std::size_t>(text.size() - at, 24) + 1) : 0;
            const std::string added = next(3) == 0 ? "" : piece() + (next(2) == 0 ? piece() : "");
            text.replace(at, cut, added);
            SCOPED_TRACE(::testing::Message() << "chain " << chain << " step " << step << " text:\n" << text);
            // The result becomes the start of the next step, so a flaw left by one edit can
            // surface in any of the 24 that may follow in the chain.
            source = Source::make_after(source, text);
            const std::string fresh = parse_of(parse(text));
            ASSERT_EQ(where_they_part(parse_of(source.root()), fresh), "");
            ASSERT_EQ(source.root().full_text(), text);
            std::uint64_t last = 0;
            for (const ParentedNode& node : tessary::syntax::testing::all_nodes(parented_root(source.root()))) {
                ASSERT_EQ(node.node().span().file_id(), id);
                ASSERT_GT(node.node().span().number(), last);
                last = node.node().span().number();
            }

            // The points the next edit starts from are those of a fresh parse.
            auto edited = reparse(before, recorded.root, recorded.points, text);
            // Without a result from reparse, a full parse takes its place, so the root and the
            // points describe the current text before the next step either way.
            recorded = edited ? std::move(*edited) : parse_recorded(text);
            ASSERT_EQ(where_they_part(parse_of(recorded.root), fresh), "");
            const RecordedParse made = parse_recorded(text);
            ASSERT_EQ(recorded.points.size(), made.points.size());
            for (std::size_t i = 0; i < made.points.size(); ++i) {
                const TopLevelPoint& a = recorded.points[i];
                const TopLevelPoint& b = made.points[i];
                SCOPED_TRACE(::testing::Message() << "point " << i);
                ASSERT_EQ(std::tie(a.nodes, a.trivia, a.prev_end, a.token, a.brackets, a.at_line_start),
                          std::tie(b.nodes, b.trivia, b.prev_end, b.token, b.brackets, b.at_line_start));
                // This field is left out of the comparison above because it may lie further on
                // than in a fresh parse; it must never lie before it.
                ASSERT_GE(a.read_end, b.read_end);
            }
        }
    }
}

TEST(Source, AnEditParsesOnlyTheStretchAroundIt)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Paragraph " + std::to_string(i) + " with *strong* and #emph[marked] words.\n\n";
    const FileId id = source_file(9);
    const Source before = source_new(id, text);
    struct Case {
        const char* name;
        std::string from, to;
        bool keeps_the_rest;  // whether the children after the edit keep their records
    };
    // The edits fall at paragraph 100 of 200, which leaves a long stretch on both sides. The
    // unclosed strong does not reach past its own paragraph, while the opened raw block has no
    // closing fence and takes in what follows.
    const Case cases[] = {
        {"a word", "Paragraph 100 with", "Paragraph 100 sans", true},
        {"a paragraph added", "Paragraph 100 ", "New one.\n\nParagraph 100 ", true},
        {"an unclosed strong", "Paragraph 100 with *strong*", "Paragraph 100 with *strong", true},
        {"a raw block opened", "Paragraph 100 ", "```\nParagraph 100 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string edited = text;
        edited.replace(edited.find(c.from), c.from.size(), c.to);
        const Source after = Source::make_after(before, edited);
        EXPECT_EQ(parse_of(after.root()), parse_of(parse(edited)));
        // The first paragraph's strong text, and the last one's marked text.
        const auto old = before.root().children();
        const auto now = after.root().children();
        const auto first_inner = [](std::span<const SyntaxNode> children) {
            return *std::ranges::find_if(children, [](const SyntaxNode& n) { return n.is_inner(); });
        };
        const auto last_inner = [](std::span<const SyntaxNode> children) {
            return *std::ranges::find_if(children | std::views::reverse, [](const SyntaxNode& n) { return n.is_inner(); });
        };
        // This compares the identity of the records, not their content: a node parsed anew would
        // have equal text but a record of its own. The stretch before the edit must be kept in all
        // four cases.
        EXPECT_TRUE(first_inner(now).same_record(first_inner(old)));
        EXPECT_EQ(last_inner(now).same_record(last_inner(old)), c.keeps_the_rest);
    }
}
