// styles.cpp - the shared style list.
#include "tessary/foundations/styles.hpp"

#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

// Holds a list of styles in shared storage and hashes it from the hashes of its entries. Each slot
// computes its hash on first request and stores it, a default hash meaning that none is stored.
// Edits obtain the vector through slots_mut or run through the change helpers.
platform::memo::Hash128 StyleSlot::entry_hash() const
{
    platform::memo::Hash128 cached = hash.load();
    if (cached != platform::memo::Hash128{})
        return cached;
    platform::memo::SipHasher hasher;
    entry.hash(hasher);
    cached = hasher.finish128();
    hash.store(cached);
    return cached;
}

platform::memo::Hash128 Styles::hash128() const
{
    platform::memo::SipHasher hasher;
    hash_into(hasher);
    return hasher.finish128();
}

void Styles::hash_into(platform::memo::SipHasher& hasher) const
{
    // The length goes first, so lists of different sizes feed different data from the start.
    hasher.write_u64(size());
    for (const StyleSlot& slot : slots()) {
        const platform::memo::Hash128 h = slot.entry_hash();
        hasher.write_u64(h.low);
        hasher.write_u64(h.high);
    }
}

std::vector<StyleSlot>& Styles::slots_mut()
{
    // An empty list may have no vector yet; it is created on the first write.
    if (!m_slots)
        m_slots = utils::Rc<std::vector<StyleSlot>>::make();
    return m_slots.make_mut();
}

void Styles::push(StyleEntry entry) { slots_mut().emplace_back(std::move(entry)); }

void Styles::prepend(const Styles& outer)
{
    if (outer.empty())
        return;
    if (empty()) {
        *this = outer;
        return;
    }
    auto& slots = slots_mut();
    // Outer styles land in front: prepending a to b, c gives a, b, c.
    slots.insert(slots.begin(), outer.slots().begin(), outer.slots().end());
}

void Styles::set_spans(syntax::Span span)
{
    change_properties([&](StyleProperty& property) { property.span = span; });
}

void Styles::mark_from_set_rule()
{
    change_properties([](StyleProperty& property) { property.from_set_rule = true; });
}

void Styles::mark_from_outside()
{
    // The callback returns true only when it has changed the entry.
    change_entries([](StyleEntry& entry) {
        if (StyleProperty* property = entry.property_mut()) {
            property->from_outside = true;
            return true;
        }
        if (ShowRule* rule = entry.show_rule_mut()) {
            rule->from_outside = true;
            return true;
        }
        return false;  // a revocation has no flag
    });
}

Styles styles_from_entry(StyleEntry entry)
{
    Styles styles;
    styles.push(std::move(entry));
    return styles;
}

} // namespace tessary::foundations
