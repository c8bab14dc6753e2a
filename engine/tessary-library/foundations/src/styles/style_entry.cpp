// style_entry.cpp - copying, hashing and the debug text of style entries.
#include "tessary/foundations/styles/style_entry.hpp"

#include "tessary/foundations/elements/element.hpp"

namespace tessary::foundations {

// Manages a tagged union that holds a property, a show rule or a revocation, with `m_kind` telling
// which member is alive. Construction, destruction, hashing and debug text all switch on that tag,
// so a new kind needs a case in each. Assignment goes through destroy() and a fresh construction
// because the two sides may hold different kinds.
StyleEntry::StyleEntry(const StyleEntry& other) noexcept : m_kind(other.m_kind)
{
    switch (m_kind) {
    case Kind::Property: new (&m_property) StyleProperty(other.m_property); break;
    case Kind::ShowRule: new (&m_show) ShowRule(other.m_show); break;
    case Kind::Revocation: m_revoked = other.m_revoked; break;
    }
}

StyleEntry::StyleEntry(StyleEntry&& other) noexcept : m_kind(other.m_kind)
{
    switch (m_kind) {
    case Kind::Property: new (&m_property) StyleProperty(std::move(other.m_property)); break;
    case Kind::ShowRule: new (&m_show) ShowRule(std::move(other.m_show)); break;
    case Kind::Revocation: m_revoked = other.m_revoked; break;
    }
}

StyleEntry& StyleEntry::operator=(const StyleEntry& other) noexcept
{
    if (this != &other) {
        // Copying comes before anything is destroyed, so `other` is still intact when read, even
        // if it lives inside what this entry holds.
        StyleEntry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

StyleEntry& StyleEntry::operator=(StyleEntry&& other) noexcept
{
    if (this != &other) {
        // destroy() leaves `m_kind` as it was with no live member behind it, so the construction
        // must follow at once. The self check above keeps the source from being destroyed here.
        destroy();
        new (this) StyleEntry(std::move(other));
    }
    return *this;
}

void StyleEntry::destroy() noexcept
{
    switch (m_kind) {
    case Kind::Property: m_property.~StyleProperty(); break;
    case Kind::ShowRule: m_show.~ShowRule(); break;
    case Kind::Revocation: break;
    }
}

void StyleEntry::hash(platform::memo::SipHasher& hasher) const
{
    // The kind goes first, so payloads of different kinds do not hash alike merely because their
    // bytes agree.
    hasher.write_u8(static_cast<std::uint8_t>(m_kind));
    switch (m_kind) {
    case Kind::Property:
        // The element by its run-independent identity: hashes never see addresses.
        hasher.write_u64(element_identity(*m_property.element));
        hasher.write_u8(m_property.field);
        m_property.value.hash(hasher);
        // The span and both flags are part of the hash. Style lists compare by hash, so entries
        // that differ only in source position count as different.
        hasher.write_u64(m_property.span.raw());
        hasher.write_u8(m_property.from_set_rule ? 1 : 0);
        hasher.write_u8(m_property.from_outside ? 1 : 0);
        break;
    case Kind::ShowRule:
        m_show.ops->hash(*m_show.recipe, hasher);
        hasher.write_u8(m_show.from_outside ? 1 : 0);
        break;
    case Kind::Revocation: hasher.write_u64(m_revoked.index); break;
    }
}

// Leaves out the span and the flags, so two entries with the same text can still be unequal. A
// revocation of index 3 reads `RecipeIndex(3)`.
std::string StyleEntry::debug_text() const
{
    std::string out;
    switch (m_kind) {
    case Kind::Property: {
        const ElementTable& element = *m_property.element;
        out += "Set(";
        out += element.name;
        out += '.';
        if (m_property.field == label_field_id)
            out += "label";
        else if (m_property.field < element.fields.size())
            out += element.fields[m_property.field].name;
        else
            out += "internal";
        out += ": ";
        m_property.value.debug(out);
        out += ')';
        break;
    }
    case Kind::ShowRule:
        out += "Show(";
        m_show.ops->debug(*m_show.recipe, out);
        out += ')';
        break;
    case Kind::Revocation: out += "RecipeIndex(" + std::to_string(m_revoked.index) + ")"; break;
    }
    return out;
}

} // namespace tessary::foundations
