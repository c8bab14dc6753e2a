// synthesized_field.hpp - the field entry of a field that only an element's completion
// fills: it reads back its own value or nothing, never a style or a default, and no
// argument or set rule gives it.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::model {

namespace synthesized_entries {

template <typename E, auto Member>
[[nodiscard]] std::optional<foundations::Value> get_own(const foundations::Content& c, const foundations::StyleChain&)
{
    return foundations::field_entries::get_settable<E, Member>(c);
}

} // namespace synthesized_entries

template <typename E, auto Member>
[[nodiscard]] constexpr foundations::FieldTableEntry synthesized_field(std::string_view name, std::string_view docs)
{
    namespace fe = foundations::field_entries;
    using T = typename fe::MemberOf<Member>::Type::value_type;
    foundations::FieldTableEntry f;
    f.name = name;
    f.docs = docs;
    f.flags = static_cast<std::uint64_t>(foundations::FieldFlag::Synthesized);
    f.field_type_info = &foundations::FieldTraits<T>::describe;
    f.field_default = &fe::no_default;
    f.field_is_set = &fe::is_set<E, Member>;
    f.field_get = &fe::get_settable<E, Member>;
    f.field_get_or_style = &synthesized_entries::get_own<E, Member>;
    f.field_style_value = &fe::no_style_value;
    f.field_store_resolved = &fe::nothing_to_store;
    f.field_equal = &fe::equal<E, Member>;
    return f;
}

// The declaration of such a field (see element_record.hpp): a Settable<T> member that no
// argument or set rule reads.
struct SynthesizedEntry {
    using MakesFieldEntry = void;
    template <typename E, auto Member, foundations::FieldName Name>
    [[nodiscard]] static constexpr foundations::FieldTableEntry entry(std::string_view docs, std::uint64_t)
    {
        return synthesized_field<E, Member>(Name.view(), docs);
    }
};

template <auto Member, foundations::FieldName Name>
[[nodiscard]] consteval auto synthesized(std::string_view docs)
{
    using T = typename foundations::field_entries::MemberOf<Member>::Type;
    return foundations::FieldDeclaration<foundations::FieldRole::Stored, Member, Name, SynthesizedEntry{}, nullptr, T>{
        .docs = docs, .flags = static_cast<std::uint64_t>(foundations::FieldFlag::Synthesized)};
}

} // namespace tessary::model
