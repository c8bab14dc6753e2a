// element_fields.hpp - the field table, constructor and set rule of an element, generated
// from the field declarations of its `members` tuple (see element_record.hpp).
//
// Included by the element's own source, which defines
//
//     constexpr fnd::FieldTableOf<StrongElem::Fields> StrongElem::fields = fnd::field_table<StrongElem>();
//     ... fnd::declared_element_table<StrongElem>("strong", "Strong Emphasis", "docs") ...
//
// The constructor reads every declared field's argument in field order with the field's
// Cast<T> (or its read hook) and stops at the first failure; the set rule reads the settable
// fields the same way and adds a style property for each one given. An element with more
// to do than that (positional forms no cast describes, checks across fields) writes its own
// constructor from read_field_arguments and its own set rule from read_field_styles.
//
// An element whose parameters include shorthands for its fields (pad's `x` for `left` and
// `right`, block's `spacing` for `above` and `below`) declares them as parameters and
// defines
//
//     static diag::SourceResult<void> expand_shorthands(Arguments& args);
//
// which reads them and gives each field they stand for as its own argument, ahead of the
// others (give_default_argument), so that a field's own argument still wins. Both readers
// call it first.
//
// A read hook that loads what its argument names (an image file, a theme) takes the engine
// too: `SourceResult<T>(EngineContext&, Arguments&)`. The generated constructor and set
// rule pass it; an element's own code then reads with the overloads that take the engine.
#pragma once

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_field_table.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"
#include "tessary/foundations/elements/set_entry.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/styles/styles.hpp"

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tessary::foundations {

namespace field_entries {

template <typename T>
struct OptionalValue;
template <typename T>
struct OptionalValue<std::optional<T>> {
    using Type = T;
};
template <typename T>
struct VectorValue;
template <typename T>
struct VectorValue<std::vector<T>> {
    using Type = T;
};

template <typename E, std::size_t J>
using DeclOf = std::tuple_element_t<J, MembersOf<E>>;

template <typename E, std::size_t J>
[[nodiscard]] constexpr bool decl_has(FieldFlag flag) noexcept
{
    return (std::get<J>(element_members<E>).flags & static_cast<std::uint64_t>(flag)) != 0;
}

// A hook reads from the arguments alone, or also through the engine (a file it loads).
template <typename Decl>
inline constexpr bool reads_with_engine =
    std::is_invocable_v<decltype(Decl::read), EngineContext&, Arguments&>;

template <typename Decl>
[[nodiscard]] auto call_read(EngineContext* engine, Arguments& args)
{
    if constexpr (reads_with_engine<Decl>) {
        // Readers without an engine are only instantiated for elements whose hooks need none.
        if (engine == nullptr)
            throw utils::InternalFault("a field that loads its argument was read without an engine");
        return Decl::read(*engine, args);
    } else {
        return Decl::read(args);
    }
}

// Whether a hook of E needs the engine.
template <typename E>
inline constexpr bool needs_engine = [] {
    return std::apply([](const auto&... d) {
        return (... || [](const auto& one) {
            using D = std::remove_cvref_t<decltype(one)>;
            if constexpr (D::has_read)
                return reads_with_engine<D>;
            else
                return false;
        }(d));
    }, element_members<E>);
}();

// A held field's argument, by its flags or its hook.
template <typename E, std::size_t J>
[[nodiscard]] diag::SourceResult<typename DeclOf<E, J>::value_type> read_held(EngineContext* engine, Arguments& args)
{
    using Decl = DeclOf<E, J>;
    using T = typename Decl::value_type;
    if constexpr (Decl::has_read) {
        return call_read<Decl>(engine, args);
    } else if constexpr (decl_has<E, J>(FieldFlag::Synthesized)) {
        return T{};
    } else if constexpr (decl_has<E, J>(FieldFlag::Variadic)) {
        return args.all<typename VectorValue<T>::Type>();
    } else if constexpr (decl_has<E, J>(FieldFlag::Positional) && decl_has<E, J>(FieldFlag::Required)) {
        return args.expect<T>(Decl::field_name.view());
    } else if constexpr (decl_has<E, J>(FieldFlag::Positional)) {
        return args.find<typename OptionalValue<T>::Type>();
    } else {
        static_assert(!decl_has<E, J>(FieldFlag::Required), "a required named field needs a read hook");
        return args.named<typename OptionalValue<T>::Type>(Decl::field_name.view());
    }
}

// A settable or style-only field's argument: none when not given.
template <typename E, std::size_t J>
[[nodiscard]] diag::SourceResult<std::optional<typename DeclOf<E, J>::value_type>> read_settable(EngineContext* engine,
                                                                                               Arguments& args)
{
    using Decl = DeclOf<E, J>;
    using T = typename Decl::value_type;
    if constexpr (Decl::has_read)
        return call_read<Decl>(engine, args);
    else if constexpr (decl_has<E, J>(FieldFlag::Positional))
        return args.find<T>();
    else
        return args.named<T>(Decl::field_name.view());
}

// What the record stores for a declaration; nothing for a style-only field.
struct NotStored {};
template <typename D, bool Stored = D::stored>
struct SlotOf {
    using Type = typename MemberOf<D::member_ptr>::Type;
};
template <typename D>
struct SlotOf<D, false> {
    using Type = NotStored;
};

// The value a record stores for declaration J, read from the arguments.
template <typename E, std::size_t J>
[[nodiscard]] diag::SourceResult<typename SlotOf<DeclOf<E, J>>::Type> read_member(EngineContext* engine, Arguments& args)
{
    using Decl = DeclOf<E, J>;
    if constexpr (Decl::role == FieldRole::Settable)
        return read_settable<E, J>(engine, args);
    else if constexpr (Decl::role == FieldRole::Hidden)
        return typename SlotOf<Decl>::Type(Decl::default_value());
    else if constexpr (Decl::role == FieldRole::Internal)
        return typename Decl::value_type{};
    else
        return read_held<E, J>(engine, args);
}

// The places of the stored declarations, for the record's aggregate initialisation.
template <typename E>
inline constexpr auto stored_places = [] {
    std::array<std::size_t, stored_member_count<MembersOf<E>>> out{};
    std::size_t k = 0;
    [&]<std::size_t... J>(std::index_sequence<J...>) {
        ((DeclOf<E, J>::stored ? (out[k++] = J, 0) : 0), ...);
    }(std::make_index_sequence<std::tuple_size_v<MembersOf<E>>>{});
    return out;
}();

// How many stored declarations the record's initialisation names: all but a trailing run
// of internal ones, which keep their members' own initialisers. So a record may hold
// members past its read fields that only some elements sharing its template declare.
template <typename E>
inline constexpr std::size_t initialised_count = [] {
    std::size_t count = 0;
    std::size_t k = 0;
    [&]<std::size_t... J>(std::index_sequence<J...>) {
        ((DeclOf<E, J>::stored ? (++k, count = DeclOf<E, J>::role == FieldRole::Internal ? count : k, 0) : 0), ...);
    }(std::make_index_sequence<std::tuple_size_v<MembersOf<E>>>{});
    return count;
}();

template <typename E, typename Slots, std::size_t... K>
[[nodiscard]] FieldsOf<E> fields_from_slots(Slots& slots, std::index_sequence<K...>)
{
    return FieldsOf<E>{ByName{}, std::move(*std::get<stored_places<E>[K]>(slots))...};
}

template <typename E, std::size_t... J>
[[nodiscard]] diag::SourceResult<FieldsOf<E>> read_fields_in_order(EngineContext* engine, Arguments& args,
                                                                 std::index_sequence<J...>)
{
    std::tuple<std::optional<typename SlotOf<DeclOf<E, J>>::Type>...> slots;
    std::optional<diag::SourceResult<FieldsOf<E>>> failure;
    auto read_one = [&]<std::size_t I>() {
        if constexpr (DeclOf<E, I>::stored) {
            auto value = read_member<E, I>(engine, args);
            if (!value) {
                failure.emplace(std::unexpected(std::move(value.error())));
                return false;
            }
            std::get<I>(slots).emplace(std::move(*value));
        }
        return true;
    };
    if (!(read_one.template operator()<J>() && ...))
        return std::move(*failure);
    return fields_from_slots<E>(slots, std::make_index_sequence<initialised_count<E>>{});
}

template <typename E, std::size_t... J>
[[nodiscard]] diag::SourceResult<void> read_styles_in_order(EngineContext* engine, Arguments& args, Styles& styles,
                                                            std::index_sequence<J...>)
{
    diag::SourceResult<void> status;
    auto read_one = [&]<std::size_t I>() {
        using Decl = DeclOf<E, I>;
        if constexpr (Decl::role == FieldRole::Settable || Decl::role == FieldRole::StyleOnly) {
            auto value = read_settable<E, I>(engine, args);
            if (!value) {
                status = std::unexpected(std::move(value.error()));
                return false;
            }
            if (*value)
                styles.push(StyleProperty::make(E::table, field_id<E, Decl::field_name>, std::move(**value)));
        } else if constexpr (Decl::role == FieldRole::Hidden) {
            styles.push(StyleProperty::make(E::table, field_id<E, Decl::field_name>,
                                            typename Decl::value_type(Decl::default_value())));
        }
        return true;
    };
    (read_one.template operator()<J>() && ...);
    return status;
}

// Whether E has a hook that turns shorthand parameters into its fields' arguments.
template <typename E>
concept HasShorthands = requires(Arguments& args) {
    { E::expand_shorthands(args) } -> std::same_as<diag::SourceResult<void>>;
};

template <typename E>
[[nodiscard]] diag::SourceResult<void> expand_shorthands_of(Arguments& args)
{
    if constexpr (HasShorthands<E>)
        return E::expand_shorthands(args);
    else
        return {};
}

// For each table entry, whether scripts may name it: not a parameter, not a hidden field.
template <typename E>
inline constexpr auto named_entries = [] {
    std::array<bool, TableFieldCount<MembersOf<E>>::value> out{};
    std::size_t i = 0;
    std::apply(
        [&](const auto&... d) {
            (
                [&](const auto& one) {
                    constexpr FieldRole role = std::remove_cvref_t<decltype(one)>::role;
                    if constexpr (role != FieldRole::Internal)
                        out[i++] = role != FieldRole::Hidden && role != FieldRole::Parameter;
                }(d),
                ...);
        },
        element_members<E>);
    return out;
}();

template <typename E>
inline constexpr bool all_entries_named = [] {
    for (bool named : named_entries<E>)
        if (!named)
            return false;
    return true;
}();

template <typename E>
[[nodiscard]] std::optional<std::uint8_t> named_field_id(std::string_view name)
{
    for (std::size_t i = 0; i < E::fields.size(); ++i)
        if (named_entries<E>[i] && E::fields[i].name == name)
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

template <typename Members>
struct SettableCount;
template <typename... M>
struct SettableCount<std::tuple<M...>> {
    static constexpr std::size_t value =
        (std::size_t{0} + ... + (M::role == FieldRole::Settable || M::role == FieldRole::StyleOnly ? 1 : 0));
};

} // namespace field_entries


// Reads E's stored fields from the arguments in field order and makes the record's fields;
// the first failure ends the reading.
template <typename E>
[[nodiscard]] diag::SourceResult<FieldsOf<E>> read_field_arguments(EngineContext& engine, Arguments& args)
{
    TESSARY_TRY(field_entries::expand_shorthands_of<E>(args));
    return field_entries::read_fields_in_order<E>(
        &engine, args, std::make_index_sequence<std::tuple_size_v<field_entries::MembersOf<E>>>{});
}

template <typename E>
[[nodiscard]] diag::SourceResult<FieldsOf<E>> read_field_arguments(Arguments& args)
{
    static_assert(!field_entries::needs_engine<E>, "a hook of the element reads through the engine");
    TESSARY_TRY(field_entries::expand_shorthands_of<E>(args));
    return field_entries::read_fields_in_order<E>(
        nullptr, args, std::make_index_sequence<std::tuple_size_v<field_entries::MembersOf<E>>>{});
}

// Reads E's settable fields from the arguments in field order, adding a property to
// `styles` for each one given; the first failure ends the reading.
template <typename E>
[[nodiscard]] diag::SourceResult<void> read_field_styles(EngineContext& engine, Arguments& args, Styles& styles)
{
    TESSARY_TRY(field_entries::expand_shorthands_of<E>(args));
    return field_entries::read_styles_in_order<E>(
        &engine, args, styles, std::make_index_sequence<std::tuple_size_v<field_entries::MembersOf<E>>>{});
}

template <typename E>
[[nodiscard]] diag::SourceResult<void> read_field_styles(Arguments& args, Styles& styles)
{
    static_assert(!field_entries::needs_engine<E>, "a hook of the element reads through the engine");
    TESSARY_TRY(field_entries::expand_shorthands_of<E>(args));
    return field_entries::read_styles_in_order<E>(
        nullptr, args, styles, std::make_index_sequence<std::tuple_size_v<field_entries::MembersOf<E>>>{});
}

// Gives `name` the value of a shorthand, ahead of every other argument: an argument of
// the name's own, later in the list, still wins (the last of a name counts).
inline void give_default_argument(Arguments& args, std::string_view name, Value value, syntax::Span span)
{
    auto& items = args.items_mut().make_mut();
    items.insert(items.begin(), Arg{Str(name), std::move(value), span, span});
}

namespace element_entries {

template <typename E>
[[nodiscard]] diag::SourceResult<Content> declared_construct(EngineContext& engine, Arguments& args)
{
    return content_new<E>(TESSARY_TRY(read_field_arguments<E>(engine, args)));
}

template <typename E>
[[nodiscard]] diag::SourceResult<Styles> declared_set(EngineContext& engine, Arguments& args)
{
    Styles styles;
    TESSARY_TRY(read_field_styles<E>(engine, args, styles));
    return styles;
}

} // namespace element_entries

// Who builds an element's content from call arguments: the generated constructor, or the
// element itself (one that scripts may not build, or one with a form of its own).
enum class Constructor : std::uint8_t { FromFields, Own };

// The table of an element whose fields are declared: the generated entries, the field
// table E::fields, the constructor (generated unless the element brings its own) and,
// where a field is settable, the generated set rule.
template <typename E, Constructor Make = Constructor::FromFields>
[[nodiscard]] constexpr ElementTable declared_element_table(std::string_view name, std::string_view title,
                                                            std::string_view docs)
{
    ElementTable t = element_table<E>(name, title, docs, E::fields);
    if constexpr (!field_entries::all_entries_named<E>)
        t.element_field_id = &field_entries::named_field_id<E>;
    if constexpr (Make == Constructor::FromFields)
        t.element_construct = &element_entries::declared_construct<E>;
    if constexpr (field_entries::SettableCount<field_entries::MembersOf<E>>::value > 0)
        t.element_set = &element_entries::declared_set<E>;
    return t;
}

} // namespace tessary::foundations
