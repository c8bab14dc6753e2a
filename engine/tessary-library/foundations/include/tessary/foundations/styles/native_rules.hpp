// native_rules.hpp - NativeRuleTable: the engine's own show rule per element and output.
//
// Some elements are turned into other content not by a user's show rule or by layout
// code of their own but by a rule the engine supplies for each export target: a
// `context` element runs its function, update elements show nothing. Realization asks
// this table when no user rule transforms an element.
//
// The table is the first part of the routine table (routines.hpp) and is filled once,
// where every library is visible: native_rules_new gives the rules of foundations, and
// each further library registers its own through native_rule_register, in a fixed
// order. Afterwards it is only read, from any thread. Rules are plain functions without
// captured state.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessary::foundations {

struct ElementTable;
struct EngineContext;
class StyleChain;

// The export target the rules differ by (target_elem.hpp): paged output (layout and
// PDF) or HTML.
enum class Target : std::uint8_t;

// A rule: the element (located, of the key's element), the engine, and the styles in
// force at the element; content, or the diagnostics of whatever the rule called.
using NativeRule = diag::SourceResult<Content> (*)(const Content& element, EngineContext& engine,
                                                   const StyleChain& styles);

class NativeRuleTable {
public:
    NativeRuleTable() = default;

    // Stores the rule for (element, target) and returns the rule stored before, or none.
    NativeRule insert(const ElementTable& element, Target target, NativeRule rule);
    // The rule for (element, target), or none.
    [[nodiscard]] NativeRule find(const ElementTable& element, Target target) const noexcept;
    [[nodiscard]] std::size_t size() const noexcept { return m_used; }

private:
    struct Slot {
        const ElementTable* element = nullptr;  // none: a free slot
        Target target{};
        NativeRule rule = nullptr;
    };

    // The slot of the key, or the free slot where it belongs; the table is never full.
    [[nodiscard]] std::size_t probe(const ElementTable& element, Target target) const noexcept;
    void grow();

    std::vector<Slot> m_slots;  // open addressing, linear probing; a power of two long
    std::size_t m_used = 0;
};

// Registers a rule; a rule already stored for (element, target) is a fault of the
// registering code: "duplicate native show rule for `{element}` on {target} target".
void native_rule_register(NativeRuleTable& table, const ElementTable& element, Target target,
                          NativeRule rule);

// A table holding the rules of foundations: `context` for Paged, then for Html. Its
// rule calls the element's function with no arguments (at the function's span) where
// the element's location and the styles in force are known, and shows the value as
// content; an element without a location is an internal fault.
[[nodiscard]] NativeRuleTable native_rules_new();

} // namespace tessary::foundations
