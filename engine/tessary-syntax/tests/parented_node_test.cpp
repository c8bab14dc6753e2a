#include "tessary/syntax/parented_node.hpp"

#include "tessary/syntax/parser.hpp"
#include "parented_walk.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tessary::syntax;
using tessary::syntax::testing::all_nodes;
using tessary::syntax::testing::find_node;

namespace {

SyntaxNode numbered(std::string_view text, SyntaxNode (*parser)(std::string_view) = parse, std::uint16_t file = 7)
{
    auto root = parser(text);
    EXPECT_EQ(root.number_spans(*FileId::from_raw(file), Span::full_low, Span::full_high), NumberingResult::Numbered);
    return root;
}

} // namespace

TEST(ParentedNode, RootHasNoParentSiblingsOrNextLeaf)
{
    auto tree = numbered("a *b*");
    auto root = parented_root(tree);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_FALSE(root.next_sibling());
    EXPECT_FALSE(root.prev_sibling());
    EXPECT_FALSE(root.next_leaf());
    EXPECT_FALSE(root.prev_leaf());
    EXPECT_EQ(root.range(), (std::pair<std::size_t, std::size_t>{0, 5}));
}

TEST(ParentedNode, SiblingsSkipTrivia)
{
    auto tree = numbered("a // c\nb");
    auto root = parented_root(tree);
    auto a = find_node(root, SyntaxKind::Text, "a");
    ASSERT_TRUE(a);
    auto next = a->next_sibling();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->node().text(), "b");
    EXPECT_EQ(next->offset(), 7u);
    EXPECT_EQ(a->next_sibling_kind(), SyntaxKind::Text);
    auto back = next->prev_sibling();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *a);
}

TEST(ParentedNode, LeavesOfTriviaAndErrors)
{
    auto only_trivia = numbered("// c\n/* d */");
    EXPECT_FALSE(parented_root(only_trivia).leftmost_leaf());
    EXPECT_FALSE(parented_root(only_trivia).rightmost_leaf());

    auto with_error = numbered("#let x = )");
    std::optional<ParentedNode> error;
    tessary::syntax::testing::walk(parented_root(with_error), [&](const ParentedNode& p) {
        if (p.node().is_error() && !error)
            error = p;
    });
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->leftmost_leaf());
    EXPECT_FALSE(error->rightmost_leaf());
}

// Stepping leaf to leaf visits every non-trivia leaf once, in text order, both ways.
TEST(ParentedNode, LeafStepsVisitEveryLeafInOrder)
{
    auto tree = numbered("#let f(x, y) = { x + y } // sum\n= Head *bold* $a^2$ #f(1, 2)");
    auto root = parented_root(tree);
    std::vector<ParentedNode> leaves;
    for (const auto& p : all_nodes(root))
        if (p.node().is_leaf() && !kind_is_trivia(p.kind()))
            leaves.push_back(p);
    ASSERT_GT(leaves.size(), 10u);

    auto first = root.leftmost_leaf();
    ASSERT_TRUE(first);
    std::vector<ParentedNode> forward{*first};
    while (auto next = forward.back().next_leaf())
        forward.push_back(*next);
    ASSERT_EQ(forward.size(), leaves.size());
    for (std::size_t i = 0; i < leaves.size(); ++i)
        EXPECT_EQ(forward[i].range(), leaves[i].range()) << i;

    auto last = root.rightmost_leaf();
    ASSERT_TRUE(last);
    std::vector<ParentedNode> backward{*last};
    while (auto prev = backward.back().prev_leaf())
        backward.push_back(*prev);
    ASSERT_EQ(backward.size(), leaves.size());
    for (std::size_t i = 0; i < leaves.size(); ++i)
        EXPECT_EQ(backward[i].range(), leaves[leaves.size() - 1 - i].range()) << i;
}

