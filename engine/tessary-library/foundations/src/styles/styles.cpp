// styles.cpp - the shared style list.
#include "tessary/foundations/styles/styles.hpp"

#include "tessary/foundations/styles/style_entry.hpp"

#include "slot_hash.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

namespace tessary::foundations {

namespace {

// Lets change(entry) alter each entry of a copy-on-write list; an entry for which it
// answers true was changed and loses its cached hash.
template <typename Change>
void change_entries(std::vector<StyleSlot>& slots, Change&& change)
{
    for (StyleSlot& slot : slots)
        if (change(slot.entry))
            slot.hash.clear();
}

// Runs `change` on the properties only. Each property then loses its cached hash, even if the new
// value equals the old one, while show rules and revocations keep theirs.
template <typename Change>
void change_properties(std::vector<StyleSlot>& slots, Change&& change)
{
    change_entries(slots, [&](StyleEntry& entry) {
        StyleProperty* property = entry.property_mut();
        if (property != nullptr)
            change(*property);
        return property != nullptr;
    });
}

} // namespace

// Computes the hash on first use and keeps it in the slot, with the all-zero hash meaning "not
// computed". Code that alters `entry` in place must clear the cache, as change_entries does, or
// comparisons would go on using the old hash.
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

Styles::Styles(const Styles& other) noexcept = default;
Styles::Styles(Styles&& other) noexcept = default;
Styles& Styles::operator=(const Styles& other) noexcept = default;
Styles& Styles::operator=(Styles&& other) noexcept = default;
Styles::~Styles() = default;

std::size_t Styles::size() const noexcept { return m_slots ? m_slots->size() : 0; }

std::span<const StyleSlot> Styles::slots() const noexcept
{
    return m_slots ? std::span<const StyleSlot>(*m_slots) : std::span<const StyleSlot>();
}

// Needs an `i` below size(): there is no bounds check, and a list that was never allocated has
// nothing to dereference.
const StyleEntry& Styles::entry(std::size_t i) const noexcept { return (*m_slots)[i].entry; }

// Equality is decided by the 128-bit hashes, not entry by entry, so whatever an entry's hash takes
// in, spans and flags included, must match too. The order of the entries counts as well.
bool operator==(const Styles& a, const Styles& b) { return a.hash128() == b.hash128(); }

platform::memo::Hash128 Styles::hash128() const
{
    platform::memo::SipHasher hasher;
    hash_into(hasher);
    return hasher.finish128();
}

void hash_slots(platform::memo::SipHasher& hasher, std::span<const StyleSlot> slots)
{
    // Writing the count first marks where this run ends when more data goes into the same hasher.
    // A list of two slots writes 2 and then four 64-bit words.
    hasher.write_u64(slots.size());
    for (const StyleSlot& slot : slots) {
        const platform::memo::Hash128 h = slot.entry_hash();
        hasher.write_u64(h.low);
        hasher.write_u64(h.high);
    }
}

void Styles::hash_into(platform::memo::SipHasher& hasher) const { hash_slots(hasher, slots()); }

// The way to every change of the list: it allocates the vector on first need and then asks for a
// version that may be written without altering other holders of the shared one.
std::vector<StyleSlot>& Styles::slots_mut()
{
    if (!m_slots)
        m_slots = utils::Rc<std::vector<StyleSlot>>::make();
    return m_slots.make_mut();
}

void Styles::push(StyleEntry entry) { slots_mut().emplace_back(std::move(entry)); }

void Styles::prepend(const Styles& outer)
{
    if (outer.empty())
        return;
    // With nothing of its own, this list simply takes over the outer one and no entries are
    // inserted.
    if (empty()) {
        *this = outer;
        return;
    }
    auto& slots = slots_mut();
    // Outer entries go in front, since a list runs from outermost to innermost: [c] with outer [a,
    // b] becomes [a, b, c].
    slots.insert(slots.begin(), outer.slots().begin(), outer.slots().end());
}

void Styles::set_spans(syntax::Span span)
{
    // Checking for emptiness first avoids slots_mut(), which would allocate a vector just to
    // change nothing.
    if (!empty())
        change_properties(slots_mut(), [&](StyleProperty& property) { property.span = span; });
}

void Styles::mark_from_set_rule()
{
    if (!empty())
        change_properties(slots_mut(), [](StyleProperty& property) { property.from_set_rule = true; });
}

void Styles::mark_from_outside()
{
    if (empty())
        return;
    // Show rules carry this flag as well as properties, so change_properties would not reach them
    // all. The flag is what page_run_slots later tests when it picks the styles that apply to a
    // page.
    change_entries(slots_mut(), [](StyleEntry& entry) {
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
