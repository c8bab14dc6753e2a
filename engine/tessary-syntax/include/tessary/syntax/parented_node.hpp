// parented_node.hpp - ParentedNode: a syntax node with its ancestors, its index among its
// siblings and its byte offset in the text.
//
// With it a walk can go up, sideways and from leaf to leaf, and a span can be turned back
// into the node that carries it and into that node's byte range. The node is borrowed:
// the tree must outlive every ParentedNode made from it. Parent handles are shared by all
// children made from one parent and are counted without atomics, because a walk stays on
// one thread.
#pragma once

#include "tessary/syntax/node.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace tessary::syntax {

class Source;

class ParentedNode {
public:
    [[nodiscard]] static ParentedNode root(const SyntaxNode& node) noexcept { return ParentedNode(node, {}, 0, 0); }

    ParentedNode(const ParentedNode& other) noexcept;
    ParentedNode(ParentedNode&& other) noexcept;
    ParentedNode& operator=(const ParentedNode& other) noexcept;
    ParentedNode& operator=(ParentedNode&& other) noexcept;
    ~ParentedNode();

    [[nodiscard]] const SyntaxNode& node() const noexcept { return *m_node; }
    [[nodiscard]] SyntaxKind kind() const noexcept { return m_node->kind(); }
    [[nodiscard]] std::size_t index() const noexcept { return m_index; }
    [[nodiscard]] std::size_t offset() const noexcept { return m_offset; }
    [[nodiscard]] std::size_t len() const noexcept { return m_node->len(); }
    // (offset, offset + len)
    [[nodiscard]] std::pair<std::size_t, std::size_t> range() const noexcept { return {m_offset, m_offset + len()}; }
    // None for the root.
    [[nodiscard]] const ParentedNode* parent() const noexcept;

    // --- children ---
    class Children;
    [[nodiscard]] Children children() const;

    // --- neighbours (trivia are skipped; error nodes are not trivia) ---
    [[nodiscard]] std::optional<ParentedNode> next_sibling() const;
    [[nodiscard]] std::optional<ParentedNode> prev_sibling() const;
    [[nodiscard]] std::optional<SyntaxKind> next_sibling_kind() const;
    [[nodiscard]] std::optional<ParentedNode> leftmost_leaf() const;
    [[nodiscard]] std::optional<ParentedNode> rightmost_leaf() const;
    [[nodiscard]] std::optional<ParentedNode> next_leaf() const;
    [[nodiscard]] std::optional<ParentedNode> prev_leaf() const;

    // --- lookups ---
    // The node of the subtree whose span equals span (file id and number).
    [[nodiscard]] std::optional<ParentedNode> find(Span span) const;
    // The innermost node of the subtree whose range holds [start, end]; a non-empty node
    // does not hold a range that starts at its end. Gives this node when no child does.
    [[nodiscard]] ParentedNode covering(std::size_t start, std::size_t end) const;

    friend bool operator==(const ParentedNode& a, const ParentedNode& b) noexcept
    {
        return a.m_node == b.m_node && a.m_offset == b.m_offset;
    }

private:
    struct Shared;  // a parent handle: the parent node and a non-atomic count
    ParentedNode(const SyntaxNode& node, Shared* parent, std::size_t index, std::size_t offset) noexcept;
    // A fresh shared handle to a copy of this node, for its children.
    [[nodiscard]] Shared* share() const;
    static void retain(Shared* shared) noexcept;
    static void release(Shared* shared) noexcept;
    // The next leaf (forward) or the previous one.
    [[nodiscard]] std::optional<ParentedNode> step_leaf(bool forward) const;

    const SyntaxNode* m_node;
    Shared* m_parent;
    std::size_t m_index;
    std::size_t m_offset;
};

// The children of a node in order, each with this node as parent; walkable from either end.
class ParentedNode::Children {
public:
    class Iterator {
    public:
        using value_type = ParentedNode;
        using difference_type = std::ptrdiff_t;
        [[nodiscard]] ParentedNode operator*() const;
        Iterator& operator++() noexcept;
        friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a.m_index == b.m_index; }

    private:
        friend class Children;
        const Children* m_owner = nullptr;
        std::size_t m_index = 0;     // position in walk order
        std::size_t m_offset = 0;    // forwards: start of the child; backwards: its end
    };

    Children(const Children& other) noexcept;
    Children& operator=(const Children&) = delete;
    ~Children();

    [[nodiscard]] Iterator begin() const noexcept;
    [[nodiscard]] Iterator end() const noexcept;
    [[nodiscard]] std::size_t size() const noexcept { return m_children.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_children.empty(); }
    // The same children from the last to the first.
    [[nodiscard]] Children reversed() const noexcept;

private:
    friend class ParentedNode;
    Children(std::span<const SyntaxNode> children, Shared* parent, std::size_t start, std::size_t end,
             bool backwards) noexcept;
    std::span<const SyntaxNode> m_children;
    Shared* m_parent;
    std::size_t m_start;  // offset of the first child
    std::size_t m_end;    // offset after the last child
    bool m_backwards;
};

[[nodiscard]] inline ParentedNode parented_root(const SyntaxNode& node) noexcept { return ParentedNode::root(node); }
[[nodiscard]] inline std::optional<ParentedNode> parented_find(const ParentedNode& p, Span span) { return p.find(span); }
[[nodiscard]] inline ParentedNode parented_covering(const ParentedNode& p, std::size_t start, std::size_t end)
{
    return p.covering(start, end);
}

// The node of a source's tree that carries the span.
[[nodiscard]] std::optional<ParentedNode> source_find_node(const SyntaxNode& root, Span span);
// The innermost node of a source's tree at a byte offset: the leaf that holds the byte
// there, or at the end of the text the root.
[[nodiscard]] ParentedNode source_find_at(const SyntaxNode& root, std::size_t offset);
// The byte range of the node that carries the span; none when no node does.
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> source_span_range(const Source& source, Span span);

} // namespace tessary::syntax
