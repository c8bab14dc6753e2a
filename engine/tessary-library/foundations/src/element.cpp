// element.cpp - the capability query, element stores and debug texts.
#include "tessary/foundations/element.hpp"

#include "tessary/utils/internal_fault.hpp"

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

// The style chain brings the real lookup; this stand-in is linked only into programs
// without style chains, where no chain can reach it.
[[gnu::weak]] std::optional<Value> style_chain_field_value(const StyleChain&, const ElementTable&, std::uint8_t)
{
    throw utils::InternalFault("settable fields are read without style chains");
}

} // namespace tessary::foundations
