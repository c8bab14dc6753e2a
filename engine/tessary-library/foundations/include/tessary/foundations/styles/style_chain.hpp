// style_chain.hpp - StyleChain: the linked stack of style lists that fields are read through.
//
// Every read of a settable field, in realization, layout and the exporters, asks the
// chain in force: the innermost, latest property for (element, field) wins. A link
// borrows the entries of one list and points at the enclosing link; it owns neither, so
// every list and every outer link must outlive the links that refer to them
// (realization keeps its links in an arena, library code on the call stack).
//
// The lookup is a backwards scan without index or allocation: per entry it compares a
// kind tag, a pointer and a byte. Most reads find nothing and take the field's default,
// so each link keeps, from when it is made, a mask with one bit for each (element,
// field) that a property of its entries sets; a link whose mask lacks the bit of the
// field read is passed over unscanned. The mask has 256 bits: a link of the document's
// set rules holds dozens of properties, and with fewer bits most reads would scan it
// in vain. A read tests one word of it, as it would test a single word. Reads then check the stored value's type
// identity against the field's type; a mismatch is a broken invariant (set rules store
// values already cast to the field's type) and stops with style_type_mismatch.
//
// A link also keeps the hash of its own entries once it is first asked for, so that the
// chain's hash takes one word pair per link. Neither depends on the outer links.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/styles/styles.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tessary::foundations {

struct ElementTable;

// The bit of one (element, field) in a link's mask: which word, and the bit in it.
struct StyleFieldBit {
    std::size_t word = 0;
    std::uint64_t bit = 0;
};

class StyleChain {
public:
    // --- construction ---
    // The empty chain: no entries, no outer link.
    StyleChain() = default;
    // One link over the list; the list must outlive the chain.
    explicit StyleChain(const Styles& styles) noexcept : m_entries(styles.slots()), m_set(set_mask(m_entries)) {}
    StyleChain(const StyleChain& other) noexcept = default;
    StyleChain& operator=(const StyleChain& other) noexcept
    {
        m_entries = other.m_entries;
        m_outer = other.m_outer;
        m_set = other.m_set;
        m_hash.store(other.m_hash.load());
        return *this;
    }
    explicit StyleChain(Styles&&) = delete;

    // Pushes a list: a new link over its entries whose outer link is this one. The list
    // and this link must outlive the result, so neither may be a temporary.
    [[nodiscard]] StyleChain chain(const Styles& inner) const& noexcept { return StyleChain(inner.slots(), this); }
    StyleChain chain(const Styles& inner) const&& = delete;
    StyleChain chain(Styles&& inner) const = delete;
    // A link of these entries over `outer`, both borrowed as chain() borrows them: for
    // putting a link made over one chain over an equal one elsewhere.
    [[nodiscard]] static StyleChain joined(std::span<const StyleSlot> entries, const StyleChain* outer) noexcept
    {
        return StyleChain(entries, outer);
    }

    // --- simple operations ---
    [[nodiscard]] std::span<const StyleSlot> entries() const noexcept { return m_entries; }
    [[nodiscard]] const StyleChain* outer() const noexcept { return m_outer; }
    // Whether a property of this link's entries may set (element, field): false only when
    // none does.
    [[nodiscard]] bool may_set(StyleFieldBit field_bit) const noexcept
    {
        return (m_set[field_bit.word] & field_bit.bit) != 0;
    }
    // The hash of this link's entries alone: their count, then each entry's hash.
    [[nodiscard]] platform::memo::Hash128 entries_hash() const;
    // The number of links: this one and every outer link reachable from it.
    [[nodiscard]] std::size_t depth() const noexcept;

    // The same link: the same entries (start and count) and the same outer link.
    friend bool operator==(const StyleChain& a, const StyleChain& b) noexcept
    {
        return a.m_entries.data() == b.m_entries.data() && a.m_entries.size() == b.m_entries.size() &&
               a.m_outer == b.m_outer;
    }

    // The bit of (element, field) in a link's mask of the fields its properties set.
    [[nodiscard]] static StyleFieldBit field_bit(const ElementTable& element, std::uint8_t field) noexcept
    {
        const std::uint64_t mixed = (reinterpret_cast<std::uintptr_t>(&element) + field) * 0x9E3779B97F4A7C15ULL;
        const std::uint64_t index = mixed >> 56;
        return {static_cast<std::size_t>(index >> 6), std::uint64_t{1} << (index & 63)};
    }

private:
    StyleChain(std::span<const StyleSlot> entries, const StyleChain* outer) noexcept
        : m_entries(entries), m_outer(outer), m_set(set_mask(entries))
    {
    }

    using SetMask = std::array<std::uint64_t, 4>;

    [[nodiscard]] static SetMask set_mask(std::span<const StyleSlot> entries) noexcept
    {
        SetMask mask{};
        for (const StyleSlot& slot : entries)
            if (const StyleProperty* property = slot.entry.property()) {
                const StyleFieldBit bit = field_bit(*property->element, property->field);
                mask[bit.word] |= bit.bit;
            }
        return mask;
    }

