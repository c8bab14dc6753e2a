// element.cpp - the capability query, element stores and debug texts.
#include "tessary/foundations/element.hpp"

#include "nesting_depth.hpp"

namespace tessary::foundations {

bool element_can(const ElementTable& element, CapabilityId capability)
{
    return element.element_capability(capability) != nullptr;
}

ElementStore::DefaultCell& ElementStore::default_cell(std::uint8_t field)
{
    std::lock_guard lock(m_cells_mutex);
    std::unique_ptr<DefaultCell>& cell = m_cells[field];
    if (!cell)
        cell = std::make_unique<DefaultCell>();
    return *cell;
}

const Scope& ElementStore::scope(const ElementTable& element)
{
    std::call_once(m_scope_once, [&] { m_scope.emplace(element.element_scope()); });
    return *m_scope;
}

// Children's debug texts nest in their parent's, one call per level; past the depth a
// representation follows, a child shows as "..".
std::string element_debug_text(const Content& content)
{
    detail::NestingDepth depth;
    if (depth.exceeded_for_repr())
        return "..";
    std::string out;
    content.element().element_debug(content, out);
    return out;
}

} // namespace tessary::foundations
