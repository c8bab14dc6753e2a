// content.cpp - copy-on-write, release, lifecycle bits and hashes of content records.
#include "tessary/foundations/content/content.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/values/limits.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace tessary::foundations {

namespace {

// Releasing a record releases its fields, which may release further records at once,
// depth first. Past this many nested releases on one thread the further records are
// queued and released by the outermost release instead, so that a deeply nested tree
// (a sequence inside a sequence, a hundred thousand times) cannot exhaust the stack.
constexpr unsigned nested_release_limit = 256;

struct PendingRelease {
    ContentInner* record;
    const ElementTable* element;
    syntax::Span span;
};

struct ReleaseState {
    unsigned depth = 0;
    std::vector<PendingRelease> pending;  // kept between releases: no allocation once grown
};

thread_local ReleaseState release_state;

void run_drop(PendingRelease r) noexcept
{
    Content handle = Content::adopt(*r.record, *r.element, r.span);
    r.element->element_drop(handle);
}

} // namespace

void Content::overflowed()
{
    m_record->count.fetch_sub(1, std::memory_order_relaxed);
    throw utils::InternalFault("reference count overflow");
}

void Content::release_last() noexcept
{
    PendingRelease r{std::exchange(m_record, nullptr), m_element, m_span};
    ReleaseState& state = release_state;
    if (state.depth >= nested_release_limit) {
        state.pending.push_back(r);
        return;
    }
    ++state.depth;
    run_drop(r);
    if (state.depth == 1) {
        while (!state.pending.empty()) {
            PendingRelease next = state.pending.back();
            state.pending.pop_back();
            run_drop(next);
        }
    }
    --state.depth;
}

ContentInner& content_make_unique(Content& content)
{
    if (content.use_count() != 1) {
        Content copy = content.element().element_clone(content);
        content = std::move(copy);  // gives up the reference to the shared record
    }
    return content.unique_record();
}

void content_set_location(Content& content, Location location)
{
    content_make_unique(content).location = location;
}

void content_set_label(Content& content, Label label)
{
    content_make_unique(content).label = label.name.raw();
}

bool content_is_prepared(const Content& content) noexcept { return content.record().lifecycle.contains(0); }

void content_mark_prepared(Content& content) { content_make_unique(content).lifecycle.insert(0); }

bool content_is_guarded(const Content& content, std::size_t bit) noexcept
{
    return content.record().lifecycle.contains(bit);
}

Content content_guarded(Content content, std::size_t bit)
{
    content_make_unique(content).lifecycle.insert(bit);
    return content;
}

void content_materialize(Content& content, const StyleChain& styles)
{
    for (const FieldTableEntry& field : content.element().fields)
        field.field_store_resolved(content, styles);
}

