#include "tessary/syntax/node.hpp"
#include "tessary/syntax/parser.hpp"

#include "tessary/utils/internal_fault.hpp"
#include "tree_format.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace tessary::syntax;
using K = SyntaxKind;

namespace {

SyntaxNode two_leaves()
{
    return SyntaxNode::inner(K::Markup, {SyntaxNode::leaf(K::Text, "ab"), SyntaxNode::leaf(K::Space, " ")});
}

FileId file() { return *FileId::from_raw(7); }

} // namespace

TEST(SyntaxNode, FormsAndDerivedProperties)
{
    auto empty = SyntaxNode::inner(K::Code, {});
    EXPECT_EQ(empty.len(), 0u);
    EXPECT_EQ(empty.descendants(), 1u);
    EXPECT_FALSE(empty.erroneous());

    auto error = SyntaxNode::error(NodeError{Span::detached(), "oops", {}}, "x!");
    auto deep = SyntaxNode::inner(K::Markup, {two_leaves(), SyntaxNode::inner(K::Strong, {error})});
    EXPECT_TRUE(deep.erroneous());
    EXPECT_TRUE(deep.children()[1].erroneous());
    EXPECT_FALSE(deep.children()[0].erroneous());
    EXPECT_EQ(deep.descendants(), 6u);
    EXPECT_EQ(deep.len(), 5u);
    EXPECT_EQ(deep.text(), "");
    EXPECT_EQ(deep.full_text(), "ab x!");
    EXPECT_EQ(error.text(), "x!");
    EXPECT_EQ(error.full_text(), "x!");
    EXPECT_EQ(error.kind(), K::Error);

    auto errors = deep.collect_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "oops");

    auto placeholder = SyntaxNode::placeholder(K::Ident);
    EXPECT_EQ(placeholder.kind(), K::Ident);
    EXPECT_TRUE(placeholder.span().is_detached());
    EXPECT_EQ(placeholder.len(), 0u);
}

TEST(SyntaxNode, ErrorConversions)
{
    auto node = two_leaves();
    node.convert_to_error("first");
    node.convert_to_error("second");
    EXPECT_EQ(node.node_error()->message, "first") << "the first message wins";
    EXPECT_EQ(node.text(), "ab ");
    node.unexpected();
    EXPECT_EQ(node.node_error()->message, "first");

    auto keyword = SyntaxNode::leaf(K::If, "if");
    keyword.expected("expression");
    EXPECT_EQ(keyword.node_error()->message, "expected expression, found keyword `if`");
    EXPECT_TRUE(keyword.node_error()->hints.empty());

    auto let = SyntaxNode::leaf(K::Let, "let");
    let.expected("identifier");
    EXPECT_EQ(let.node_error()->message, "expected identifier, found keyword `let`");
    ASSERT_EQ(let.node_error()->hints.size(), 1u);
    EXPECT_EQ(let.node_error()->hints[0], "keyword `let` is not allowed as an identifier; try `let_` instead");

    auto comma = SyntaxNode::leaf(K::Comma, ",");
    comma.unexpected();
    EXPECT_EQ(comma.node_error()->message, "unexpected comma");
    comma.hint("a hint");
    EXPECT_EQ(comma.node_error()->hints.size(), 1u);

    auto leaf = SyntaxNode::leaf(K::Text, "t");
    leaf.hint("ignored");
    EXPECT_FALSE(leaf.is_error());
    EXPECT_THROW(comma.convert_to_kind(K::Text), tessary::utils::InternalFault);
}

TEST(SyntaxNode, ChangesAreCopyOnWrite)
{
    auto original = two_leaves();
    auto copy = original;
    copy.convert_to_kind(K::Code);
    copy.edit_children([](std::vector<SyntaxNode>& kids) { kids.pop_back(); });
    EXPECT_EQ(original.kind(), K::Markup);
    EXPECT_EQ(original.children().size(), 2u);
    EXPECT_EQ(copy.len(), 2u) << "editing recomputes the length";

    auto error = SyntaxNode::error(NodeError{Span::detached(), "e", {}}, "x");
    auto error_copy = error;
    error_copy.hint("only here");
    EXPECT_TRUE(error.node_error()->hints.empty());
}

