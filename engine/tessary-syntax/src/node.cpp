// node.cpp - syntax nodes, their records and the parser's arena.
//
// An inner record is a header followed by its children in one allocation (node.hpp
// declares it); here are its allocation and release.
#include "tessary/syntax/node.hpp"

#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/large_block.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace tessary::syntax {

// --- storage ---

namespace {

// An arena's first block is small and from the heap, so that a short text costs little;
// every later one is one huge page, from the large blocks and their pool.
constexpr std::size_t first_block = 64 << 10;
constexpr std::size_t record_alignment = alignof(std::max_align_t);

[[nodiscard]] constexpr std::size_t aligned(std::size_t n) noexcept
{
    return (n + record_alignment - 1) & ~(record_alignment - 1);
}

// Memory of a block or of a record that lives alone: below this size from the heap,
// from it on in large blocks (a whole number of huge pages). A huge page is cleared
// whole at its first write, which costs as much as writing all of it: a smaller record
// (the top level of a book's markup, say, 200 KiB) in one would pay for 2 MiB.
constexpr std::size_t large_from = utils::large_block_granule;

[[nodiscard]] void* storage_allocate(std::size_t bytes)
{
    return bytes >= large_from ? utils::large_block_allocate(bytes) : ::operator new(bytes);
}

void storage_free(void* memory, std::size_t bytes) noexcept
{
    if (bytes >= large_from)
        utils::large_block_free(memory, bytes);
    else
        ::operator delete(memory);
}

} // namespace

struct NodeArena::Block {
    Block* next;
    std::size_t bytes;  // of the whole allocation, this header included
};

NodeArena* NodeArena::make() { return new NodeArena(); }  // held by the caller from here on

NodeArena::~NodeArena()
{
    while (m_blocks != nullptr) {
        Block* next = m_blocks->next;
        storage_free(m_blocks, m_blocks->bytes);
        m_blocks = next;
    }
}

void NodeArena::add_block(std::size_t at_least)
{
    const std::size_t standard = m_blocks == nullptr ? first_block : utils::large_block_granule;
    const std::size_t bytes = std::max(standard, aligned(sizeof(Block)) + at_least);
    void* memory = storage_allocate(bytes);
    m_blocks = ::new (memory) Block{m_blocks, bytes};
    m_cursor = static_cast<char*>(memory) + aligned(sizeof(Block));
    m_end = static_cast<char*>(memory) + bytes;
}

void* NodeArena::allocate(std::size_t bytes)
{
    bytes = aligned(bytes);
    if (static_cast<std::size_t>(m_end - m_cursor) < bytes)
        add_block(bytes);
    if (m_prepaid == 0) {
        constexpr std::uint64_t batch = 4096;
        m_holders.fetch_add(batch, std::memory_order_relaxed);
        m_prepaid = batch;
    }
    --m_prepaid;
    void* out = m_cursor;
    m_cursor += bytes;
    return out;
}

