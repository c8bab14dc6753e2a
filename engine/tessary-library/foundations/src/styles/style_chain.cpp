// style_chain.cpp - the property lookup and the cuts of style chains.
#include "tessary/foundations/styles/style_chain.hpp"

#include "tessary/foundations/elements/element.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "slot_hash.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tessary::foundations {

// Reads style chains: lists of links that run from the innermost outward through `m_outer`, each
// link holding a run of style slots. Lookups go through `style_chain_walk`, whose callback answers
// whether to go on, so one caller can stop at the first value while another folds outer values
// into it. The stack functions treat a chain as a stack whose bottom is the outermost link: they
// find the part several chains share and list the slots above a given depth. Depth counts the link
// itself, so it is at least 1 even for an empty chain.
std::size_t StyleChain::depth() const noexcept
{
    std::size_t n = 0;
    for (const StyleChain* link = this; link != nullptr; link = link->m_outer)
        ++n;
    return n;
}

// Covers this link's own entries and not the outer links. The all-zero hash stands for "not
// computed yet", so the result is stored on the first call and reused afterwards.
platform::memo::Hash128 StyleChain::entries_hash() const
{
    platform::memo::Hash128 cached = m_hash.load();
    if (cached != platform::memo::Hash128{})
        return cached;
    platform::memo::SipHasher hasher;
    hash_slots(hasher, m_entries);
    cached = hasher.finish128();
    m_hash.store(cached);
    return cached;
}

// Hashes link by link from the innermost outward, so the split into links counts: two entries in
// one link hash differently from the same two spread over two links.
platform::memo::Hash128 style_chain_hash(const StyleChain& chain)
{
    platform::memo::SipHasher hasher;
    for (const StyleChain* link = &chain; link != nullptr; link = link->outer()) {
        const platform::memo::Hash128 h = link->entries_hash();
        hasher.write_u64(h.low);
        hasher.write_u64(h.high);
    }
    return hasher.finish128();
}

const StyleValue* style_chain_find_property(const StyleChain& chain, const ElementTable& element,
                                            std::uint8_t field) noexcept
{
    const StyleValue* found = nullptr;
    style_chain_walk(chain, element, field, [&](const StyleValue& value) {
        found = &value;
        // Answering false ends the walk, so `found` is the first value the walk offers for the
        // field. It points at the walked value, not at a copy.
        return false;
    });
    return found;
}

std::optional<Value> style_chain_field_value(const StyleChain& styles, const ElementTable& element,
                                             std::uint8_t field)
{
    // A value that folds takes in every outer value of the field; any other stops the walk.
    std::optional<StyleValue> folded;
    style_chain_walk(styles, element, field, [&](const StyleValue& value) {
        if (!folded) {
            folded = value;
            return folded->folds();
        }
        // The accumulated inner value is the receiver and the outer one the argument. With a, b
        // and c met in that order, the result is a folded with b, then that folded with c.
        std::optional<StyleValue> next = folded->folded_with(value);
        if (!next)
            style_type_mismatch(element, field, value);
        folded = std::move(*next);
        return true;
    });
    if (!folded)
        return std::nullopt;
    return folded->to_value();
}

void style_type_mismatch(const ElementTable& element, std::uint8_t field, const StyleValue& value)
{
    std::string_view field_name = "label";
    // The label has an id of its own that is no index into `element.fields`, so it must be ruled
    // out before the bounds check.
    if (field != label_field_id) {
        if (field >= element.fields.size())
            throw utils::InternalFault(fmt::format("field index {} is out of bounds for element {}", field,
                                                   element.name));
        field_name = element.fields[field].name;
    }
    throw utils::InternalFault(fmt::format("attempted to read a value of a different type than was written {}.{}: {}",
                                           element.name, field_name, value.debug_text()));
}

std::optional<StyleChain> style_stack_trunk(std::span<const std::pair<Content, StyleChain>> pairs,
                                            const ElementTable& tag)
{
    std::optional<StyleChain> trunk;
    std::size_t depth = 0;
    for (const auto& [content, stack] : pairs) {
        // Tags mark where located elements start and end; their styles do not count.
        if (content.is(tag))
            continue;
        if (!trunk) {
            trunk = stack;
            depth = stack.depth();
            continue;
        }
        StyleChain other = stack;
        std::size_t other_depth = other.depth();
        // Popping past the outermost link leaves the empty chain.
        auto pop = [](StyleChain& link) { link = link.outer() ? *link.outer() : StyleChain(); };
        // Both chains are cut to the same depth before they are compared. With a trunk of depth 3
        // and another chain of depth 5, the other loses its two innermost links first.
        for (; other_depth > depth; --other_depth)
            pop(other);
        for (; depth > other_depth; --depth)
            pop(*trunk);
        while (depth > 0 && !(other == *trunk)) {
            pop(*trunk);
            pop(other);
            --depth;
        }
        // Nothing was shared, not even the outermost link. As `depth` stays 0 from here on, later
        // chains are popped down to the empty chain and cannot bring links back.
        if (depth == 0)
            *trunk = StyleChain();
    }
    return trunk;
}

std::vector<const StyleSlot*> style_stack_slots(const StyleChain& chain, std::size_t depth)
{
    const std::size_t n = chain.depth();
    // `depth` counts outermost links to leave out: with 5 links and a depth of 2, the 3 innermost
    // are taken. The comparison keeps the unsigned subtraction from wrapping.
    std::size_t take = depth >= n ? 0 : n - depth;
    // Innermost links first and each link backwards, then the whole list reversed: the
    // outermost taken link comes first, each link in its own order.
    std::vector<const StyleSlot*> collected;
    for (const StyleChain* link = &chain; link != nullptr && take > 0; link = link->outer(), --take) {
        const auto entries = link->entries();
        for (std::size_t i = entries.size(); i-- > 0;)
            collected.push_back(&entries[i]);
    }
    // For an outer link [a, b] and an inner link [c, d], `collected` holds d, c, b, a and becomes
    // a, b, c, d.
    std::reverse(collected.begin(), collected.end());
    return collected;
}

Styles style_stack_suffix(const StyleChain& chain, std::size_t depth)
{
    Styles suffix;
    for (const StyleSlot* slot : style_stack_slots(chain, depth))
        suffix.push(slot->entry);
    return suffix;
}

Styles style_stack_flatten(const StyleChain& chain) { return style_stack_suffix(chain, 0); }

} // namespace tessary::foundations
