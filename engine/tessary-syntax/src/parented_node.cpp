/*
 * Moves around a syntax tree by pairing each visited node with a counted link to its parent, its
 * index there and its absolute text offset. children() makes one shared link that the child
 * handles hold, and the sibling and leaf steps climb back through it. Lookups by span number and
 * by text offset build on the same handles. Handles point into the tree without owning it, so the
 * tree has to outlive them, while a parent link is freed with its last hold.
 */
#include "tessary/syntax/parented_node.hpp"

#include "tessary/syntax/source.hpp"

#include <memory>

namespace tessary::syntax {

// One counted link in the chain of ancestors. The count starts at one, and that first hold belongs
// to whoever called share().
struct ParentedNode::Shared {
    explicit Shared(ParentedNode node) noexcept : node(std::move(node)) {}
    ParentedNode node;
    std::size_t count = 1;
};

// --- handles ---

ParentedNode::ParentedNode(const SyntaxNode& node, Shared* parent, std::size_t index, std::size_t offset) noexcept
    : m_node(&node), m_parent(parent), m_index(index), m_offset(offset)
{
}

// Adds a hold of its own, unlike the constructor from a node and a parent, which takes over a hold
// the caller already has.
ParentedNode::ParentedNode(const ParentedNode& other) noexcept
    : m_node(other.m_node), m_parent(other.m_parent), m_index(other.m_index), m_offset(other.m_offset)
{
    retain(m_parent);
}

ParentedNode::ParentedNode(ParentedNode&& other) noexcept
    : m_node(other.m_node), m_parent(std::exchange(other.m_parent, nullptr)), m_index(other.m_index),
      m_offset(other.m_offset)
{
}

ParentedNode& ParentedNode::operator=(const ParentedNode& other) noexcept
{
    if (this != &other) {
        // Retaining first keeps a parent that both handles share from dropping to zero in between.
        retain(other.m_parent);
        release(m_parent);
        m_node = other.m_node;
        m_parent = other.m_parent;
        m_index = other.m_index;
        m_offset = other.m_offset;
    }
    return *this;
}

ParentedNode& ParentedNode::operator=(ParentedNode&& other) noexcept
{
    if (this != &other) {
        release(m_parent);
        m_node = other.m_node;
        m_parent = std::exchange(other.m_parent, nullptr);
        m_index = other.m_index;
        m_offset = other.m_offset;
    }
    return *this;
}

ParentedNode::~ParentedNode() { release(m_parent); }

void ParentedNode::retain(Shared* shared) noexcept
{
    if (shared)
        ++shared->count;
}

void ParentedNode::release(Shared* shared) noexcept
{
    // A long chain of ancestors is released one link at a time, not recursively.
    while (shared && --shared->count == 0) {
        std::unique_ptr<Shared> owned(shared);
        // Emptying the link's parent before `owned` ends leaves its destructor nothing to release;
        // the loop carries that hold on to the next ancestor.
        shared = std::exchange(owned->node.m_parent, nullptr);
    }
}

ParentedNode::Shared* ParentedNode::share() const { return std::make_unique<Shared>(*this).release(); }

// The pointer leads into the counted link, so it is good only while some handle holds that link.
const ParentedNode* ParentedNode::parent() const noexcept { return m_parent ? &m_parent->node : nullptr; }

// --- children ---

ParentedNode::Children::Children(std::span<const SyntaxNode> children, Shared* parent, std::size_t start,
                                 std::size_t end, bool backwards) noexcept
    : m_children(children), m_parent(parent), m_start(start), m_end(end), m_backwards(backwards)
{
}

ParentedNode::Children::Children(const Children& other) noexcept
    : m_children(other.m_children), m_parent(other.m_parent), m_start(other.m_start), m_end(other.m_end),
      m_backwards(other.m_backwards)
{
    retain(m_parent);
}

ParentedNode::Children::~Children() { release(m_parent); }

ParentedNode::Children::Iterator ParentedNode::Children::begin() const noexcept
{
    Iterator it;
    it.m_owner = this;
    // Backwards, the running offset marks the end of the next child, not its start. With children
    // of 2, 3 and 4 bytes from 10 on, it runs 19, 15, 12, and the children start at 15, 12, 10.
    it.m_offset = m_backwards ? m_end : m_start;
    return it;
}

ParentedNode::Children::Iterator ParentedNode::Children::end() const noexcept
{
    Iterator it;
    it.m_owner = this;
    it.m_index = m_children.size();
    return it;
}

ParentedNode::Children ParentedNode::Children::reversed() const noexcept
{
    // The new range needs its own hold: in children().reversed() the range it came from can end
    // before the loop runs.
    retain(m_parent);
    return Children(m_children, m_parent, m_start, m_end, !m_backwards);
}

ParentedNode ParentedNode::Children::Iterator::operator*() const
{
    const auto& owner = *m_owner;
    // m_index counts steps, not positions: with three children, step 0 backwards is child 2.
    std::size_t index = owner.m_backwards ? owner.m_children.size() - 1 - m_index : m_index;
    const auto& child = owner.m_children[index];
    std::size_t offset = owner.m_backwards ? m_offset - child.len() : m_offset;
    retain(owner.m_parent);
    return ParentedNode(child, owner.m_parent, index, offset);
}

ParentedNode::Children::Iterator& ParentedNode::Children::Iterator::operator++() noexcept
{
    const auto& owner = *m_owner;
    std::size_t index = owner.m_backwards ? owner.m_children.size() - 1 - m_index : m_index;
    auto len = owner.m_children[index].len();
    m_offset = owner.m_backwards ? m_offset - len : m_offset + len;
    ++m_index;
    return *this;
}

ParentedNode::Children ParentedNode::children() const
{
    auto children = m_node->children();
    // One link serves the whole range; a node without children allocates none.
    Shared* shared = children.empty() ? nullptr : share();
    return Children(children, shared, m_offset, m_offset + len(), false);
}

// --- neighbours ---

std::optional<ParentedNode> ParentedNode::next_sibling() const
{
    if (!m_parent)
        return std::nullopt;
    auto siblings = m_parent->node.node().children();
    std::size_t offset = m_offset + len();
    for (std::size_t i = m_index + 1; i < siblings.size(); ++i) {
        if (!kind_is_trivia(siblings[i].kind())) {
            retain(m_parent);
            return ParentedNode(siblings[i], m_parent, i, offset);
        }
        // Skipped trivia still take up text, so their lengths go into the offset.
        offset += siblings[i].len();
    }
    return std::nullopt;
}

std::optional<ParentedNode> ParentedNode::prev_sibling() const
{
    if (!m_parent)
        return std::nullopt;
    auto siblings = m_parent->node.node().children();
    std::size_t offset = m_offset;
    // The test reads i before lowering it, so the walk starts at m_index - 1, reaches child 0 and
    // does not wrap.
    for (std::size_t i = m_index; i-- > 0;) {
        offset -= siblings[i].len();
        if (!kind_is_trivia(siblings[i].kind())) {
            retain(m_parent);
            return ParentedNode(siblings[i], m_parent, i, offset);
        }
    }
    return std::nullopt;
}

std::optional<SyntaxKind> ParentedNode::next_sibling_kind() const
{
    auto next = next_sibling();
    if (!next)
        return std::nullopt;
    return next->kind();
}

// An error leaf does not count here but does in rightmost_leaf(), so next_leaf() steps over it
// while prev_leaf() can land on it.
std::optional<ParentedNode> ParentedNode::leftmost_leaf() const
{
    if (m_node->is_leaf())
        return kind_is_trivia(kind()) || kind() == SyntaxKind::Error ? std::nullopt : std::optional(*this);
    for (auto child : children())
        if (auto leaf = child.leftmost_leaf())
            return leaf;
    return std::nullopt;
}

std::optional<ParentedNode> ParentedNode::rightmost_leaf() const
{
    if (m_node->is_leaf())
        return kind_is_trivia(kind()) ? std::nullopt : std::optional(*this);
    for (auto child : children().reversed())
        if (auto leaf = child.rightmost_leaf())
            return leaf;
    return std::nullopt;
}

std::optional<ParentedNode> ParentedNode::step_leaf(bool forward) const
{
    // Iterative: the steps sideways and upwards repeat until a leaf or the root's end.
    ParentedNode p = *this;
    while (true) {
        auto sibling = forward ? p.next_sibling() : p.prev_sibling();
        while (sibling) {
            if (auto leaf = forward ? sibling->leftmost_leaf() : sibling->rightmost_leaf())
                return leaf;
            sibling = forward ? sibling->next_sibling() : sibling->prev_sibling();
        }
        if (!p.parent())
            return std::nullopt;
        // The temporary copy matters: the parent lives inside the link that p holds, and the
        // assignment may free that link.
        p = ParentedNode(*p.parent());
    }
}

std::optional<ParentedNode> ParentedNode::next_leaf() const { return step_leaf(true); }

std::optional<ParentedNode> ParentedNode::prev_leaf() const { return step_leaf(false); }

// --- lookups ---

std::optional<ParentedNode> ParentedNode::find(Span span) const
{
    if (m_node->span() == span)
        return *this;
    if (!m_node->is_inner())
        return std::nullopt;
    // Numbers grow in text order and a node's number is below its descendants', so the
    // search follows one path: skip every child whose next sibling is not past the target.
    if (span.number() < m_node->span().number())
        return std::nullopt;
    auto siblings = m_node->children();
    std::size_t i = 0;
    for (auto child : children()) {
        // With children numbered 10, 20 and 30 and a target of 25, child 10 is skipped because 20
        // is not past 25, and child 20 is searched. If that fails, child 30 turns the target down
        // at once.
        bool later_holds = i + 1 < siblings.size() && siblings[i + 1].span().number() <= span.number();
        ++i;
        if (later_holds)
            continue;
        if (auto found = child.find(span))
            return found;
    }
    return std::nullopt;
}

// Descends to the deepest node whose range holds start to end, taking the first child that fits at
// each level. If no child fits, the node itself is the answer, even for a range outside it.
ParentedNode ParentedNode::covering(std::size_t start, std::size_t end) const
{
    ParentedNode p = *this;
    bool descended = true;
    while (descended) {
        descended = false;
        for (auto child : p.children()) {
            auto [lo, hi] = child.range();
            // A non-empty child that ends at start is passed over: between children 2..5 and 5..9,
            // offset 5 belongs to the second. An empty child at start does fit.
            bool holds = lo <= start && end <= hi && !(hi > lo && start == hi);
            if (holds) {
                p = std::move(child);
                descended = true;
                break;
            }
            if (lo > start)
                break;
        }
    }
    return p;
}

// The answer keeps its chain of ancestors alive by itself; only `root` must outlive it.
std::optional<ParentedNode> source_find_node(const SyntaxNode& root, Span span)
{
    return parented_root(root).find(span);
}

ParentedNode source_find_at(const SyntaxNode& root, std::size_t offset)
{
    return parented_root(root).covering(offset, offset);
}

std::optional<std::pair<std::size_t, std::size_t>> source_span_range(const Source& source, Span span)
{
    auto node = source_find_node(source.root(), span);
    if (!node)
        return std::nullopt;
    return node->range();
}

} // namespace tessary::syntax
