// node.hpp - SyntaxNode: a lossless syntax tree node in leaf, inner or error form.
//
// A node is a small value: a leaf holds its kind, text and span; inner and error nodes
// hold a handle to a shared, atomically counted record. Changing a node first makes its
// record unique (copy-on-write), so copies taken earlier never see the change. The
// leaves of a tree, error nodes included, concatenate to the source text byte for byte.
//
// An inner record holds its children in the same allocation. The parser takes those
// allocations from a NodeArena of its own, a few large blocks per parse that are freed
// together once no record in them is held any more; records made elsewhere, and copies
// made for a change, are allocated one by one. The record's fields are declared here, so
// that the readers (kind, span, children and the sums) are inline: evaluation asks them
// of every node it visits.
#pragma once

#include "tessary/syntax/span.hpp"
#include "tessary/syntax/syntax_kind.hpp"
#include "tessary/utils/rc.hpp"
#include "tessary/utils/shared_text.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::syntax {

using utils::SharedText;

// The span, message and hints of an error node.
struct NodeError {
    Span span = Span::detached();
    SharedText message;
    std::vector<SharedText> hints;

    friend bool operator==(const NodeError&, const NodeError&) = default;
};

// Numbering ran out of numbers: the given range was too small for the tree.
enum class NumberingResult : std::uint8_t { Numbered, Unnumberable };

// The blocks one parse takes its inner records from. It lives while its maker holds it
// or any record in it is held; records never move, and their memory is given back all at
// once. Allocation is for one thread (the parser's); releases may come from any thread.
//
// The holds records take are counted ahead in batches, so that making a record costs no
// locked instruction; the maker gives the unused ones back with its own hold. A record's
// hold is given back after the record is destroyed, and the holds of records destroyed
// together are given back at once.
class NodeArena {
public:
    // A new arena, held once by the caller (release_maker() gives that hold up).
    [[nodiscard]] static NodeArena* make();
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Room for `bytes` bytes, aligned for any node record; one more hold on the arena.
    // Only the maker allocates, and only while it holds the arena.
    [[nodiscard]] void* allocate(std::size_t bytes);
    // Gives up `count` holds of records; the last hold frees every block.
    void release(std::uint64_t count = 1) noexcept;
    // Gives up the maker's hold.
    void release_maker() noexcept;

private:
    struct Block;
    NodeArena() = default;
    ~NodeArena();
    void add_block(std::size_t at_least);

    // Every hold: the maker's, each record's, and those counted ahead. 64 bits never
    // run out: each hold is a record in memory.
    std::atomic<std::uint64_t> m_holders{1};
    std::uint64_t m_prepaid = 0;  // holds counted ahead that no record took yet (maker only)
    Block* m_blocks = nullptr;    // the newest first
    char* m_cursor = nullptr;
    char* m_end = nullptr;
};

class SyntaxNode;

class SyntaxNode {
    friend class NodeList;

public:
    enum class Form : std::uint8_t { Leaf, Inner, Error };

    // --- construction ---
    // An empty End leaf; useful as a default.
    SyntaxNode() noexcept : m_text() { set_tail(SyntaxKind::End, Form::Leaf); }
    [[nodiscard]] static SyntaxNode leaf(SyntaxKind kind, SharedText text) noexcept
    {
        return SyntaxNode(std::move(text), kind);
    }
    [[nodiscard]] static SyntaxNode inner(SyntaxKind kind, std::vector<SyntaxNode> children);
    // An inner node that takes the given nodes over (they are left as empty leaves), its
    // record allocated from the arena.
    [[nodiscard]] static SyntaxNode inner_in(NodeArena& arena, SyntaxKind kind, std::span<SyntaxNode> children);
    [[nodiscard]] static SyntaxNode error(NodeError error, SharedText text);
    // A leaf of the kind with empty text and the detached span; a default for a missing child.
    [[nodiscard]] static SyntaxNode placeholder(SyntaxKind kind);