    std::span<const StyleSlot> m_entries;
    const StyleChain* m_outer = nullptr;
    SetMask m_set{};            // field_bit of every property of the entries
    mutable CachedHash m_hash;  // entries_hash, once computed
};

// The content hash of a chain: each link's entries_hash, innermost link first. Equal
// lists give equal hashes however they were pushed.
[[nodiscard]] platform::memo::Hash128 style_chain_hash(const StyleChain& chain);

// --- lookup ---

// Calls visit(value) for each property of (element, field), innermost first: each link's
// entries from the last to the first, then the outer link. visit returns whether to go
// on. Show rules, revocations and other fields are passed over.
template <typename Visit>
void style_chain_walk(const StyleChain& chain, const ElementTable& element, std::uint8_t field, Visit&& visit)
{
    const StyleFieldBit bit = StyleChain::field_bit(element, field);
    for (const StyleChain* link = &chain; link != nullptr; link = link->outer()) {
        if (!link->may_set(bit))
            continue;
        const auto entries = link->entries();
        for (std::size_t i = entries.size(); i-- > 0;) {
            const StyleProperty* property = entries[i].entry.property();
            if (property == nullptr || !property->is_of(element, field))
                continue;
            if (!visit(property->value))
                return;
        }
    }
}

// The value of the innermost property of (element, field), or none.
[[nodiscard]] const StyleValue* style_chain_find_property(const StyleChain& chain, const ElementTable& element,
                                                          std::uint8_t field) noexcept;

// Stops with "attempted to read a value of a different type than was written
// {element}.{field}: {value}" (the field "label" for 255); a field index past the field
// table is an internal fault as well.
[[noreturn]] void style_type_mismatch(const ElementTable& element, std::uint8_t field, const StyleValue& value);

// The stored value as the field's type T, after the type check.
template <typename T>
[[nodiscard]] const T& style_value_as(const StyleValue& value, const ElementTable& element, std::uint8_t field)
{
    if (!value.holds<T>())
        style_type_mismatch(element, field, value);
    return value.get_unchecked<T>();
}

// --- typed reads of fields ---

// The innermost value of the field as T, or none.
template <typename T>
[[nodiscard]] const T* style_chain_find(const StyleChain& chain, const ElementTable& element, std::uint8_t field)
{
    const StyleValue* found = style_chain_find_property(chain, element, field);
    return found ? &style_value_as<T>(*found, element, field) : nullptr;
}

// Plain read: the innermost value, or the field's default.
template <typename T>
[[nodiscard]] T style_chain_get(const StyleChain& chain, const ElementTable& element, std::uint8_t field,
                                T default_value)
{
    const T* found = style_chain_find<T>(chain, element, field);
    return found ? *found : std::move(default_value);
}

// Folds every value of the field into `start`, innermost first: for each match from
// the innermost outwards, accumulated = fold(accumulated, copy of the match). With no
// match the result is `start` unchanged. Only matching values are copied.
template <typename T, typename Fold>
[[nodiscard]] T style_chain_fold(const StyleChain& chain, const ElementTable& element, std::uint8_t field, T start,
                                 Fold&& fold)
{
    T accumulated = std::move(start);
    style_chain_walk(chain, element, field, [&](const StyleValue& value) {
        accumulated = fold(std::move(accumulated), T(style_value_as<T>(value, element, field)));
        return true;
    });
    return accumulated;
}

// Folded read, for fields whose values combine over nesting: the innermost value folded
// with each outer one in turn, then with the default as the outermost value; just the
// default when no property sets the field.
template <typename T, typename Fold>
[[nodiscard]] T style_chain_get_folded(const StyleChain& chain, const ElementTable& element, std::uint8_t field,
                                       T default_value, Fold&& fold)
{
    std::optional<T> accumulated;
    style_chain_walk(chain, element, field, [&](const StyleValue& value) {
        const T& found = style_value_as<T>(value, element, field);
        accumulated = accumulated ? fold(std::move(*accumulated), T(found)) : T(found);
        return true;
    });
    if (!accumulated)
        return default_value;
    return fold(std::move(*accumulated), std::move(default_value));
}

// --- cutting chains into lists ---

// The longest chain that all stacks of the pairs share as their outer part, passing over
// the pairs whose content is a `tag` element; none when no other pair remains. Links
// are compared by identity, not by their entries. `tag` is the tag element's table.
[[nodiscard]] std::optional<StyleChain> style_stack_trunk(std::span<const std::pair<Content, StyleChain>> pairs,
                                                          const ElementTable& tag);
// The slots of all but the outermost `depth` links: the outermost taken link first, each
// link's slots in list order. They point into the chain's lists, which must outlive them.
[[nodiscard]] std::vector<const StyleSlot*> style_stack_slots(const StyleChain& chain, std::size_t depth = 0);
// A new list of the entries of all but the outermost `depth` links: the outermost taken
// link first, each link's entries in list order. Empty when depth >= the chain's depth.
[[nodiscard]] Styles style_stack_suffix(const StyleChain& chain, std::size_t depth);
// A new list of every entry of every link, the outermost link first.
[[nodiscard]] Styles style_stack_flatten(const StyleChain& chain);

} // namespace tessary::foundations
