// style_field.hpp - a settable field read by code outside its element's own unit.
//
// Inside the unit that defines an element's field table, get_field and get_style read a
// field by its name, checked while compiling. Elsewhere the table is no constant, so the
// field is named at run time (by the name or the id its element publishes) and read here:
// the element's own value where it sets one, else the innermost style's, else the default
// its declaration gives, taken from the element's table, so that no reader restates it;
// folded where the field's type folds, as get_field folds it. A name the element lacks, a
// type other than the field's, or a field without a default is an internal fault.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tessary::foundations {

// The id of the element's field `name`.
[[nodiscard]] inline std::uint8_t style_field_id(const ElementTable& element, std::string_view name)
{
    const std::optional<std::uint8_t> id = element.element_field_id(name);
    if (!id)
        throw utils::InternalFault("the element " + std::string(element.name) + " has no field " + std::string(name));
    return *id;
}

// The field's default, built once and shared, as its declaration gives it.
template <typename T>
[[nodiscard]] const T& style_field_default(const ElementTable& element, std::uint8_t field)
{
    const FieldTableEntry* entry = field < element.fields.size() ? &element.fields[field] : nullptr;
    if (entry == nullptr || entry->value_type != style_type_id<T> || entry->field_default_ref == nullptr)
        throw utils::InternalFault("a reader of the element " + std::string(element.name) +
                                   " does not fit the field it reads");
    return *static_cast<const T*>(entry->field_default_ref());
}

// The field from the style chain alone, by reference: the innermost value, else the
// default. Not for types that fold.
template <typename T>
[[nodiscard]] const T& style_field_ref(const StyleChain& styles, const ElementTable& element, std::uint8_t field)
{
    static_assert(!FoldingType<T>, "a folded value is made anew: use style_field");
    if (const T* found = style_chain_find<T>(styles, element, field))
        return *found;
    return style_field_default<T>(element, field);
}

// The field from the style chain alone, folded where T folds.
template <typename T>
[[nodiscard]] T style_field(const StyleChain& styles, const ElementTable& element, std::uint8_t field)
{
    if constexpr (FoldingType<T>)
        return style_chain_get_folded<T>(styles, element, field, style_field_default<T>(element, field),
                                         &FieldFold<T>::fold);
    else
        return style_field_ref<T>(styles, element, field);
}

template <typename T>
[[nodiscard]] T style_field(const StyleChain& styles, const ElementTable& element, std::string_view name)
{
    return style_field<T>(styles, element, style_field_id(element, name));
}

// The element's own value of the field, else the style chain's; folded where T folds.
template <typename T>
[[nodiscard]] T own_or_style_field(const Settable<T>& own, const StyleChain& styles, const ElementTable& element,
                                   std::uint8_t field)
{
    if constexpr (FoldingType<T>) {
        T outer = style_field<T>(styles, element, field);
        return own ? FieldFold<T>::fold(T(*own), std::move(outer)) : outer;
    } else {
        return own ? *own : style_field_ref<T>(styles, element, field);
    }
}

template <typename T>
[[nodiscard]] T own_or_style_field(const Settable<T>& own, const StyleChain& styles, const ElementTable& element,
                                   std::string_view name)
{
    return own_or_style_field<T>(own, styles, element, style_field_id(element, name));
}

} // namespace tessary::foundations
