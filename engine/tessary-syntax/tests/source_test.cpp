#include "tessary/syntax/source.hpp"

#include "tessary/syntax/parented_node.hpp"
#include "parented_walk.hpp"
#include "tree_format.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessary::syntax;

namespace {

FileId source_file(std::uint16_t raw) { return *FileId::from_raw(raw); }

} // namespace

TEST(Source, EmptyTextGivesAnEmptyRoot)
{
    auto source = source_new(source_file(3), "");
    EXPECT_EQ(source.root().kind(), SyntaxKind::Markup);
    EXPECT_EQ(source.root().len(), 0u);
    EXPECT_EQ(source.lines().line_count(), 1u);
    EXPECT_EQ(source_span_range(source, source.root().span()), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(Source, CopiesShareOneRecord)
{
    auto a = source_new(source_file(3), "= Hi\n");
    auto copy = a;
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
    EXPECT_EQ(count, source.root().descendants());
    EXPECT_EQ(source_span_range(source, source.root().span()),
              (std::pair<std::size_t, std::size_t>{0, source.text().size()}));
    EXPECT_FALSE(source_span_range(source, Span::detached()));
}

TEST(Source, HashSlotsStartEmpty)
{
    auto source = source_new(source_file(3), "x");
    EXPECT_FALSE(source.cached_root_hash());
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
    EXPECT_EQ(span.range(), (std::pair<std::uint64_t, std::uint64_t>{6, 11}));
}

// Past 8 MiB a range span would be clamped to a wrong place; the span of the node that
// covers the range still points into the right file, at the right text.
TEST(Source, RangesPastTheSpanEncodingFallBackToTheCoveringNode)
{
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
        const Source after = Source::make_after(before, edited);
        const Source fresh = source_new(id, edited);
        EXPECT_EQ(tessary::syntax::testing::shape(after.root()), tessary::syntax::testing::shape(fresh.root()));
        EXPECT_EQ(after.root().full_text(), edited);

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
        EXPECT_EQ(numbers(first(after)) == numbers(first(before)), c.keeps_first);
        EXPECT_EQ(numbers(final(after)) == numbers(final(before)), c.keeps_last);
    }
}
