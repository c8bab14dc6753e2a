// field_access.hpp - reading a settable field of a layout element: its own value, else
// the style chain's (folded where the value type folds), else the registered default.
//
// Fields are found by name in the element's table once per call; a name the table does
// not have, or a default of another type, is a fault of this library, not of a document.
#pragma once

#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <string>
#include <string_view>

namespace tessary::layout::shapes::detail {

[[nodiscard]] inline std::uint8_t field_index(const foundations::ElementTable& element, std::string_view name)
{
    const auto id = element.element_field_id ? element.element_field_id(name) : std::nullopt;
    if (!id)
        throw utils::InternalFault(std::string("no field `") + std::string(name) + "` on " +
                                   std::string(element.name));
    return *id;
}

// The field's shared default, after checking that the field declares values of type T.
template <typename T>
[[nodiscard]] const T& field_default(const foundations::ElementTable& element, std::uint8_t field)
{
    const foundations::FieldTableEntry* entry = field < element.fields.size() ? &element.fields[field] : nullptr;
    if (entry == nullptr || entry->value_type != foundations::style_type_id<T> || entry->field_default_ref == nullptr)
        throw utils::InternalFault("a style getter does not fit the field it reads");
    return *static_cast<const T*>(entry->field_default_ref());
}

// Plain: the innermost set value, else the default.
template <typename T>
[[nodiscard]] T style_plain(const foundations::StyleChain& styles, const foundations::ElementTable& element,
                            std::string_view name)
{
    const std::uint8_t field = field_index(element, name);
    if (const T* found = foundations::style_chain_find<T>(styles, element, field))
        return *found;
    return field_default<T>(element, field);
}

// Folded: every set value folded innermost first, the default folded in last.
template <typename T>
[[nodiscard]] T style_folded(const foundations::StyleChain& styles, const foundations::ElementTable& element,
                             std::string_view name)
{
    const std::uint8_t field = field_index(element, name);
    return foundations::style_chain_get_folded<T>(styles, element, field, field_default<T>(element, field),
                                                  &foundations::FieldFold<T>::fold);
}

template <typename T>
[[nodiscard]] T own_or_plain(const foundations::Settable<T>& own, const foundations::StyleChain& styles,
                             const foundations::ElementTable& element, std::string_view name)
{
    return own ? *own : style_plain<T>(styles, element, name);
}

// The own value folded over what the chain gives.
template <typename T>
[[nodiscard]] T own_over_folded(const foundations::Settable<T>& own, const foundations::StyleChain& styles,
                                const foundations::ElementTable& element, std::string_view name)
{
    T outer = style_folded<T>(styles, element, name);
    return own ? foundations::FieldFold<T>::fold(T(*own), std::move(outer)) : outer;
}

} // namespace tessary::layout::shapes::detail