namespace {

// How deep this thread is inside nested content hashes, and inside nested content
// comparisons; each walk keeps to content_stack_depth frames of its own.
thread_local std::size_t hash_depth = 0;

struct DepthGuard {
    std::size_t& depth;
    explicit DepthGuard(std::size_t& d) noexcept : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

bool hash_cached(const Content& content) noexcept { return content.record().hash.load() != platform::memo::Hash128{}; }

platform::memo::Hash128 compute_field_hash(const Content& content)
{
    platform::memo::Hash128 computed = content.element().element_hash(content.record());
    content.record().hash.store(computed);
    return computed;
}

// Computes the cached hash of every content below `root` that lacks one, the deepest
// first, so that each record's own hash then finds its children's hashes cached and
// goes no deeper. The work list holds (content, children pushed); the records stay
// alive and unchanged while the caller holds `root`.
void fill_hashes_below(const Content& root)
{
    std::vector<std::pair<const Content*, bool>> work{{&root, false}};
    std::vector<const Content*> children;
    while (!work.empty()) {
        auto& [node, expanded] = work.back();
        if (expanded) {
            const Content* done = node;
            work.pop_back();
            if (done != &root && !hash_cached(*done))  // a record shared twice is hashed once
                compute_field_hash(*done);
            continue;
        }
        expanded = true;
        const Content* parent = node;  // `node` dangles once the list grows
        if (parent->element().element_children == nullptr)
            continue;
        children.clear();
        parent->element().element_children(*parent, children);
        for (const Content* child : children)
            if (!hash_cached(*child))
                work.emplace_back(child, false);
    }
}

} // namespace

platform::memo::Hash128 content_field_hash(const Content& content)
{
    const ContentInner& record = content.record();
    platform::memo::Hash128 cached = record.hash.load();
    if (cached != platform::memo::Hash128{})
        return cached;
    DepthGuard depth(hash_depth);
    // Past this depth the rest of the tree is hashed from a work list instead of one
    // frame per level; either way every record's hash is the same.
    if (hash_depth > content_stack_depth)
        fill_hashes_below(content);
    return compute_field_hash(content);
}

std::uint64_t element_identity(const ElementTable& element) noexcept
{
    // Names alone repeat ("item", "line"); with the title they are unique.
    return element.identity != 0 ? element.identity : element_identity_of(element.name, element.title);
}

namespace {

void hash_content_record(platform::memo::SipHasher& h, const Content& content, bool located)
{
    const ContentInner& record = content.record();
    h.write_u64(element_identity(content.element()));
    h.write_u64(record.label != 0 ? 1 : 0);
    if (record.label != 0)
        h.write_u64(record.label);
    if (located) {
        h.write_u64(record.location ? 1 : 0);
        if (record.location) {
            h.write_u64(record.location->low);
            h.write_u64(record.location->high);
        }
    }
    h.write_u64(record.lifecycle.inline_word());
    auto words = record.lifecycle.heap_span();
    h.write_u64(words.size());
    for (std::uint64_t w : words)
        h.write_u64(w);
    platform::memo::Hash128 fields = content_field_hash(content);
    h.write_u64(fields.low);
    h.write_u64(fields.high);
    h.write_u64(content.span().raw());
}

} // namespace

void content_hash(platform::memo::SipHasher& h, const Content& content) { hash_content_record(h, content, true); }

void content_hash_unlocated(platform::memo::SipHasher& h, const Content& content)
{
    hash_content_record(h, content, false);
}

namespace {

// Comparisons that a comparison deeper than content_stack_depth met: they are decided
// by the frame at that depth, in a loop, instead of one frame per level. Every caller
// of content_equal inside an element's equality takes part in a conjunction (all
// fields, all children), so answering "equal so far" and deciding later is exact.
struct EqualState {
    std::size_t depth = 0;
    std::vector<std::pair<Content, Content>> pending;  // handles: the pair stays alive
};

thread_local EqualState equal_state;

// The element's own equality, or every field's; children may be put off.
bool equal_here(const Content& a, const Content& b)
{
    if (!a.is(b.element()))
        return false;
    if (a.shares_record_with(b))
        return true;
    const ElementTable& element = a.element();
    if (element.element_eq != nullptr)
        return element.element_eq(a, b);
    for (const FieldTableEntry& field : element.fields)
        if (field.field_equal != nullptr && !field.field_equal(a, b))
            return false;
    return true;
}

} // namespace

bool content_equal(const Content& a, const Content& b)
{
    EqualState& state = equal_state;
    if (state.depth >= content_stack_depth) {
        if (!a.is(b.element()))
            return false;
        if (!a.shares_record_with(b))
            state.pending.emplace_back(a, b);
        return true;
    }
    DepthGuard depth(state.depth);
    const std::size_t mark = state.pending.size();
    struct Drop {  // what this frame put off is gone when it returns, on every path
        EqualState& state;
        std::size_t mark;
        ~Drop()
        {
            if (state.pending.size() > mark)
                state.pending.erase(state.pending.begin() + static_cast<std::ptrdiff_t>(mark), state.pending.end());
        }
    } drop{state, mark};
    if (!equal_here(a, b))
        return false;
    while (state.pending.size() > mark) {
        auto [x, y] = std::move(state.pending.back());
        state.pending.pop_back();
        if (!equal_here(x, y))
            return false;
    }
    return true;
}

} // namespace tessary::foundations