TEST(ParentedNode, ChildOffsetsAgreeFromBothEnds)
{
    auto tree = numbered("f(\"\u00e9t\u00e9\", 1pt, [x \U0001F600])", parse_code);
    for (const auto& p : all_nodes(parented_root(tree))) {
        std::vector<ParentedNode> forward;
        for (auto c : p.children())
            forward.push_back(c);
        std::vector<ParentedNode> backward;
        for (auto c : p.children().reversed())
            backward.push_back(c);
        ASSERT_EQ(forward.size(), backward.size());
        std::size_t offset = p.offset();
        for (std::size_t i = 0; i < forward.size(); ++i) {
            EXPECT_EQ(forward[i].offset(), offset);
            EXPECT_EQ(forward[i].index(), i);
            EXPECT_EQ(backward[forward.size() - 1 - i].offset(), offset);
            EXPECT_EQ(forward[i].parent()->range(), p.range());
            offset += forward[i].len();
        }
    }
}

// Every node is found again from its span, with its byte range.
TEST(ParentedNode, FindBySpanFindsEveryNode)
{
    const char* text = "= Intro\n#let xs = (1, 2, ..rest)\n- item _em_ @ref[supp]\n$ sum_(i=0)^n i / 2 $ `raw`";
    auto tree = numbered(text);
    auto root = parented_root(tree);
    auto nodes = all_nodes(root);
    ASSERT_GT(nodes.size(), 40u);
    for (const auto& p : nodes) {
        auto found = source_find_node(tree, p.node().span());
        ASSERT_TRUE(found) << syntax_kind_debug(p.kind());
        EXPECT_EQ(&found->node(), &p.node());
        EXPECT_EQ(found->range(), p.range());
    }
}

TEST(ParentedNode, FindBySpanRejectsForeignSpans)
{
    auto tree = numbered("a *b* c", parse, 7);
    auto root = parented_root(tree);
    auto b = find_node(root, SyntaxKind::Text, "b");
    ASSERT_TRUE(b);
    auto number = b->node().span().number();
    EXPECT_FALSE(root.find(Span::detached()));
    EXPECT_FALSE(root.find(*Span::from_number(*FileId::from_raw(8), number))) << "same number, another file";
    EXPECT_FALSE(root.find(Span::from_range(*FileId::from_raw(7), 2, 3))) << "range spans number no node";
}

TEST(ParentedNode, NodeAtByteOffset)
{
    // "é" and "😀" are multi-byte: offsets inside them still find their leaf.
    const std::string text = "\u00e9a *b\U0001F600* #f(x)";
    auto tree = numbered(text);
    struct Case {
        std::size_t offset;
        SyntaxKind kind;
        std::string_view text;
    };
    const Case cases[] = {
        {0, SyntaxKind::Text, "\u00e9a"},
        {1, SyntaxKind::Text, "\u00e9a"},  // inside the two bytes of é
        {3, SyntaxKind::Space, " "},
        {4, SyntaxKind::Star, "*"},
        {5, SyntaxKind::Text, "b\U0001F600"},
        {8, SyntaxKind::Text, "b\U0001F600"},
        {10, SyntaxKind::Star, "*"},
        {12, SyntaxKind::Hash, "#"},
        {13, SyntaxKind::Ident, "f"},
        {15, SyntaxKind::Ident, "x"},
        {16, SyntaxKind::RightParen, ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        auto p = source_find_at(tree, c.offset);
        EXPECT_EQ(p.kind(), c.kind);
        EXPECT_EQ(p.node().full_text(), c.text);
        EXPECT_LE(p.offset(), c.offset);
        EXPECT_LT(c.offset, p.offset() + p.len());
    }
    EXPECT_EQ(source_find_at(tree, text.size()).kind(), SyntaxKind::Markup) << "the end of the text is the root's";

    auto root = parented_root(tree);
    auto strong = root.covering(4, 11);
    EXPECT_EQ(strong.kind(), SyntaxKind::Strong);
    EXPECT_EQ(root.covering(0, text.size()).kind(), SyntaxKind::Markup);
}