    // --- copies: inline, since the parser moves nodes all the time ---
    SyntaxNode(const SyntaxNode& other) noexcept { copy_from(other); }
    SyntaxNode(SyntaxNode&& other) noexcept { move_from(std::move(other)); }
    SyntaxNode& operator=(const SyntaxNode& other) noexcept
    {
        if (this != &other) {
            SyntaxNode copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    SyntaxNode& operator=(SyntaxNode&& other) noexcept
    {
        if (this != &other) {
            destroy();
            move_from(std::move(other));
        }
        return *this;
    }
    ~SyntaxNode() { destroy(); }

    // --- reading ---
    [[nodiscard]] Form form() const noexcept { return m_tail.form; }
    [[nodiscard]] bool is_leaf() const noexcept { return m_tail.form == Form::Leaf; }
    [[nodiscard]] bool is_inner() const noexcept { return m_tail.form == Form::Inner; }
    [[nodiscard]] bool is_error() const noexcept { return m_tail.form == Form::Error; }
    [[nodiscard]] SyntaxKind kind() const noexcept;
    [[nodiscard]] std::size_t len() const noexcept;
    [[nodiscard]] Span span() const noexcept;
    // The text of a leaf or error node; empty for inner nodes.
    [[nodiscard]] std::string_view text() const noexcept;
    // The same text as a handle: a longer leaf's shares the buffer of the source it was
    // parsed from, so a copy of it costs no allocation.
    [[nodiscard]] const SharedText& shared_text() const noexcept;
    // The whole covered source text.
    [[nodiscard]] std::string full_text() const;
    void append_full_text(std::string& out) const;
    [[nodiscard]] std::span<const SyntaxNode> children() const noexcept;
    [[nodiscard]] std::size_t descendants() const noexcept;
    [[nodiscard]] bool erroneous() const noexcept;
    // The error of an error node; nullptr for the other forms.
    [[nodiscard]] const NodeError* node_error() const noexcept;

    // Whether both are inner nodes that hold one record: one subtree, numbers included.
    [[nodiscard]] bool same_record(const SyntaxNode& other) const noexcept
    {
        return is_inner() && other.is_inner() && m_inner == other.m_inner;
    }

    // The errors of the subtree in text order; subtrees without errors are skipped.
    [[nodiscard]] std::vector<NodeError> collect_errors() const;

    // --- changes (used while a tree is built) ---
    // Appends a hint to an error node; other nodes stay unchanged.
    void hint(SharedText hint);
    // Turns the node into an error covering its full text; an error node keeps its first message.
    void convert_to_error(SharedText message);
    // "unexpected {kind}".
    void unexpected();
    // "expected {what}, found {kind}", with the keyword hint where a name was expected.
    void expected(std::string_view what);
    // Gives a leaf or inner node a new kind; an internal fault on an error node.
    void convert_to_kind(SyntaxKind kind);
    // Edits the children of an inner node (as a list, which may grow or shrink) and
    // recomputes length, descendants and the error flag afterwards; does nothing for the
    // other forms.
    template <typename F>
    void edit_children(F&& edit)
    {
        if (!is_inner())
            return;
        std::vector<SyntaxNode> children = take_children();
        edit(children);
        replace_children(std::move(children));
    }
    // Edits the children of an inner node where they are (the list keeps its size) and
    // recomputes length, descendants and the error flag afterwards; does nothing for the
    // other forms.
    template <typename F>
    void edit_children_in_place(F&& edit)
    {
        if (!is_inner())
            return;
        edit(children_mut());
        recompute();
    }
    // Gives every node of the subtree this span.
    void set_span(Span span);
    // Numbers the subtree in [low, high) so that numbers grow in text order.
    [[nodiscard]] NumberingResult number_spans(FileId id, std::uint64_t low, std::uint64_t high);
    // Numbers the tree of an edited text as number_spans(id, low, high) would, except that
    // the children at its start and at its end that are parsed just as those of `before`
    // (the tree of the text before the edit, numbered in the same range) take their
    // numbers, and the children between are numbered in the gap those leave. What was
    // computed for the unchanged parts of a document, which is known by their numbers,
    // is then found again after the edit. Without shared children, or without room in the
    // gap, the whole tree is numbered afresh.
    [[nodiscard]] NumberingResult number_spans_after(const SyntaxNode& before, FileId id, std::uint64_t low,
                                                     std::uint64_t high);

private:
    SyntaxNode(SharedText text, SyntaxKind kind) noexcept : m_text(std::move(text)) { set_tail(kind, Form::Leaf); }

    struct InnerRecord;
    struct ErrorRecord {
        NodeError error;
        SharedText text;
    };

    // The children of this inner node's record, made unique first.
    [[nodiscard]] std::span<SyntaxNode> children_mut();
    // Gives every node the number of its counterpart in `from`, a subtree parsed the same way.
    void take_numbers(const SyntaxNode& from);
    // The children as a list (moved out of a unique record), and a new record of this
    // node's kind and span over a list.
    [[nodiscard]] std::vector<SyntaxNode> take_children();
    void replace_children(std::vector<SyntaxNode> children);
    void recompute() noexcept;
    // A node that takes over the one hold its maker has on the record.
    [[nodiscard]] static SyntaxNode from_inner(InnerRecord* record) noexcept;
    static void retain_inner(InnerRecord* record) noexcept;
    static void release_inner(InnerRecord* record) noexcept;
    // Every form is a handle that may move to another address as bits, so copies and
    // moves take the whole node at once; a copy then raises the count of what it holds.
    void copy_from(const SyntaxNode& other) noexcept
    {
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(SyntaxNode));
        switch (m_tail.form) {
        case Form::Leaf: ::new (&m_text) SharedText(other.m_text); break;
        case Form::Inner: retain_inner(m_inner); break;
        case Form::Error: ::new (&m_error) utils::Rc<ErrorRecord>(other.m_error); break;
        }
    }
    // The source is left an empty leaf.
    void move_from(SyntaxNode&& other) noexcept
    {
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(SyntaxNode));
        ::new (static_cast<void*>(&other)) SyntaxNode();
    }
    // The span, kind and form in one store of the tail's 16 bytes (the span detached): a
    // node is copied whole right after it is made, and a copy of bytes that were written
    // in narrower pieces waits for them to reach the cache.
    using TailWords = std::uint64_t __attribute__((vector_size(16)));
    void set_tail(SyntaxKind kind, Form form) noexcept
    {
        static_assert(sizeof(Tail) == sizeof(TailWords), "the tail is two words");
        const TailWords words = {Span::detached().raw(),
                                 std::uint64_t{static_cast<std::uint8_t>(kind)} |
                                     (std::uint64_t{static_cast<std::uint8_t>(form)} << 8)};
        std::memcpy(static_cast<void*>(&m_tail), &words, sizeof words);
    }
    // Ends the active member; the node is then storage only.
    void destroy() noexcept
    {
        switch (m_tail.form) {
        case Form::Leaf: m_text.~SharedText(); break;
        case Form::Inner: release_inner(m_inner); break;
        case Form::Error: m_error.~Rc(); break;
        }
    }

