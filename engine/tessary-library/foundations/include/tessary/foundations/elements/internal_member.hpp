// internal_member.hpp - an element's internal members as style properties.
//
// An internal member (internal<> in a Fields struct's `members`) is no field, but its
// element's own set rules may give it a value through the styles: at a place past the
// field table, the internal members numbered in their order. Places are never written by
// hand, so adding a field or an internal member moves the others with it.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tessary::foundations {

namespace field_entries {

// The member index of E's internal member `Name` and its style place.
template <typename E, FieldName Name>
inline constexpr auto internal_member = [] {
    using Members = std::remove_cvref_t<decltype(E::Fields::members)>;
    constexpr auto found = []<std::size_t... J>(std::index_sequence<J...>) {
        std::size_t place = std::tuple_size_v<FieldTableOf<typename E::Fields>>;
        std::optional<std::pair<std::size_t, std::size_t>> at;  // member index, place
        const auto look = [&](std::size_t j, FieldRole role, std::string_view name) {
            if (role != FieldRole::Internal)
                return;
            if (name == Name.view())
                at = std::pair{j, place};
            ++place;
        };
        (look(J, std::tuple_element_t<J, Members>::role, std::tuple_element_t<J, Members>::field_name.view()), ...);
        return at;
    }(std::make_index_sequence<std::tuple_size_v<Members>>{});
    static_assert(found.has_value(), "the element has no internal member of this name");
    static_assert(found->second <= 0xff, "an element has at most 256 fields and internal members");
    return *found;
}();

} // namespace field_entries

template <typename E, FieldName Name>
inline constexpr std::uint8_t internal_field_id = static_cast<std::uint8_t>(field_entries::internal_member<E, Name>.second);

namespace field_entries {

template <typename T>
struct InternalValue {
    using type = T;
};
template <typename T>
struct InternalValue<Settable<T>> {
    using type = T;
};

} // namespace field_entries

// The type of the values E's internal member `Name` takes through the styles: the member's
// type, or T for a Settable<T> member (one that may hold no value of its own).
template <typename E, FieldName Name>
using internal_value_t = typename field_entries::InternalValue<typename std::tuple_element_t<
    field_entries::internal_member<E, Name>.first, std::remove_cvref_t<decltype(E::Fields::members)>>::value_type>::type;

// E's internal member `Name` from the style chain alone: the innermost property's value,
// else the value type's own empty value (false, auto, none), the only default an internal
// member has.
template <typename E, FieldName Name>
[[nodiscard]] internal_value_t<E, Name> get_internal_style(const StyleChain& styles)
{
    using T = internal_value_t<E, Name>;
    const T* found = style_chain_find<T>(styles, E::table, internal_field_id<E, Name>);
    return found ? *found : T{};
}

// A Settable internal member's own value, else the style chain's.
template <typename E, FieldName Name>
[[nodiscard]] internal_value_t<E, Name> own_or_internal_style(const Settable<internal_value_t<E, Name>>& own,
                                                              const StyleChain& styles)
{
    return own ? *own : get_internal_style<E, Name>(styles);
}

// Adds a property of E's internal member `Name` to `styles`.
template <typename E, FieldName Name>
void set_internal(Styles& styles, internal_value_t<E, Name> value)
{
    styles.push(StyleProperty::make(E::table, internal_field_id<E, Name>, std::move(value)));
}

} // namespace tessary::foundations
