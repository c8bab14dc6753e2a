// page_run_styles.cpp - the styles of a page run.
#include "tessary/foundations/styles/page_run_styles.hpp"

#include "tessary/foundations/styles/style_entry.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessary::foundations {

namespace {

// Whether the entry at position i of the trunk applies to the page, when the first
// `active` entries were already in force at the page break.
bool applies_to_page(const StyleEntry& entry, std::size_t i, std::size_t active)
{
    if (const StyleProperty* property = entry.property())
        return property->from_outside && (i < active || property->from_set_rule);
    if (const ShowRule* rule = entry.show_rule())
        return rule->from_outside;
    return false;  // a revocation
}

} // namespace

std::vector<const StyleSlot*> page_run_slots(std::span<const std::pair<Content, StyleChain>> children,
                                             const StyleChain& initial, const ElementTable& tag)
{
    const std::optional<StyleChain> trunk = style_stack_trunk(children, tag);
    const std::vector<const StyleSlot*> run = style_stack_slots(trunk ? *trunk : initial);
    const std::vector<const StyleSlot*> before = style_stack_slots(initial);

    std::size_t active = 0;
    const std::size_t shared = std::min(run.size(), before.size());
    while (active < shared && run[active]->entry_hash() == before[active]->entry_hash())
        ++active;

    std::vector<const StyleSlot*> taken;
    for (std::size_t i = 0; i < run.size(); ++i)
        if (applies_to_page(run[i]->entry, i, active))
            taken.push_back(run[i]);
    return taken;
}

Styles styles_of_slots(std::span<const StyleSlot* const> slots)
{
    Styles styles;
    for (const StyleSlot* slot : slots)
        styles.push(slot->entry);
    // The copies keep the hashes their entries already have (a run's key hashed the
    // run's chain): a run's marginals and flow hash the page's chain again, and a show
    // rule's hash walks its recipe.
    const std::span<const StyleSlot> copies = styles.slots();
    for (std::size_t k = 0; k < copies.size(); ++k)
        copies[k].hash.store(slots[k]->hash.load());
    return styles;
}

Styles page_run_styles(std::span<const std::pair<Content, StyleChain>> children, const StyleChain& initial,
                       const ElementTable& tag)
{
    return styles_of_slots(page_run_slots(children, initial, tag));
}

} // namespace tessary::foundations