    union {
        SharedText m_text;                // leaves
        InnerRecord* m_inner;             // inner nodes: one hold on the record
        utils::Rc<ErrorRecord> m_error;   // error nodes
    };
    struct Tail {
        std::uint64_t span;  // leaves only: the raw span
        SyntaxKind kind;     // leaves only
        Form form;
    };
    Tail m_tail;  // written by set_tail() or copied with the node
};

// An inner node's record: this header, then its children in the same allocation. It
// knows the arena it came from (none for one allocated alone): releasing its last hold
// destroys the children, then gives the memory back to the heap or one hold back to the
// arena.
struct SyntaxNode::InnerRecord {
    utils::RefCount count;
    std::uint32_t size = 0;      // children
    std::uint32_t capacity = 0;  // children the allocation has room for
    SyntaxKind kind;
    bool erroneous = false;
    NodeArena* arena = nullptr;  // none: allocated alone
    Span span = Span::detached();
    std::size_t len = 0;
    std::size_t descendants = 1;

    [[nodiscard]] SyntaxNode* children() noexcept { return reinterpret_cast<SyntaxNode*>(this + 1); }
    [[nodiscard]] std::span<SyntaxNode> items() noexcept { return {children(), size}; }
    [[nodiscard]] static std::size_t bytes_for(std::size_t capacity) noexcept
    {
        return sizeof(InnerRecord) + capacity * sizeof(SyntaxNode);
    }

    // A record with room for n children, which the caller constructs.
    [[nodiscard]] static InnerRecord* allocate(NodeArena* arena, SyntaxKind kind, std::size_t n);
    void recompute() noexcept;

    // The arena holds of records destroyed one after another, given back together.
    struct PendingReleases;
    // Destroys the children and frees the record, whose holds are all gone.
    static void destroy(InnerRecord* record, PendingReleases& pending) noexcept;
    static void destroy(InnerRecord* record) noexcept;
    static void release(InnerRecord* record) noexcept;
};

inline SyntaxKind SyntaxNode::kind() const noexcept
{
    switch (m_tail.form) {
    case Form::Leaf: return m_tail.kind;
    case Form::Inner: return m_inner->kind;
    case Form::Error: break;
    }
    return SyntaxKind::Error;
}

inline std::size_t SyntaxNode::len() const noexcept
{
    switch (m_tail.form) {
    case Form::Leaf: return m_text.size();
    case Form::Inner: return m_inner->len;
    case Form::Error: break;
    }
    return m_error->text.size();
}

inline Span SyntaxNode::span() const noexcept
{
    switch (m_tail.form) {
    case Form::Leaf: return Span::from_raw(m_tail.span);
    case Form::Inner: return m_inner->span;
    case Form::Error: break;
    }
    return m_error->error.span;
}

