// Reading order of a book's nodes: zones, tree, positions, and the nodes no walk reaches.
#include "folvane/utils/book_order.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace folvane::utils {
namespace {

using records::ExportNode;

// id, parent ("" for none; "(empty)" for the empty text), zone, position
ExportNode node(std::string id, std::string parent, std::string zone, std::int64_t position)
{
    ExportNode n;
    n.id = std::move(id);
    // The marker is needed because an empty argument already means that parent_id stays as
    // ExportNode constructs it; one case below depends on the two being different.
    if (parent == "(empty)")
        n.parent_id = "";
    else if (!parent.empty())
        n.parent_id = std::move(parent);
    n.zone = std::move(zone);
    n.position = position;
    return n;
}

// Takes the nodes by value, so order_book_nodes rearranges a copy in place and the table row stays
// as written. Joining the ids with single spaces lets one string comparison show the whole order
// when a case fails; an empty list gives an empty string.
std::string order_of(std::vector<ExportNode> nodes)
{
    order_book_nodes(nodes);
    std::string ids;
    for (const auto& n : nodes)
        ids += (ids.empty() ? "" : " ") + n.id;
    return ids;
}

TEST(BookOrder, Cases)
{
    // Each expected order can be worked out by hand: top-level nodes by zone and then position,
    // each followed at once by its subtree, then whatever was not reached, in row order. In the
    // depth-first case p leads to c1 with s1 and s2, and only then to c2 with s3.
    const struct {
        const char* name;
        std::vector<ExportNode> nodes;
        const char* order;
    } cases[] = {
        {"empty list", {}, ""},
        {"front matter first whatever its position",
         {node("ch", "", "body", 0), node("ded", "", "front_matter", 5)}, "ded ch"},
        {"zones in order, then position",
         {node("back", "", "back_matter", 0), node("b2", "", "body", 2), node("b1", "", "body", 1),
          node("front", "", "front_matter", 9)},
         "front b1 b2 back"},
        {"children follow their parent depth first",
         {node("s2", "c1", "body", 1), node("c2", "p", "body", 1), node("p", "", "body", 0),
          node("s1", "c1", "body", 0), node("c1", "p", "body", 0), node("s3", "c2", "body", 0)},
         "p c1 s1 s2 c2 s3"},
        {"equal positions keep row order",
         {node("b", "", "body", 0), node("a", "", "body", 0), node("y", "b", "body", 3), node("x", "b", "body", 3)},
         "b y x a"},
        {"a child's own zone is not looked at",
         {node("p", "", "body", 0), node("c", "p", "front_matter", 0), node("f", "", "front_matter", 0)}, "f p c"},
        {"missing parent and unknown zone come last in row order",
         {node("orphan", "gone", "body", 0), node("odd", "", "Body", 0), node("a", "", "body", 1)},
         "a orphan odd"},
        {"a node that is its own parent comes once at the end",
         {node("self", "self", "body", 0), node("a", "", "body", 0)}, "a self"},
        {"a cycle of three comes once each, in row order",
         {node("c3", "c2", "body", 0), node("c1", "c3", "body", 0), node("a", "", "body", 0),
          node("c2", "c1", "body", 0)},
         "a c3 c1 c2"},
        {"the empty parent text is not the top level",
         {node("e", "(empty)", "body", 0), node("a", "", "body", 1)}, "a e"},
        {"an unreached node keeps its subtree in row order",
         {node("kid", "orphan", "body", 0), node("orphan", "gone", "body", 0), node("a", "", "body", 0)},
         "a kid orphan"},
        // Ids are keys of the nodes table, but a join can still repeat a row; the walk
        // must neither loop nor place an entry twice.
        {"repeated ids place each entry once",
         {node("x", "", "body", 0), node("y", "x", "body", 0), node("x", "y", "body", 0)}, "x y x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A mismatch does not end the loop, so the remaining cases still run, and the trace names
        // the one that failed.
        EXPECT_EQ(order_of(c.nodes), c.order);
    }
}

// The child b is listed before its parent a, so a has to move to the front. Comparing the whole
// struct then shows a field lost on the way, not just a wrong id.
TEST(BookOrder, KeepsEveryFieldOfEveryNode)
{
    ExportNode a = node("a", "", "body", 0);
    a.title = "T";
    a.content = "{}";
    a.subtype = "prologue";
    std::vector<ExportNode> nodes = {node("b", "a", "body", 0), a};
    order_book_nodes(nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], a);
}

// Builds a single chain in which each node is the child of the one before, so the tree is as deep
// as the list is long. A walk that recursed once per level would need 200000 nested calls.
TEST(BookOrder, DeepOutlineDoesNotExhaustTheStack)
{
    constexpr int depth = 200000;
    std::vector<ExportNode> nodes;
    nodes.reserve(depth);
    // Rows go in deepest first, the exact reverse of the expected order: n199999 opens the list
    // and n0, the only node without a parent, closes it. A list left untouched would therefore
    // fail both end checks below.
    for (int i = depth - 1; i >= 0; --i)
        nodes.push_back(node("n" + std::to_string(i), i == 0 ? "" : "n" + std::to_string(i - 1), "body", 0));
    order_book_nodes(nodes);
    ASSERT_EQ(nodes.size(), static_cast<std::size_t>(depth));
    EXPECT_EQ(nodes.front().id, "n0");
    EXPECT_EQ(nodes.back().id, "n" + std::to_string(depth - 1));
}

} // namespace
} // namespace folvane::utils