void NodeArena::release(std::uint64_t count) noexcept
{
    if (m_holders.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete this;
}

void NodeArena::release_maker() noexcept { release(1 + std::exchange(m_prepaid, 0)); }

// --- inner records ---

SyntaxNode::InnerRecord* SyntaxNode::InnerRecord::allocate(NodeArena* arena, SyntaxKind kind, std::size_t n)
{
    static_assert(sizeof(InnerRecord) % alignof(SyntaxNode) == 0, "children follow the header aligned");
    if (n > UINT32_MAX)
        throw utils::InternalFault("an inner node with more than 2^32 children");
    void* memory = arena != nullptr ? arena->allocate(bytes_for(n)) : storage_allocate(bytes_for(n));
    auto* record = ::new (memory) InnerRecord{};
    record->kind = kind;
    record->arena = arena;
    record->capacity = static_cast<std::uint32_t>(n);
    return record;
}

void SyntaxNode::InnerRecord::recompute() noexcept
{
    len = 0;
    descendants = 1;
    erroneous = false;
    for (const SyntaxNode& child : items()) {
        len += child.len();
        descendants += child.descendants();
        erroneous = erroneous || child.erroneous();
    }
}

// A tree's records mostly come from one arena.
struct SyntaxNode::InnerRecord::PendingReleases {
    NodeArena* arena = nullptr;
    std::uint64_t count = 0;

    void add(NodeArena* of) noexcept
    {
        if (of != arena) {
            flush();
            arena = of;
        }
        ++count;
    }
    // A record's hold goes back only after the record is destroyed, so no arena ends
    // while a record in it is still being read.
    void flush() noexcept
    {
        if (count > 0)
            arena->release(count);
        count = 0;
    }
};

void SyntaxNode::InnerRecord::destroy(InnerRecord* record, PendingReleases& pending) noexcept
{
    for (SyntaxNode& child : record->items()) {
        if (child.is_inner()) {
            // Its last hold goes with this record: destroyed in the same batch.
            if (child.m_inner->count.release())
                destroy(child.m_inner, pending);
        } else {
            child.~SyntaxNode();
        }
    }
    NodeArena* arena = record->arena;
    const std::size_t bytes = bytes_for(record->capacity);
    record->~InnerRecord();
    if (arena != nullptr)
        pending.add(arena);
    else
        storage_free(record, bytes);
}

void SyntaxNode::InnerRecord::destroy(InnerRecord* record) noexcept
{
    PendingReleases pending;
    destroy(record, pending);
    pending.flush();
}

void SyntaxNode::InnerRecord::release(InnerRecord* record) noexcept
{
    if (record->count.release())
        destroy(record);
}

SyntaxNode SyntaxNode::inner(SyntaxKind kind, std::vector<SyntaxNode> children)
{
    InnerRecord* record = InnerRecord::allocate(nullptr, kind, children.size());
    for (SyntaxNode& child : children)
        ::new (record->children() + record->size++) SyntaxNode(std::move(child));
    record->recompute();
    return from_inner(record);
}

SyntaxNode SyntaxNode::inner_in(NodeArena& arena, SyntaxKind kind, std::span<SyntaxNode> children)
{
    InnerRecord* record = InnerRecord::allocate(&arena, kind, children.size());
    for (SyntaxNode& child : children)
        ::new (record->children() + record->size++) SyntaxNode(std::move(child));
    record->recompute();
    return from_inner(record);
}

SyntaxNode SyntaxNode::error(NodeError error, SharedText text)
{
    SyntaxNode node;
    node.m_text.~SharedText();
    node.m_tail.form = Form::Error;
    ::new (&node.m_error) utils::Rc<ErrorRecord>(utils::Rc<ErrorRecord>::make(ErrorRecord{std::move(error), std::move(text)}));
    return node;
}

SyntaxNode SyntaxNode::placeholder(SyntaxKind kind) { return leaf(kind, SharedText()); }

SyntaxNode SyntaxNode::from_inner(InnerRecord* record) noexcept
{
    SyntaxNode node;
    node.m_text.~SharedText();
    const TailWords head = {reinterpret_cast<std::uintptr_t>(record), 0};
    std::memcpy(static_cast<void*>(&node), &head, sizeof head);
    node.set_tail(SyntaxKind::End, Form::Inner);
    return node;
}

void SyntaxNode::retain_inner(InnerRecord* record) noexcept { record->count.retain(); }
void SyntaxNode::release_inner(InnerRecord* record) noexcept { InnerRecord::release(record); }

// --- reading ---

std::string_view SyntaxNode::text() const noexcept
{
    switch (m_tail.form) {
    case Form::Leaf: return m_text.view();
    case Form::Inner: return {};
    case Form::Error: break;
    }
    return m_error->text.view();
}

const SharedText& SyntaxNode::shared_text() const noexcept
{
    static const SharedText none;
    switch (m_tail.form) {
    case Form::Leaf: return m_text;
    case Form::Inner: return none;
    case Form::Error: break;
    }
    return m_error->text;
}

std::string SyntaxNode::full_text() const
{
    std::string out;
    out.reserve(len());
    append_full_text(out);
    return out;
}

void SyntaxNode::append_full_text(std::string& out) const
{
    if (!is_inner()) {
        out += text();
        return;
    }
    for (const auto& child : children())
        child.append_full_text(out);
}

const NodeError* SyntaxNode::node_error() const noexcept { return is_error() ? &m_error->error : nullptr; }

namespace {

void collect_into(const SyntaxNode& node, std::vector<NodeError>& out)
{
    if (const auto* error = node.node_error()) {
        out.push_back(*error);
        return;
    }
    if (!node.erroneous())
        return;
    for (const auto& child : node.children())
        collect_into(child, out);
}

} // namespace

std::vector<NodeError> SyntaxNode::collect_errors() const
{
    std::vector<NodeError> out;
    collect_into(*this, out);
    return out;
}

// --- changes ---

std::span<SyntaxNode> SyntaxNode::children_mut()
{
    if (!m_inner->count.is_unique()) {
        // A copy for this node alone; the shared record keeps its other holders.
        InnerRecord* shared = m_inner;
        InnerRecord* copy = InnerRecord::allocate(nullptr, shared->kind, shared->size);
        for (const SyntaxNode& child : shared->items())
            ::new (copy->children() + copy->size++) SyntaxNode(child);
        copy->span = shared->span;
        copy->len = shared->len;
        copy->descendants = shared->descendants;
        copy->erroneous = shared->erroneous;
        m_inner = copy;
        InnerRecord::release(shared);
    }
    return m_inner->items();
}

std::vector<SyntaxNode> SyntaxNode::take_children()
{
    std::span<SyntaxNode> children = children_mut();
    return std::vector<SyntaxNode>(std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
}

void SyntaxNode::replace_children(std::vector<SyntaxNode> children)
{
    const Span span = m_inner->span;
    *this = inner(m_inner->kind, std::move(children));
    m_inner->span = span;
}

void SyntaxNode::recompute() noexcept { m_inner->recompute(); }

void SyntaxNode::hint(SharedText hint)
{
    if (is_error())
        m_error.make_mut().error.hints.push_back(std::move(hint));
}

void SyntaxNode::convert_to_error(SharedText message)
{
    if (kind() == SyntaxKind::Error)
        return;
    SharedText text(full_text());
    *this = error(NodeError{Span::detached(), std::move(message), {}}, std::move(text));
}

void SyntaxNode::unexpected()
{
    convert_to_error(fmt::format("unexpected {}", syntax_kind_name(kind())));
}

void SyntaxNode::expected(std::string_view what)
{
    auto kind_before = kind();
    convert_to_error(fmt::format("expected {}, found {}", what, syntax_kind_name(kind_before)));
    if (kind_is_keyword(kind_before) && (what == "pattern" || what == "identifier")) {
        auto keyword = text();
        hint(fmt::format("keyword `{0}` is not allowed as an identifier; try `{0}_` instead", keyword));
    }
}

void SyntaxNode::convert_to_kind(SyntaxKind kind)
{
    switch (m_tail.form) {
    case Form::Leaf: m_tail.kind = kind; return;
    case Form::Inner:
        (void)children_mut();  // only for the unique record it leaves
        m_inner->kind = kind;
        return;
    case Form::Error: break;
    }
    throw utils::InternalFault("cannot convert error");
}

void SyntaxNode::set_span(Span span)
{
    switch (m_tail.form) {
    case Form::Leaf: m_tail.span = span.raw(); return;
    case Form::Error: m_error.make_mut().error.span = span; return;
    case Form::Inner: break;
    }
    for (auto& child : children_mut())
        child.set_span(span);
    m_inner->span = span;
}

namespace {

// The distance between the numbers of `nodes` nodes spread over `space` numbers, none (0)
// when they do not fit. Spreading over twice the needed range leaves gaps for later edits.
std::uint64_t numbering_stride(std::uint64_t space, std::uint64_t nodes)
{
    if (space >= 2 * nodes)
        return space / (2 * nodes);
    return space >= nodes ? space / nodes : 0;
}

} // namespace

NumberingResult SyntaxNode::number_spans(FileId id, std::uint64_t low, std::uint64_t high)
{
    if (low >= high)
        return NumberingResult::Unnumberable;
    auto make_span = [id](std::uint64_t number) {
        auto span = Span::from_number(id, number);
        if (!span)
            throw utils::InternalFault(fmt::format("span number {} out of range", number));
        return *span;
    };
    if (!is_inner()) {
        set_span(make_span(low + (high - low) / 2));
        return NumberingResult::Numbered;
    }
    std::span<SyntaxNode> children = children_mut();
    InnerRecord& record = *m_inner;
    const std::uint64_t stride = numbering_stride(high - low, record.descendants);
    if (stride == 0)
        return NumberingResult::Unnumberable;
    record.span = make_span(low + stride / 2);
    low += stride;
    for (auto& child : children) {
        std::uint64_t child_high = low + stride * child.descendants();
        if (child.number_spans(id, low, child_high) == NumberingResult::Unnumberable)
            return NumberingResult::Unnumberable;
        low = child_high;
    }
    return NumberingResult::Numbered;
}

namespace {

// Whether two subtrees are one text parsed one way: the same forms, kinds, lengths, leaf
// texts and errors, child by child. Numbers are not compared.
bool same_parse(const SyntaxNode& a, const SyntaxNode& b)
{
    if (a.same_record(b))
        return true;
    if (a.form() != b.form() || a.kind() != b.kind() || a.len() != b.len())
        return false;
    switch (a.form()) {
    case SyntaxNode::Form::Leaf: {
        // A leaf kept by a reparse shares its text with the old one: no need to read it.
        const std::string_view at = a.text(), bt = b.text();
        return (at.data() == bt.data() && at.size() == bt.size()) || at == bt;
    }
    case SyntaxNode::Form::Error:
        return a.text() == b.text() && a.node_error()->message == b.node_error()->message &&
               a.node_error()->hints == b.node_error()->hints;
    case SyntaxNode::Form::Inner: break;
    }
    const auto ac = a.children();
    const auto bc = b.children();
    if (ac.size() != bc.size() || a.descendants() != b.descendants())
        return false;
    for (std::size_t i = 0; i < ac.size(); ++i)
        if (!same_parse(ac[i], bc[i]))
            return false;
    return true;
}

// The largest number in a numbered subtree: its last node's, as numbers grow in text order.
std::uint64_t last_number(const SyntaxNode& node)
{
    const SyntaxNode* last = &node;
    while (last->is_inner() && !last->children().empty())
        last = &last->children().back();
    return last->span().number();
}

} // namespace

void SyntaxNode::take_numbers(const SyntaxNode& from)
{
    switch (m_tail.form) {
    case Form::Leaf:
    case Form::Error: set_span(from.span()); return;
    case Form::Inner: break;
    }
    if (same_record(from))
        return;  // numbered already
    m_inner->span = from.span();
    const auto theirs = from.children();
    std::span<SyntaxNode> ours = children_mut();
    for (std::size_t i = 0; i < ours.size(); ++i)
        ours[i].take_numbers(theirs[i]);
}

NumberingResult SyntaxNode::number_spans_after(const SyntaxNode& before, FileId id, std::uint64_t low,
                                               std::uint64_t high)
{
    const std::optional<FileId> numbered_for = before.span().file_id();
    if (!is_inner() || !before.is_inner() || kind() != before.kind() || before.span().is_detached() ||
        !numbered_for || *numbered_for != id)
        return number_spans(id, low, high);
    const auto old = before.children();
    std::span<SyntaxNode> now = children_mut();
    const std::size_t shorter = std::min(now.size(), old.size());
    std::size_t head = 0;  // children kept at the start
    while (head < shorter && same_parse(now[head], old[head]))
        ++head;
    std::size_t tail = 0;  // and at the end
    while (tail < shorter - head && same_parse(now[now.size() - 1 - tail], old[old.size() - 1 - tail]))
        ++tail;
    if (head == 0 && tail == 0)
        return number_spans(id, low, high);

    // The new children between take the numbers between the kept ones, spread as
    // number_spans spreads a node's children.
    const std::uint64_t gap_low = head > 0 ? last_number(old[head - 1]) + 1 : before.span().number() + 1;
    const std::uint64_t gap_high = tail > 0 ? old[old.size() - tail].span().number() : high;
    std::uint64_t middle = 0;
    for (std::size_t i = head; i < now.size() - tail; ++i)
        middle += now[i].descendants();
    if (middle > 0) {
        const std::uint64_t stride = numbering_stride(gap_high > gap_low ? gap_high - gap_low : 0, middle);
        if (stride == 0)
            return number_spans(id, low, high);
        std::uint64_t next = gap_low;
        for (std::size_t i = head; i < now.size() - tail; ++i) {
            const std::uint64_t child_high = next + stride * now[i].descendants();
            if (now[i].number_spans(id, next, child_high) == NumberingResult::Unnumberable)
                return number_spans(id, low, high);
            next = child_high;
        }
    }
    for (std::size_t i = 0; i < head; ++i)
        now[i].take_numbers(old[i]);
    for (std::size_t i = 0; i < tail; ++i)
        now[now.size() - 1 - i].take_numbers(old[old.size() - 1 - i]);
    m_inner->span = before.span();
    return NumberingResult::Numbered;
}

// --- the parser's list ---

NodeList::NodeList(std::size_t capacity, std::size_t lag) : m_lag(std::max<std::size_t>(lag, 1)) { reserve(capacity); }

NodeList::~NodeList()
{
    if (m_record != nullptr) {
        m_record->size = static_cast<std::uint32_t>(m_size);
        SyntaxNode::InnerRecord::destroy(m_record);
    }
}

void NodeList::reserve(std::size_t capacity)
{
    using Record = SyntaxNode::InnerRecord;
    if (m_record != nullptr && capacity <= m_capacity)
        return;
    // A list in a large block takes all of its huge pages; each is cleared only when the
    // list first writes into it.
    if (Record::bytes_for(capacity) >= large_from) {
        const std::size_t granules = (Record::bytes_for(capacity) + utils::large_block_granule - 1) /
                                     utils::large_block_granule;
        capacity = (granules * utils::large_block_granule - sizeof(Record)) / sizeof(SyntaxNode);
    }
    Record* grown = Record::allocate(nullptr, SyntaxKind::End, capacity);
    if (m_record != nullptr) {
        for (SyntaxNode& node : std::span<SyntaxNode>{m_data, m_size})
            ::new (grown->children() + grown->size++) SyntaxNode(std::move(node));
        m_record->size = static_cast<std::uint32_t>(m_size);
        Record::destroy(m_record);
    }
    m_record = grown;
    m_data = grown->children();
    m_capacity = grown->capacity;
}

void NodeList::grow() { reserve(m_size < 8 ? 16 : m_size * 2); }

void NodeList::sum_up_to(std::size_t to) noexcept
{
    for (; m_summed < to; ++m_summed) {
        const SyntaxNode& node = m_data[m_summed];
        m_summed_len += node.len();
        m_summed_descendants += node.descendants();
        m_summed_errors += node.erroneous() ? 1 : 0;
    }
}

void NodeList::unsum(std::size_t from) noexcept
{
    // Past a reach this far back, nodes are summed only that much further behind the end.
    m_lag = std::max(m_lag, 2 * (m_size - from));
    while (m_summed > from) {
        const SyntaxNode& node = m_data[--m_summed];
        m_summed_len -= node.len();
        m_summed_descendants -= node.descendants();
        m_summed_errors -= node.erroneous() ? 1 : 0;
    }
}

void NodeList::insert(std::size_t at, SyntaxNode node)
{
    // Not push_back(): it may sum up nodes that the rotation below moves.
    unsum_from(at);
    if (m_size == m_capacity)
        grow();
    ::new (static_cast<void*>(m_data + m_size)) SyntaxNode(std::move(node));
    ++m_size;
    std::span<SyntaxNode> all{m_data, m_size};
    std::rotate(all.begin() + static_cast<std::ptrdiff_t>(at), all.end() - 1, all.end());
}

void NodeList::append(std::span<const SyntaxNode> nodes)
{
    reserve(size() + nodes.size());
    for (const SyntaxNode& node : nodes)
        ::new (m_data + m_size++) SyntaxNode(node);
}

void NodeList::erase(std::size_t from, std::size_t to) noexcept
{
    if (from >= to)
        return;
    unsum_from(from);
    std::span<SyntaxNode> all{m_data, m_size};
    std::move(all.begin() + static_cast<std::ptrdiff_t>(to), all.end(), all.begin() + static_cast<std::ptrdiff_t>(from));
    truncate(all.size() - (to - from));
}

void NodeList::truncate(std::size_t n) noexcept
{
    unsum_from(n);
    while (m_size > n)
        m_data[--m_size].~SyntaxNode();
}

namespace {

// Moves n nodes as bits, front to back, so the target may overlap the source where it
// lies before it. A node at a time: the runs are short, and a library call costs more.
void relocate(SyntaxNode* to, const SyntaxNode* from, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char bits[sizeof(SyntaxNode)];
        std::memcpy(bits, static_cast<const void*>(from + i), sizeof bits);
        std::memcpy(static_cast<void*>(to + i), bits, sizeof bits);
    }
}

} // namespace

void NodeList::wrap(NodeArena& arena, SyntaxKind kind, std::size_t from, std::size_t to)
{
    using Record = SyntaxNode::InnerRecord;
    if (from == to) {
        insert(from, SyntaxNode::inner_in(arena, kind, {}));
        return;
    }
    unsum_from(from);
    // The nodes move to the record as bits and their places become bare storage: nodes
    // are handles that may move so, and nothing is left behind to reset or destroy.
    const std::size_t count = to - from;
    Record* record = Record::allocate(&arena, kind, count);
    relocate(record->children(), m_data + from, count);
    record->size = static_cast<std::uint32_t>(count);
    record->recompute();
    ::new (static_cast<void*>(m_data + from)) SyntaxNode(SyntaxNode::from_inner(record));
    relocate(m_data + from + 1, m_data + to, m_size - to);
    m_size -= count - 1;
}

void NodeList::fit()
{
    using Record = SyntaxNode::InnerRecord;
    if (m_capacity - m_size <= m_size / 4 || Record::bytes_for(m_capacity) >= large_from)
        return;
    Record* fitted = Record::allocate(nullptr, SyntaxKind::End, m_size);
    relocate(fitted->children(), m_data, m_size);
    m_record->size = 0;  // its nodes moved as bits: nothing is left to destroy
    Record::destroy(m_record);
    m_record = fitted;
    m_data = fitted->children();
    m_capacity = m_size;
}

SyntaxNode NodeList::into_inner(SyntaxKind kind)
{
    if (m_record == nullptr)
        reserve(0);
    sum_up_to(m_size);
    fit();
    SyntaxNode::InnerRecord* record = std::exchange(m_record, nullptr);
    record->size = static_cast<std::uint32_t>(m_size);
    record->kind = kind;
    record->len = std::exchange(m_summed_len, 0);
    record->descendants = 1 + std::exchange(m_summed_descendants, 0);
    record->erroneous = std::exchange(m_summed_errors, 0) > 0;
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_summed = 0;
    return SyntaxNode::from_inner(record);
}

} // namespace tessary::syntax