// A tree of records from two parses, their roots let go first: each parse's memory must
// last until the last record in it is gone, whichever tree frees that record, and then
// go (the address sanitizer reports both a record read too late and an arena kept).
TEST(NodeArena, MixedTreesFreeEachArenaAfterItsLastRecord)
{
    SyntaxNode combined;
    std::string expected;
    {
        SyntaxNode first = parse("= A *b* _c_\n\n- d `raw` $x^2$");
        SyntaxNode second = parse_code("let f(x) = (x, y) => x + 1");
        const SyntaxNode& heading = first.children().front();
        const SyntaxNode& last = first.children().back();
        SyntaxNode nested = SyntaxNode::inner(K::Markup, {second.children().front(), heading});
        expected = heading.full_text() + second.full_text() + last.full_text() + nested.full_text();
        combined = SyntaxNode::inner(K::Markup, {heading, second, last, nested});
    }
    EXPECT_EQ(combined.full_text(), expected);
    SyntaxNode part = combined.children()[1];
    combined = SyntaxNode();
    EXPECT_EQ(part.full_text(), "let f(x) = (x, y) => x + 1");
}

TEST(Span, NumbersRangesAndDetached)
{
    EXPECT_EQ(Span::detached().raw(), 1u);
    EXPECT_FALSE(Span::detached().file_id());
    EXPECT_FALSE(Span::from_number(file(), 1));
    EXPECT_FALSE(Span::from_number(file(), std::uint64_t{1} << 47));
    auto span = Span::from_number(file(), 12345);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->file_id(), file());
    EXPECT_EQ(span->number(), 12345u);
    EXPECT_FALSE(span->range());

    auto range = Span::from_range(file(), 10, 20);
    EXPECT_EQ(range.range(), (std::pair<std::uint64_t, std::uint64_t>{10, 20}));
    EXPECT_EQ(range.file_id(), file());
    auto clamped = Span::from_range(file(), 1u << 30, 1u << 30);
    EXPECT_EQ(clamped.range(), (std::pair<std::uint64_t, std::uint64_t>{1u << 23, (1u << 23) - 1}));
}

TEST(SpanNumbering, Examples)
{
    auto leaf = SyntaxNode::leaf(K::Text, "x");
    ASSERT_EQ(leaf.number_spans(file(), 2, std::uint64_t{1} << 47), NumberingResult::Numbered);
    EXPECT_EQ(leaf.span().number(), 70368744177665u);

    struct Case { std::uint64_t low, high; std::uint64_t node, first, second; };
    const Case cases[] = {
        {2, 14, 3, 5, 7},  // space 12 >= 6: stride 2, gaps between neighbours
        {2, 6, 2, 3, 4},   // space 4 >= 3: stride 1
    };
    for (const auto& c : cases) {
        auto tree = two_leaves();
        ASSERT_EQ(tree.number_spans(file(), c.low, c.high), NumberingResult::Numbered);
        EXPECT_EQ(tree.span().number(), c.node);
        EXPECT_EQ(tree.children()[0].span().number(), c.first);
        EXPECT_EQ(tree.children()[1].span().number(), c.second);
        EXPECT_EQ(tree.span().file_id(), file());
    }
    auto tree = two_leaves();
    EXPECT_EQ(tree.number_spans(file(), 2, 4), NumberingResult::Unnumberable);
    EXPECT_EQ(tree.number_spans(file(), 5, 5), NumberingResult::Unnumberable);
}

TEST(SyntaxNode, SetSpanReachesEveryNode)
{
    auto tree = SyntaxNode::inner(K::Markup, {two_leaves(), SyntaxNode::error(NodeError{}, "e")});
    auto span = *Span::from_number(file(), 99);
    tree.set_span(span);
    EXPECT_EQ(tree.span(), span);
    EXPECT_EQ(tree.children()[0].children()[1].span(), span);
    EXPECT_EQ(tree.children()[1].span(), span);
    EXPECT_EQ(tree.collect_errors()[0].span, span);
}

