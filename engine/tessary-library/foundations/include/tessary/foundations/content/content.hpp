// content.hpp - Content: the handle on one element of a document, and its shared record.
//
// A content is three words: the shared ContentInner record, the element's ElementTable
// (whose identity is the element kind) and the Span of the markup that made it. The span
// belongs to the handle, so two handles on one record may carry different spans.
//
// Design notes (the invariants every operation here keeps):
//  1. A record is changed only while its count is 1; every change goes through
//     content_make_unique, which copies a shared record with the element's clone entry.
//  2. The cached hash is 0 or the hash of the current stored fields. A change of a stored
//     field clears it; location, label and lifecycle bits are not part of it.
//  3. A new record has no location, no label, an empty lifecycle set, hash 0, count 1;
//     its handle is detached.
//  4. Copying a handle is one atomic increment; dropping one is one atomic decrement, and
//     only the decrement that reaches zero calls out of line (the element's drop entry).
#pragma once

#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/utils/bitset.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace tessary::foundations {

struct ElementTable;
class Content;
class StyleChain;

// A 128-bit cache read and written as one value without a lock. The writer stores the
// high word, then the low word with release; a reader that sees a non-zero low word
// therefore also sees its high word. All writers of one state store the same hash, and
// only the sole owner clears it, so a reader gets either "not computed" or the whole
// hash. A hash whose low word is 0 is simply not cached.
class CachedHash {
public:
    CachedHash() = default;
    CachedHash(const CachedHash& other) noexcept { store(other.load()); }
    CachedHash& operator=(const CachedHash&) = delete;

    [[nodiscard]] platform::memo::Hash128 load() const noexcept
    {
        std::uint64_t low = m_low.load(std::memory_order_acquire);
        if (low == 0)
            return {};
        return {low, m_high.load(std::memory_order_relaxed)};
    }
    void store(platform::memo::Hash128 hash) noexcept
    {
        m_high.store(hash.high, std::memory_order_relaxed);
        m_low.store(hash.low, std::memory_order_release);
    }
    void clear() noexcept
    {
        m_low.store(0, std::memory_order_relaxed);
        m_high.store(0, std::memory_order_relaxed);
    }

private:
    std::atomic<std::uint64_t> m_low{0};
    std::atomic<std::uint64_t> m_high{0};
};

// The header of every content record; the element's stored fields follow it
// (ElementRecord<Fields>, element_record.hpp).
struct ContentInner {
    std::optional<Location> location;  // absent until realization locates the element
    utils::BitSet lifecycle;           // bit 0: prepared; other bits: show rules already applied
    std::uint64_t label = 0;           // the label's interned name id; 0: no label
    // Of the stored fields; 0: not computed yet. Every holder that computes it stores the
    // same value, so filling it is no change of the record.
    mutable CachedHash hash;
    std::atomic<std::uint64_t> count{1};  // handles on this record

    ContentInner() = default;
    // The header of a copy: everything but the count, which starts at 1 again.
    ContentInner(const ContentInner& source)
        : location(source.location), lifecycle(source.lifecycle), label(source.label), hash(source.hash)
    {
    }
    ContentInner& operator=(const ContentInner&) = delete;

protected:
    // Records are freed only through their element's drop entry, which knows their type.
    ~ContentInner() = default;
};

class Content {
public:
    // A count at or beyond this is never raised: the program stops instead.
    static constexpr std::uint64_t count_limit = std::uint64_t{1} << 63;

    // --- construction ---
    // Takes over a freshly made record (count 1); used by content_new and the clone entries.
    [[nodiscard]] static Content adopt(ContentInner& record, const ElementTable& element,
                                       syntax::Span span = syntax::Span::detached()) noexcept
    {
        return Content(&record, &element, span);
    }

