// selector_fixtures.hpp - small element tables for selector tests: a locatable heading
// with a `level` field, a figure, a place that is hidden from queries, and plain text.
#pragma once

#include "tessary/foundations/elements/element.hpp"

#include <array>
#include <string_view>

namespace tessary::foundations::testing {

// Builds the element tables that selector tests compare, cast and print. Each accessor hands out
// one function-local static table, so repeated calls yield the same object and selectors built
// separately refer to the same element. make_element fills in the parts the tables have in common,
// and a capability callback answers an id with a pointer if the element has it and with null if
// not. Only the heading table also gets fields and a name lookup.
inline const void* locatable_caps(CapabilityId id)
{
    static const MarkerOps marker;
    return id == Locatable::id ? &marker : nullptr;
}

inline const void* hidden_caps(CapabilityId id)
{
    static const MarkerOps marker;
    return id == Locatable::id || id == QueryHidden::id ? &marker : nullptr;
}

inline const void* no_caps(CapabilityId) { return nullptr; }

// The position in this array is the field id: level is 0 and body is 1. Tests write filters with
// these numbers, so reordering the entries changes what they test.
inline constexpr std::array<FieldTableEntry, 2> heading_fields{{{"level", ""}, {"body", ""}}};

inline std::optional<std::uint8_t> heading_field_id(std::string_view name)
{
    for (std::size_t i = 0; i < heading_fields.size(); ++i)
        if (heading_fields[i].name == name)
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

inline ElementTable make_element(std::string_view name, const void* (*caps)(CapabilityId))
{
    ElementTable t;
    t.name = name;
    t.title = name;
    t.element_capability = caps;
    return t;
}

inline const ElementTable& heading_element()
{
    static const ElementTable t = [] {
        ElementTable e = make_element("heading", &locatable_caps);
        e.fields = heading_fields;
        e.element_field_id = &heading_field_id;
        return e;
    }();
    return t;
}

inline const ElementTable& figure_element()
{
    static const ElementTable t = make_element("figure", &locatable_caps);
    return t;
}

inline const ElementTable& place_element()
{
    static const ElementTable t = make_element("place", &hidden_caps);
    return t;
}

inline const ElementTable& text_element()
{
    static const ElementTable t = make_element("text", &no_caps);
    return t;
}

} // namespace tessary::foundations::testing
