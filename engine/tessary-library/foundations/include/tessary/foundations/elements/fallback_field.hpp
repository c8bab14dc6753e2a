// fallback_field.hpp - a settable field whose default is a plain value, not one of its own.
//
// Some settable fields hold a value of their type only once given: a list item's number
// or a math attachment's top index, whose default is auto or none. The field is held when
// given, else read through the style chain, else the fallback value; realization stores a
// value resolved from the styles and leaves the field unset when no rule gives one.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"

namespace tessary::foundations {

namespace field_entries {

template <Value (*Fallback)()>
[[nodiscard]] std::optional<Value> fallback_default()
{
    return Fallback();
}

template <typename E, auto Member, FieldName Name, Value (*Fallback)()>
[[nodiscard]] std::optional<Value> get_or_style_or_fallback(const Content& c, const StyleChain& styles)
{
    if (auto own = get_settable<E, Member>(c))
        return own;
    if (auto styled = style_chain_field_value(styles, E::table, field_id<E, Name>))
        return styled;
    return Fallback();
}

template <typename E, auto Member, FieldName Name>
void store_styled(Content& c, const StyleChain& styles)
{
    using T = typename MemberOf<Member>::Type::value_type;
    if (stored<E, Member>(c).has_value())
        return;
    auto styled = style_chain_field_value(styles, E::table, field_id<E, Name>);
    if (!styled)
        return;
    auto cast = Cast<T>::cast(std::move(*styled));
    // Style properties of a field are made by the field's own set entry, so they cast.
    if (!cast)
        throw utils::InternalFault("a style property does not fit its field");
    content_fields_mut<E>(c).*Member = std::move(*cast);
}

} // namespace field_entries

// A settable field whose default is `Fallback()` (auto or none), not a value of its type.
template <typename E, auto Member, FieldName Name, Value (*Fallback)()>
[[nodiscard]] constexpr FieldTableEntry fallback_field(std::string_view docs, std::uint64_t flags = 0)
{
    using T = typename field_entries::MemberOf<Member>::Type::value_type;
    FieldTableEntry f;
    f.name = Name.view();
    f.docs = docs;
    f.flags = flags | FieldFlag::Settable;
    f.field_type_info = &FieldTraits<T>::describe;
    f.field_default = &field_entries::fallback_default<Fallback>;
    f.field_is_set = &field_entries::is_set<E, Member>;
    f.field_get = &field_entries::get_settable<E, Member>;
    f.field_get_or_style = &field_entries::get_or_style_or_fallback<E, Member, Name, Fallback>;
    f.field_style_value = &field_entries::style_value<E, Name>;
    f.field_store_resolved = &field_entries::store_styled<E, Member, Name>;
    f.field_equal = &field_entries::equal<E, Member>;
    f.value_type = style_type_id<T>;
    return f;
}

// The fallbacks.
// The declaration of such a field (see element_record.hpp): a Settable<T> member read like
// any settable field, whose table entry is the one above.
template <Value (*Fallback)()>
struct FallbackEntry {
    using MakesFieldEntry = void;
    template <typename E, auto Member, FieldName Name>
    [[nodiscard]] static constexpr FieldTableEntry entry(std::string_view docs, std::uint64_t flags)
    {
        return fallback_field<E, Member, Name, Fallback>(docs, flags & ~static_cast<std::uint64_t>(FieldFlag::Settable));
    }
};

template <auto Member, FieldName Name, Value (*Fallback)(), auto Read = nullptr>
[[nodiscard]] consteval auto fallback(std::string_view docs, FieldFlags flags = {})
{
    using T = typename field_entries::MemberOf<Member>::Type::value_type;
    return FieldDeclaration<FieldRole::Settable, Member, Name, FallbackEntry<Fallback>{}, Read, T>{
        .docs = docs, .flags = flags.bits | FieldFlag::Settable};
}

[[nodiscard]] inline Value fallback_none() { return Value::none(); }
[[nodiscard]] inline Value fallback_auto() { return Value::auto_(); }

} // namespace tessary::foundations
