// element_field_table.hpp - the field table of an element, generated from the field
// declarations of its `members` tuple (see element_record.hpp).
//
// Apart from element_fields.hpp, which also generates the constructor and the set rule,
// so that a header that must define its element's table where every user sees it (the
// text element's) needs no argument reading.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>

namespace tessary::foundations {

namespace field_entries {

// A declaration whose table entry is of a kind of its own carries, in place of a default,
// a maker of that entry (see fallback_field.hpp).
template <typename T>
concept FieldEntryMaker = requires { typename T::MakesFieldEntry; };

template <typename T>
[[nodiscard]] CastSpec cast_describe()
{
    return Cast<T>::describe();
}

// A parameter's default: none, a value as scripts see it, or one of the parameter's type.
template <typename T, auto Default>
[[nodiscard]] std::optional<Value> parameter_default()
{
    if constexpr (std::is_null_pointer_v<decltype(Default)>)
        return std::nullopt;
    else if constexpr (std::is_same_v<decltype(Default()), Value> ||
                       std::is_same_v<decltype(Default()), std::optional<Value>>)
        return Default();
    else
        return FieldTraits<T>::to_value(Default());
}

// A documented parameter that is no field (see parameter() in element_record.hpp).
template <typename D>
[[nodiscard]] constexpr FieldTableEntry parameter_entry(const D& d)
{
    FieldTableEntry f;
    f.name = D::field_name.view();
    f.docs = d.docs;
    f.flags = d.flags;
    f.field_type_info = &cast_describe<typename D::value_type>;
    f.field_default = &parameter_default<typename D::value_type, D::default_value>;
    f.field_is_set = &never_set;
    f.field_get = &not_stored;
    f.field_get_or_style = &not_stored_styled;
    f.field_style_value = &no_style_value;
    f.field_store_resolved = &nothing_to_store;
    f.field_equal = &always_equal;
    return f;
}

template <typename E, typename D>
[[nodiscard]] constexpr FieldTableEntry declared_entry(const D& d)
{
    using Default = std::remove_cvref_t<decltype(D::default_value)>;
    if constexpr (D::role == FieldRole::Parameter) {
        return parameter_entry(d);
    } else if constexpr (D::role == FieldRole::Hidden) {
        // In the table for the style properties only: the record's value is never shown.
        FieldTableEntry f = settable_field<E, D::member_ptr, D::field_name, D::default_value>({}, 0);
        f.field_is_set = &never_set;
        f.field_get = &not_stored;
        return f;
    } else if constexpr (FieldEntryMaker<Default>)
        return Default::template entry<E, D::member_ptr, D::field_name>(d.docs, d.flags);
    else if constexpr (D::role == FieldRole::Stored)
        return stored_field<E, D::member_ptr>(D::field_name.view(), d.docs, d.flags);
    else if constexpr (D::role == FieldRole::Settable)
        return settable_field<E, D::member_ptr, D::field_name, D::default_value>(d.docs, d.flags);
    else if constexpr (D::role == FieldRole::StyleOnly)
        return style_only_field<E, typename D::value_type, D::field_name, D::default_value>(d.docs, d.flags);
    else {
        static_assert(D::role == FieldRole::StyleHidden);
        // No argument reaches a hidden style field: it is no settable one.
        FieldTableEntry f = style_only_field<E, typename D::value_type, D::field_name, D::default_value>(d.docs);
        f.flags = 0;
        return f;
    }
}

template <typename E>
using MembersOf = std::remove_cvref_t<decltype(element_members<E>)>;

} // namespace field_entries

// The field table of E: one entry per declared field that is not internal, in order.
template <typename E>
[[nodiscard]] constexpr auto field_table()
{
    static_assert(stored_member_count<field_entries::MembersOf<E>> ==
                      stored_member_count<std::remove_cvref_t<decltype(FieldsOf<E>::members)>>,
                  "the element's declarations store other fields than its record holds");
    std::array<FieldTableEntry, field_entries::TableFieldCount<field_entries::MembersOf<E>>::value> out{};
    std::size_t i = 0;
    std::apply(
        [&](const auto&... d) {
            (
                [&](const auto& one) {
                    if constexpr (std::remove_cvref_t<decltype(one)>::role != FieldRole::Internal)
                        out[i++] = field_entries::declared_entry<E>(one);
                }(d),
                ...);
        },
        element_members<E>);
    return out;
}

} // namespace tessary::foundations
