// selector.hpp - Selector: a description of a set of elements of a document.
//
// All headings, the headings of level 1, the element with a label or at a location, the
// texts that match a pattern, or a combination of these. Show rules pair one with an
// action; queries, counters and states find elements with one. Deciding which elements
// match is realization's business; this record only holds the description.
//
// A selector is immutable once built. Copying never copies a deep tree: an element
// selector copies its field filter, every other kind shares its payload (the compiled
// pattern, the list of an Or/And, the two inner selectors of a Before/After).
// Walks over nested selectors (equality, release) run in loops, so a chain of any length
// is safe on any stack.
#pragma once

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/location.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/utils/eco_vec.hpp"
#include "tessary/utils/rc.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessary::foundations {

// One condition of an element selector: the field (255 for the label) must equal the value.
struct FieldFilter {
    std::uint8_t field = 0;
    Value value;
};

// The conditions of an element selector, in the order they were given. The first one is
// held in place, since a filter nearly always names one field.
class FieldFilters {
public:
    FieldFilters() = default;
    explicit FieldFilters(std::vector<FieldFilter> filters);

    [[nodiscard]] std::size_t size() const noexcept { return m_first ? 1 + m_rest.size() : 0; }
    [[nodiscard]] bool empty() const noexcept { return !m_first; }
    [[nodiscard]] const FieldFilter& operator[](std::size_t i) const noexcept { return i == 0 ? *m_first : m_rest[i - 1]; }
    void push_back(FieldFilter filter);

private:
    std::optional<FieldFilter> m_first;
    std::vector<FieldFilter> m_rest;
};

class Selector {
public:
    // The kinds in the order of their numbers (the number is part of the hash).
    enum class Kind : std::uint8_t { Elem, Location, Label, Regex, Can, Or, And, Before, After };

    // --- construction ---
    // Every element of a kind; with a filter, only those whose listed fields equal the values.
    [[nodiscard]] static Selector elem(const ElementTable& element, std::optional<FieldFilters> filter = std::nullopt);
    [[nodiscard]] static Selector location(Location location);
    [[nodiscard]] static Selector label(Label label);
    // Use selector_regex or selector_text from scripts: they refuse empty patterns.
    [[nodiscard]] static Selector regex(Regex regex);
    // Made by the engine itself, never by a script.
    [[nodiscard]] static Selector can(CapabilityId capability);
    [[nodiscard]] static Selector or_(utils::EcoVec<Selector> selectors);
    [[nodiscard]] static Selector and_(utils::EcoVec<Selector> selectors);
    // `end` and `start` are locatable selectors (the callers check them).
    [[nodiscard]] static Selector before(Selector selector, Selector end, bool inclusive);
    [[nodiscard]] static Selector after(Selector selector, Selector start, bool inclusive);

    Selector(const Selector&) = default;
    Selector(Selector&&) noexcept = default;
    Selector& operator=(const Selector&) = default;
    Selector& operator=(Selector&&) noexcept = default;
    // Releases nested selectors one after another instead of one frame set per level.
    ~Selector();

    // --- simple operations ---
    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    // Elem
    [[nodiscard]] const ElementTable& element() const noexcept { return *m_element; }
    [[nodiscard]] const std::optional<FieldFilters>& filter() const noexcept { return m_filter; }
    // Location, Label, Regex, Can
    [[nodiscard]] Location location_value() const noexcept { return m_location; }
    [[nodiscard]] Label label_value() const noexcept { return m_label; }
    [[nodiscard]] const Regex& regex_value() const noexcept { return *m_regex; }
    [[nodiscard]] CapabilityId capability() const noexcept { return m_capability; }
    // Or, And
    [[nodiscard]] const utils::EcoVec<Selector>& list() const noexcept { return m_list; }
    // Before, After: the selection, the bound (`end` of Before, `start` of After), inclusive.
    [[nodiscard]] const Selector& inner() const noexcept { return *m_inner; }
    [[nodiscard]] const Selector& bound() const noexcept { return *m_bound; }
    [[nodiscard]] bool inclusive() const noexcept { return m_inclusive; }
    // Whether two Before/After selectors hold the very same inner records (for tests of sharing).
    [[nodiscard]] bool shares_parts_with(const Selector& other) const noexcept;

private:
    explicit Selector(Kind kind) noexcept : m_kind(kind) {}
    // Moves the children this selector alone holds into `out`.
    void detach_children(std::vector<Selector>& out) noexcept;
    [[nodiscard]] bool has_children() const noexcept { return m_inner || m_bound || !m_list.empty(); }

    Kind m_kind;
    bool m_inclusive = true;
    const ElementTable* m_element = nullptr;
    std::optional<FieldFilters> m_filter;
    Location m_location;
    Label m_label{utils::InternedStr::from_raw(0)};
    std::optional<Regex> m_regex;
    CapabilityId m_capability;
    utils::EcoVec<Selector> m_list;
    utils::Rc<Selector> m_inner;
    utils::Rc<Selector> m_bound;
};

// A selector that passed the locatable check (selector_value.hpp): it resolves to
// positions in the laid-out document. The same record; the type says what was checked.
struct LocatableSelector {
    Selector selector;
};

// Structural equality: kinds, elements by identity, filters pair by pair (values by the
// language's equality), patterns by their text, lists in order. Never fails, never
// allocates for selectors nested less than a few dozen levels deep.
[[nodiscard]] bool selector_eq(const Selector& a, const Selector& b) noexcept;
inline bool operator==(const Selector& a, const Selector& b) noexcept { return selector_eq(a, b); }

// The structural hash: the kind's number, then the fields in declaration order, nested
// selectors and filter values hashed the same way. Follows selector_eq.
void selector_hash(platform::memo::SipHasher& hasher, const Selector& selector);

// The source-like text form: heading.where(level: 1), or(heading, figure), <intro>.
[[nodiscard]] std::string selector_repr(const Selector& selector);
// The engine's debug text, for internal messages only.
[[nodiscard]] std::string selector_debug(const Selector& selector);

} // namespace tessary::foundations