inline std::span<const SyntaxNode> SyntaxNode::children() const noexcept
{
    if (!is_inner())
        return {};
    return m_inner->items();
}

inline std::size_t SyntaxNode::descendants() const noexcept { return is_inner() ? m_inner->descendants : 1; }

inline bool SyntaxNode::erroneous() const noexcept
{
    switch (m_tail.form) {
    case Form::Leaf: return false;
    case Form::Inner: return m_inner->erroneous;
    case Form::Error: break;
    }
    return true;
}

// A growing list of nodes that becomes the children of one inner node without being
// copied: the parser's working list, which ends as the root. Positions are indices;
// growing moves the nodes, so no reference into the list outlives a change of its size.
//
// The list keeps the length, descendants and errors of its first nodes summed up as it
// grows, each node added in while it is still in the cache, so that the root's record
// needs no pass over a long list of children at the end, whose records would then lie
// far apart in memory. Nodes are summed once they lie a lag behind the end, where the
// parser seldom goes back; any change or mutable access before that point takes the
// nodes from there on out of the sums again, and the lag grows past such a reach, so
// that going back again and again costs no more than the parse.
class NodeList {
public:
    // How far behind the end nodes are first summed up.
    static constexpr std::size_t default_lag = 1024;

    // Room for `capacity` nodes before the list first grows; nodes are summed up from
    // `lag` nodes behind the end on.
    explicit NodeList(std::size_t capacity = 0, std::size_t lag = default_lag);
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    ~NodeList();

    [[nodiscard]] std::size_t size() const noexcept { return m_size; }
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] SyntaxNode& operator[](std::size_t i) noexcept
    {
        unsum_from(i);
        return data()[i];
    }
    [[nodiscard]] const SyntaxNode& operator[](std::size_t i) const noexcept { return data()[i]; }
    [[nodiscard]] std::span<SyntaxNode> items() noexcept
    {
        unsum_from(0);
        return {data(), size()};
    }
    [[nodiscard]] std::span<const SyntaxNode> items() const noexcept { return {data(), size()}; }

    void push_back(SyntaxNode&& node)
    {
        if (m_size == m_capacity)
            grow();
        ::new (static_cast<void*>(m_data + m_size)) SyntaxNode(std::move(node));
        ++m_size;
        if (m_size - m_summed >= 2 * m_lag)
            sum_up_to(m_size - m_lag);
    }
    void push_back(const SyntaxNode& node) { push_back(SyntaxNode(node)); }
    // Puts the node at `at`; the nodes from there on move one place back.
    void insert(std::size_t at, SyntaxNode node);
    // Appends copies of the nodes.
    void append(std::span<const SyntaxNode> nodes);
    // Removes [from, to); the later nodes move forward.
    void erase(std::size_t from, std::size_t to) noexcept;
    // Keeps the first n nodes.
    void truncate(std::size_t n) noexcept;

    // Replaces [from, to) by one inner node of the kind over them, its record from the
    // arena; an empty range inserts an empty inner node at `from`.
    void wrap(NodeArena& arena, SyntaxKind kind, std::size_t from, std::size_t to);

    // An inner node of the kind over the list's nodes; the list is empty afterwards.
    [[nodiscard]] SyntaxNode into_inner(SyntaxKind kind);

private:
    [[nodiscard]] SyntaxNode* data() const noexcept { return m_data; }
    void reserve(std::size_t capacity);
    // Room for at least one more node.
    void grow();
    // Moves the nodes to a record of their number when the list has much more room than
    // they take, below the large blocks. The parser's list starts with room for about a
    // node per six bytes of text, of which prose (a node a run of text) takes a tenth or
    // less, and the root would keep that room as long as its tree lives: given back, it
    // serves the next list.
    void fit();
    // Adds the nodes [summed, to) to the sums.
    void sum_up_to(std::size_t to) noexcept;
    // Takes the nodes from `from` on out of the sums, before they may change.
    void unsum_from(std::size_t from) noexcept
    {
        if (from < m_summed)
            unsum(from);
    }
    void unsum(std::size_t from) noexcept;

    // The record the nodes live in, whose own size is brought up to date only when the
    // record is handed on or destroyed; the list's hot fields are kept here.
    SyntaxNode::InnerRecord* m_record = nullptr;
    SyntaxNode* m_data = nullptr;  // the record's children
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    // The sums of the nodes [0, m_summed), and the distance from the end at which nodes
    // are summed.
    std::size_t m_summed = 0;
    std::size_t m_summed_len = 0;
    std::size_t m_summed_descendants = 0;
    std::size_t m_summed_errors = 0;  // erroneous nodes
    std::size_t m_lag;
};

} // namespace tessary::syntax
