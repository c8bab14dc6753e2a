// fields.hpp - an element's settable field: its own value, else the innermost style's,
// else the default given here.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <string_view>

namespace tessary::layout::flow {

template <typename T>
[[nodiscard]] T own_or_style(const foundations::Settable<T>& own, const foundations::StyleChain& styles,
                             const foundations::ElementTable& table, std::string_view name, T fallback)
{
    if (own)
        return *own;
    const std::optional<std::uint8_t> id = table.element_field_id(name);
    if (!id)
        throw utils::InternalFault("an element field that does not exist");
    return foundations::style_chain_get<T>(styles, table, *id, std::move(fallback));
}

} // namespace tessary::layout::flow
