// style_entry.hpp - StyleEntry: one entry of a style list, and StyleSlot: the entry with
// its cached hash, as a list holds it.
//
// Three kinds: a property (a set rule's value for one field), a show rule, and the
// revocation of a show rule below a point in the tree. Property lookups read only the
// properties; show rules and revocations are for realization. What an entry carries
// beyond plain fields (a property's boxed value, a show rule's recipe) is a shared
// record, so copying an entry raises one count and allocates nothing.
#pragma once

#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/utils/shared_record.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <cstdint>
#include <new>
#include <string>

namespace tessary::foundations {

// What a show rule does to the content it matches, and which content that is. Built
// with the selectors, whose recipes derive from this; style lists only hold it, counted,
// and reach it through its RecipeOps.
class Recipe : public utils::SharedRecord {
protected:
    Recipe() noexcept = default;
};

// The operations of recipes that style lists need, supplied by whoever makes a recipe.
struct RecipeOps {
    void (*hash)(const Recipe& recipe, platform::memo::SipHasher& hasher) = nullptr;
    // Appends the text that follows "Show(" in a show rule's debug text.
    void (*debug)(const Recipe& recipe, std::string& out) = nullptr;
};

struct ShowRule {
    utils::SharedRef<Recipe> recipe;  // never empty
    const RecipeOps* ops = nullptr;         // never none
    bool from_outside = false;
};

// The position of a show rule among those applied, as revocations name it.
struct RecipeIndex {
    std::uint64_t index = 0;

    friend constexpr bool operator==(RecipeIndex, RecipeIndex) = default;
};

class StyleEntry {
public:
    enum class Kind : std::uint8_t { Property, ShowRule, Revocation };

    // --- construction (deliberately implicit from the three kinds) ---
    StyleEntry(StyleProperty property) noexcept : m_kind(Kind::Property)  // NOLINT
    {
        new (&m_property) StyleProperty(std::move(property));
    }
    StyleEntry(ShowRule rule) noexcept : m_kind(Kind::ShowRule) { new (&m_show) ShowRule(std::move(rule)); }  // NOLINT
    StyleEntry(RecipeIndex revoked) noexcept : m_kind(Kind::Revocation) { m_revoked = revoked; }  // NOLINT

    StyleEntry(const StyleEntry& other) noexcept;
    StyleEntry(StyleEntry&& other) noexcept;
    StyleEntry& operator=(const StyleEntry& other) noexcept;
    StyleEntry& operator=(StyleEntry&& other) noexcept;
    ~StyleEntry() { destroy(); }

    // --- simple operations ---
    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    // The property, or none for the other kinds.
    [[nodiscard]] const StyleProperty* property() const noexcept
    {
        return m_kind == Kind::Property ? &m_property : nullptr;
    }
    [[nodiscard]] StyleProperty* property_mut() noexcept { return m_kind == Kind::Property ? &m_property : nullptr; }
    [[nodiscard]] const ShowRule* show_rule() const noexcept { return m_kind == Kind::ShowRule ? &m_show : nullptr; }
    [[nodiscard]] ShowRule* show_rule_mut() noexcept { return m_kind == Kind::ShowRule ? &m_show : nullptr; }
    [[nodiscard]] const RecipeIndex* revocation() const noexcept
    {
        return m_kind == Kind::Revocation ? &m_revoked : nullptr;
    }

    // The kind, then the kind's fields in order (for a property: the element, the field
    // index, the value, the span and the two flags).
    void hash(platform::memo::SipHasher& hasher) const;
    // "Set(text.size: ...)", "Show(...)" or "RecipeIndex(3)".
    [[nodiscard]] std::string debug_text() const;

private:
    void destroy() noexcept;

    Kind m_kind;
    union {
        StyleProperty m_property;
        ShowRule m_show;
        RecipeIndex m_revoked;
    };
};

struct StyleSlot {
    mutable CachedHash hash;
    StyleEntry entry;

    explicit StyleSlot(StyleEntry e) noexcept : entry(std::move(e)) {}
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

} // namespace tessary::foundations
