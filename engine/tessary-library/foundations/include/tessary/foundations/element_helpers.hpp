// element_helpers.hpp - pieces that the layout elements' tables and set entries share:
// documented parameters that are no fields, marker capabilities, and the pushing of
// arguments that were given.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/foundations/styles.hpp"

namespace tessary::layout {

// A parameter that is not a field: documented with the fields, but never stored, found by
// name, read or compared.
[[nodiscard]] constexpr foundations::FieldTableEntry parameter_only(std::string_view name, std::string_view docs,
                                                                    foundations::CastSpec (*info)(),
                                                                    std::optional<foundations::Value> (*default_value)(),
                                                                    std::uint64_t flags = 0)
{
    namespace fnd = tessary::foundations;
    fnd::FieldTableEntry f;
    f.name = name;
    f.docs = docs;
    f.flags = flags;
    f.field_type_info = info;
    f.field_default = default_value;
    f.field_is_set = &fnd::field_entries::never_set;
    f.field_get = &fnd::field_entries::not_stored;
    f.field_get_or_style = [](const fnd::Content&, const fnd::StyleChain&) -> std::optional<fnd::Value> {
        return std::nullopt;
    };
    f.field_style_value = &fnd::field_entries::no_style_value;
    f.field_store_resolved = &fnd::field_entries::nothing_to_store;
    f.field_equal = &fnd::field_entries::always_equal;
    return f;
}

// The capability entry of an element whose capabilities are all markers (no operations).
template <typename... Capabilities>
[[nodiscard]] const void* markers(foundations::CapabilityId id)
{
    static constexpr foundations::MarkerOps ops{};
    return ((id == Capabilities::id) || ...) ? &ops : nullptr;
}

// Adds the property of E's field `Name` when the argument was given.
template <typename E, foundations::FieldName Name, typename T>
void push_given(foundations::Styles& styles, const foundations::Settable<T>& given)
{
    if (given)
        foundations::set_field<E, Name>(styles, *given);
}

} // namespace tessary::layout
