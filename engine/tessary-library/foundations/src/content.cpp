// content.cpp - copy-on-write, release, lifecycle bits and hashes of content records.
#include "tessary/foundations/content.hpp"

#include "tessary/foundations/element.hpp"
#include "tessary/utils/internal_fault.hpp"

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

platform::memo::Hash128 content_field_hash(const Content& content)
{
    const ContentInner& record = content.record();
    platform::memo::Hash128 cached = record.hash.load();
    if (cached != platform::memo::Hash128{})
        return cached;
    platform::memo::Hash128 computed = content.element().element_hash(record);
    record.hash.store(computed);
    return computed;
}

std::uint64_t element_identity(const ElementTable& element) noexcept
{
    // Names alone repeat ("item", "line"); with the title they are unique.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    auto feed = [&](std::string_view text) {
        for (char c : text)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        h = (h ^ 0xff) * 0x100000001b3ULL;
    };
    feed(element.name);
    feed(element.title);
    return h;
}

void content_hash(platform::memo::SipHasher& h, const Content& content)
{
    const ContentInner& record = content.record();
    h.write_u64(element_identity(content.element()));
    h.write_u64(record.label != 0 ? 1 : 0);
    if (record.label != 0)
        h.write_u64(record.label);
    h.write_u64(record.location ? 1 : 0);
    if (record.location) {
        h.write_u64(record.location->low);
        h.write_u64(record.location->high);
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

bool content_equal(const Content& a, const Content& b)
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

} // namespace tessary::foundations
