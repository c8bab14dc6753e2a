#include "tessary/syntax/source.hpp"

#include "tessary/syntax/parented_node.hpp"
#include "parented_walk.hpp"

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