    Content(const Content& other) : m_record(other.m_record), m_element(other.m_element), m_span(other.m_span)
    {
        retain();
    }
    Content(Content&& other) noexcept
        : m_record(std::exchange(other.m_record, nullptr)), m_element(other.m_element), m_span(other.m_span)
    {
    }
    Content& operator=(const Content& other)
    {
        Content copy(other);
        swap(copy);
        return *this;
    }
    Content& operator=(Content&& other) noexcept
    {
        Content moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Content() { release(); }

    void swap(Content& other) noexcept
    {
        std::swap(m_record, other.m_record);
        std::swap(m_element, other.m_element);
        std::swap(m_span, other.m_span);
    }

    // --- simple operations ---
    [[nodiscard]] const ContentInner& record() const noexcept { return *m_record; }
    [[nodiscard]] const ElementTable& element() const noexcept { return *m_element; }
    [[nodiscard]] bool is(const ElementTable& element) const noexcept { return m_element == &element; }
    [[nodiscard]] syntax::Span span() const noexcept { return m_span; }
    // Changing the span never copies the record: the span is the handle's own.
    void set_span(syntax::Span span) noexcept { m_span = span; }
    // The same content at `span` when it is detached; unchanged otherwise.
    [[nodiscard]] Content spanned(syntax::Span span) const&
    {
        Content c(*this);
        if (c.m_span.is_detached())
            c.m_span = span;
        return c;
    }
    [[nodiscard]] std::optional<Label> label() const noexcept
    {
        if (m_record->label == 0)
            return std::nullopt;
        return Label{utils::InternedStr::from_raw(m_record->label)};
    }
    [[nodiscard]] std::optional<Location> location() const noexcept { return m_record->location; }
    [[nodiscard]] std::uint64_t use_count() const noexcept { return m_record->count.load(std::memory_order_acquire); }
    [[nodiscard]] bool shares_record_with(const Content& other) const noexcept { return m_record == other.m_record; }

    // --- for the element entries and copy-on-write only ---
    // The record for writing; the caller has made it unique (content_make_unique).
    [[nodiscard]] ContentInner& unique_record() noexcept { return *m_record; }
    // Gives up the record without touching its count; the handle is empty afterwards.
    [[nodiscard]] ContentInner* take_record() noexcept { return std::exchange(m_record, nullptr); }
    [[nodiscard]] bool is_empty_handle() const noexcept { return m_record == nullptr; }

private:
    Content(ContentInner* record, const ElementTable* element, syntax::Span span) noexcept
        : m_record(record), m_element(element), m_span(span)
    {
    }

    void retain()
    {
        if (m_record->count.fetch_add(1, std::memory_order_relaxed) >= count_limit)
            overflowed();
    }
    void release() noexcept
    {
        if (m_record != nullptr && m_record->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            release_last();
    }
    // Undoes the increment and stops with "reference count overflow".
    [[noreturn]] void overflowed();
    // Hands the record to its element's drop entry (the count has reached zero).
    void release_last() noexcept;

    ContentInner* m_record;
    const ElementTable* m_element;
    syntax::Span m_span;
};

static_assert(sizeof(Content) == 3 * sizeof(void*), "a content handle is three words");

// Gives up one reference; the last one releases the record.
inline void drop_content(Content& content) noexcept
{
    Content gone(std::move(content));
}

// --- copy-on-write ---
// The record, owned by this handle alone: a shared record is copied first (the element's
// clone entry), and this handle moves to the copy. Nothing is copied at count 1.
ContentInner& content_make_unique(Content& content);
void content_set_location(Content& content, Location location);
void content_set_label(Content& content, Label label);

// --- lifecycle bits (realization's marks) ---
[[nodiscard]] bool content_is_prepared(const Content& content) noexcept;
void content_mark_prepared(Content& content);
[[nodiscard]] bool content_is_guarded(const Content& content, std::size_t bit) noexcept;
[[nodiscard]] Content content_guarded(Content content, std::size_t bit);
// Stores the style-resolved value of every field the record does not hold yet.
void content_materialize(Content& content, const StyleChain& styles);

// --- hashes ---
// The cached hash of the stored fields, computed on first request.
[[nodiscard]] platform::memo::Hash128 content_field_hash(const Content& content);
// The hash of a whole content: element, label, location, lifecycle, field hash, span.
void content_hash(platform::memo::SipHasher& hasher, const Content& content);
// The same without the location: a located element laid out alike wherever it stands
// (a paragraph of a page's head) hashes alike on every page.
void content_hash_unlocated(platform::memo::SipHasher& hasher, const Content& content);
// The element kind as a 64-bit word that is the same in every run.
[[nodiscard]] std::uint64_t element_identity(const ElementTable& element) noexcept;

// --- equality ---
// Same element; then the element's own equality, or every field's; span, label and
// location are not compared.
[[nodiscard]] bool content_equal(const Content& a, const Content& b);

} // namespace tessary::foundations
