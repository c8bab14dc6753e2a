// styles.hpp - Styles: an ordered, shared, copy-on-write list of style entries.
//
// What a set rule evaluates to and what the styled element holds. Each slot keeps the
// entry's 128-bit hash once it has been computed (0: not yet); filling it is no change
// of the list, since every holder computes the same value. The empty list owns nothing.
// Changing a shared list copies it first, one level deep, and clears the cached hash of
// every entry it changes.
#pragma once

#include "tessary/foundations/content.hpp"
#include "tessary/foundations/style_entry.hpp"
#include "tessary/syntax/span.hpp"
#include "tessary/utils/rc.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace tessary::foundations {

struct StyleSlot {
    mutable CachedHash hash;
    StyleEntry entry;

    explicit StyleSlot(StyleEntry e) : entry(std::move(e)) {}
    StyleSlot(const StyleSlot&) = default;
    StyleSlot& operator=(const StyleSlot& other)
    {
        hash.store(other.hash.load());
        entry = other.entry;
        return *this;
    }

    // The entry's hash, computed and kept on first use.
    [[nodiscard]] platform::memo::Hash128 entry_hash() const;
};

class Styles {
public:
    // --- construction ---
    Styles() = default;  // the empty list

    // --- simple operations ---
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] std::size_t size() const noexcept { return m_slots ? m_slots->size() : 0; }
    [[nodiscard]] std::span<const StyleSlot> slots() const noexcept
    {
        return m_slots ? std::span<const StyleSlot>(*m_slots) : std::span<const StyleSlot>();
    }
    [[nodiscard]] const StyleEntry& entry(std::size_t i) const noexcept { return (*m_slots)[i].entry; }
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_slots.use_count(); }

    // The entry count, then each entry's hash.
    [[nodiscard]] platform::memo::Hash128 hash128() const;
    // The same words, written into a hash of which the list is one part.
    void hash_into(platform::memo::SipHasher& hasher) const;
    // Lists are equal when their hashes are.
    friend bool operator==(const Styles& a, const Styles& b) { return a.hash128() == b.hash128(); }

    // --- changes (copy a shared list first) ---
    // Appends one entry, its hash not yet computed.
    void push(StyleEntry entry);
    // Puts the entries of `outer` in front of this list's, so that this list's win.
    void prepend(const Styles& outer);
    // Gives every property the span, as the evaluator does with a set rule's span.
    void set_spans(syntax::Span span);
    // Marks every property as made by a set rule in markup.
    void mark_from_set_rule();
    // Marks every property and show rule as re-applied from the enclosing styles.
    void mark_from_outside();

private:
    std::vector<StyleSlot>& slots_mut();
    // Lets change(entry) alter each entry of a copy-on-write list; an entry for which it
    // answers true was changed and loses its cached hash.
    template <typename Change>
    void change_entries(Change&& change)
    {
        if (empty())
            return;
        for (StyleSlot& slot : slots_mut())
            if (change(slot.entry))
                slot.hash.clear();
    }
    template <typename Change>
    void change_properties(Change&& change)
    {
        change_entries([&](StyleEntry& entry) {
            StyleProperty* property = entry.property_mut();
            if (property != nullptr)
                change(*property);
            return property != nullptr;
        });
    }

    utils::Rc<std::vector<StyleSlot>> m_slots;  // empty handle: the empty list
};

// A new list of that one entry, its hash not yet computed.
[[nodiscard]] Styles styles_from_entry(StyleEntry entry);

} // namespace tessary::foundations