// The working list keeps its older nodes summed up as it grows. Changes at random places
// of short lists that sum up from a few nodes behind their end on, mostly near that
// point and now and then anywhere: the root each becomes must have the totals of its
// children.
TEST(NodeList, RootTotalsFollowEveryChange)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 400; ++round) {
        NodeArena* arena = NodeArena::make();
        SyntaxNode root;
        {
            NodeList list(0, 1 + rng() % 8);
            const auto place = [&] {
                const std::size_t reach = rng() % 64 == 0 ? list.size() : std::min<std::size_t>(list.size(), 24);
                return list.size() - rng() % (reach + 1);
            };
            for (int step = 0; step < 200; ++step) {
                list.push_back(SyntaxNode::leaf(K::Text, "word"));
                const std::size_t at = place();
                switch (rng() % 8) {
                case 0:
                case 1: list.insert(at, SyntaxNode::leaf(K::Space, " ")); break;
                case 2: list.wrap(*arena, K::Strong, at, std::min(list.size(), at + rng() % 4)); break;
                case 3:
                    if (at < list.size())
                        list[at].convert_to_error("bad");
                    break;
                case 4: list.erase(at, std::min(list.size(), at + rng() % 3)); break;
                case 5:
                    if (rng() % 8 == 0)
                        list.truncate(at);
                    break;
                case 6: list.append(std::vector<SyntaxNode>{two_leaves(), SyntaxNode::leaf(K::Text, "x")}); break;
                default: break;
                }
            }
            std::string text;
            for (const SyntaxNode& node : std::as_const(list).items())
                node.append_full_text(text);
            root = list.into_inner(K::Markup);
            ASSERT_EQ(root.full_text(), text) << "round " << round;
        }
        arena->release_maker();
        ASSERT_EQ(tessary::syntax::testing::first_wrong_total(root), "") << "round " << round;
    }
}

// A root holds the nodes of its list, leaves, errors and inner nodes alike, whatever
// room the list had for more; an inner node taken from it outlives the root.
TEST(NodeList, RootHoldsItsNodesWhateverRoomTheListHad)
{
    const struct {
        std::size_t capacity;
        std::size_t nodes;
    } cases[] = {{0, 0}, {64, 0}, {0, 1}, {64, 3}, {64, 64}, {1024, 10}, {1024, 900}, {16, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.capacity << " places, " << c.nodes << " nodes");
        NodeArena* arena = NodeArena::make();
        std::vector<SyntaxKind> kinds;
        std::string text;
        SyntaxNode root;
        {
            NodeList list(c.capacity);
            for (std::size_t i = 0; i < c.nodes; ++i) {
                const std::string word = "w" + std::to_string(i);
                switch (i % 3) {
                case 0: list.push_back(SyntaxNode::leaf(K::Text, word)); break;
                case 1: list.push_back(SyntaxNode::error(NodeError{}, word)); break;
                default:
                    list.push_back(SyntaxNode::leaf(K::Text, word));
                    list.wrap(*arena, K::Strong, list.size() - 1, list.size());
                    break;
                }
                kinds.push_back(list[list.size() - 1].kind());
                text += word;
            }
            root = list.into_inner(K::Markup);
        }
        arena->release_maker();
        ASSERT_EQ(root.children().size(), kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i)
            EXPECT_EQ(root.children()[i].kind(), kinds[i]) << i;
        EXPECT_EQ(root.full_text(), text);
        EXPECT_EQ(root.len(), text.size());
        EXPECT_EQ(tessary::syntax::testing::first_wrong_total(root), "");
        if (c.nodes > 2) {
            const SyntaxNode inner = root.children()[2];
            root = SyntaxNode();
            EXPECT_EQ(inner.kind(), K::Strong);
            EXPECT_EQ(inner.full_text(), "w2");
        }
    }
}
