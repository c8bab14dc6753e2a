// styles.hpp - Styles: an ordered, shared, copy-on-write list of style entries.
//
// What a set rule evaluates to and what the styled element holds. Each slot keeps the
// entry's 128-bit hash once it has been computed (0: not yet); filling it is no change
// of the list, since every holder computes the same value. The empty list owns nothing.
// Changing a shared list copies it first, one level deep (each entry's shared parts are
// counted, not copied), and clears the cached hash of every entry it changes.
//
// A value holds a list, and a list's entries hold values: this header declares the list
// alone, so that the value can hold one. The entries and slots are in style_entry.hpp;
// everything here that touches them is defined out of line.
#pragma once

#include "tessary/syntax/span.hpp"
#include "tessary/utils/rc.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessary::foundations {

class StyleEntry;
struct StyleSlot;

class Styles {
public:
    // --- construction ---
    Styles() noexcept = default;  // the empty list
    Styles(const Styles& other) noexcept;
    Styles(Styles&& other) noexcept;
    Styles& operator=(const Styles& other) noexcept;
    Styles& operator=(Styles&& other) noexcept;
    ~Styles();

    // --- simple operations ---
    [[nodiscard]] bool empty() const noexcept { return size() == 0; }
    [[nodiscard]] std::size_t size() const noexcept;
    [[nodiscard]] std::span<const StyleSlot> slots() const noexcept;
    [[nodiscard]] const StyleEntry& entry(std::size_t i) const noexcept;
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_slots.use_count(); }

    // The entry count, then each entry's hash.
    [[nodiscard]] platform::memo::Hash128 hash128() const;
    // The same words, written into a hash of which the list is one part.
    void hash_into(platform::memo::SipHasher& hasher) const;
    // Lists are equal when their hashes are.
    friend bool operator==(const Styles& a, const Styles& b);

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

    utils::Rc<std::vector<StyleSlot>> m_slots;  // empty handle: the empty list
};

// A new list of that one entry, its hash not yet computed.
[[nodiscard]] Styles styles_from_entry(StyleEntry entry);

} // namespace tessary::foundations
