// element.cpp - the capability query, element stores and debug texts.
#include "tessary/foundations/element.hpp"


namespace tessary::foundations {

bool element_can(const ElementTable& element, CapabilityId capability)
{
    return element.element_capability(capability) != nullptr;
}

const Scope& ElementStore::scope(const ElementTable& element)
{
    std::call_once(m_scope_once, [&] { m_scope.emplace(element.element_scope()); });
    return *m_scope;
}

std::string element_debug_text(const Content& content)
{
    std::string out;
    content.element().element_debug(content, out);
    return out;
}

} // namespace tessary::foundations
