// element_record.hpp - how an element is defined: its record type and generated entries.
//
// An element is a type E with
//   - `using Fields = ...;` the stored fields, a struct that opens with `ByName by_name`
//     (fields are given by name, never by position) and whose `members` tuple names each
//     stored field (name and member pointer) in declaration order;
//   - `static const ElementTable table;`, defined `constinit` from a constexpr builder that
//     starts with element_table<E>(...), so that no table waits for dynamic initialisation;
// Its record is ElementRecord<Fields>: the common ContentInner header, then the fields,
// in one allocation. The table's entries are generated from Fields (drop, clone, hash,
// debug, field lookup by name) and its field table from one generator per field
// (stored_field, settable_field), so that every generic operation reads the element
// through its table and each element writes only what differs.
//
// Stored fields copy with their own copy constructors (one level deep: shared parts are
// counted, owned lists get fresh buffers) and release with their destructors, in
// declaration order reversed by C++; ElementRecord's destructor releases them in
// declaration order instead, as the release order of records requires.
#pragma once

#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/corners_value.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/geometry/corners_fold.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <bit>
#include <cassert>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessary::foundations {

// One stored field of a Fields struct: its debug name and its member. (The declarations
// of element_fields.hpp are members too, and say the rest of the field once.)
template <typename F, typename T>
struct FieldMember {
    static constexpr bool stored = true;
    std::string_view name;
    T F::*member;
};

// Calls f(m) for each entry of a members tuple that the record stores, in order.
template <typename Members, typename F>
constexpr void for_each_stored(const Members& members, F&& f)
{
    std::apply(
        [&](const auto&... m) {
            (
                [&](const auto& one) {
                    if constexpr (std::remove_cvref_t<decltype(one)>::stored)
                        f(one);
                }(m),
                ...);
        },
        members);
}

// How many entries of a members tuple the record stores.
template <typename Members>
struct StoredMemberCount;
template <typename... M>
struct StoredMemberCount<std::tuple<M...>> {
    static constexpr std::size_t value = (std::size_t{0} + ... + (M::stored ? 1 : 0));
};
template <typename Members>
inline constexpr std::size_t stored_member_count = StoredMemberCount<Members>::value;

// A settable field: unset until given at construction or stored by realization.
template <typename T>
using Settable = std::optional<T>;

// The first member of every Fields struct, `[[no_unique_address]] ByName by_name{};`: it
// takes no initialiser but its own, so a record's fields are only ever given by name,
// `content_new<HeadingElem>({.depth = 1, .body = body})`, the others keeping their
// initialisers. A list of fields by position does not compile, so a field added before
// another can never shift what a call gives.
struct ByName {
    explicit ByName() = default;
};

// --- field ids ---

// A field's name as a template argument, so that code can find the field's place in its
// element's table while it is compiled.
template <std::size_t N>
struct FieldName {
    char text[N]{};
    consteval FieldName(const char (&name)[N]) noexcept  // NOLINT: written as a literal
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
    [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, N - 1}; }
};

// Docs pieced together while compiling, for fields that elements share but describe by
// their own noun: joined_docs<"The ", Noun, "'s width.">.view().
template <std::size_t N>
struct JoinedDocs {
    char text[N + 1]{};
    [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, N}; }
};
template <FieldName... Parts>
inline constexpr auto joined_docs = [] {
    JoinedDocs<(std::size_t{0} + ... + Parts.view().size())> out{};
    std::size_t at = 0;
    (
        [&] {
            for (char c : Parts.view())
                out.text[at++] = c;
        }(),
        ...);
    return out;
}();

// The place of the field `name` in a field table; none when no field has that name.
[[nodiscard]] constexpr std::optional<std::uint8_t> find_field_id(std::span<const FieldTableEntry> fields,
                                                                  std::string_view name) noexcept
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

// Whether the name appears once in the table.
[[nodiscard]] constexpr bool field_name_unique(std::span<const FieldTableEntry> fields, std::string_view name) noexcept
{
    std::size_t seen = 0;
    for (const FieldTableEntry& field : fields)
        seen += field.name == name ? 1 : 0;
    return seen == 1;
}

// The id of E's field `Name`: its place in E::fields, the table E's definition declares
// `constexpr`. Field ids are never written by hand, so adding a field before another
// moves the other's id with it; a name the table lacks does not compile.
template <typename E, FieldName Name>
inline constexpr std::uint8_t field_id = [] {
    constexpr std::optional<std::uint8_t> id = find_field_id(E::fields, Name.view());
    static_assert(id.has_value(), "the element's field table has no field of this name");
    static_assert(field_name_unique(E::fields, Name.view()), "two fields of the element share this name");
    return *id;
}();

// --- how each kind of stored field is seen by the generic entries ---

template <typename T>
struct FieldTraits;

template <>
struct FieldTraits<Content> {
    [[nodiscard]] static Value to_value(const Content& c) { return Value(c); }
    [[nodiscard]] static bool equal(const Content& a, const Content& b) { return content_equal(a, b); }
    static void hash(platform::memo::SipHasher& h, const Content& c) { content_hash(h, c); }
    static void debug(std::string& out, const Content& c) { out += element_debug_text(c); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

template <>
struct FieldTraits<std::vector<Content>> {
    [[nodiscard]] static Value to_value(const std::vector<Content>& items)
    {
        Array out;
        for (const Content& c : items)
            out.push(Value(c));
        return Value(std::move(out));
    }
    [[nodiscard]] static bool equal(const std::vector<Content>& a, const std::vector<Content>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!content_equal(a[i], b[i]))
                return false;
        return true;
    }
    static void hash(platform::memo::SipHasher& h, const std::vector<Content>& items)
    {
        h.write_u64(items.size());
        for (const Content& c : items)
            content_hash(h, c);
    }
    static void debug(std::string& out, const std::vector<Content>& items)
    {
        out += '[';
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += ", ";
            out += element_debug_text(items[i]);
        }
        out += ']';
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Array); }
};

template <>
struct FieldTraits<Str> {
    [[nodiscard]] static Value to_value(const Str& s) { return Value(s); }
    [[nodiscard]] static bool equal(const Str& a, const Str& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const Str& s) { h.write_str(s.view()); }
    static void debug(std::string& out, const Str& s) { out += repr_str(s.view()); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Str); }
};

template <>
struct FieldTraits<Bytes> {
    [[nodiscard]] static Value to_value(const Bytes& b) { return Value(b); }
    [[nodiscard]] static bool equal(const Bytes& a, const Bytes& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const Bytes& b)
    {
        h.write_u64(b.size());
        h.write(b.view());
    }
    static void debug(std::string& out, const Bytes& b) { out += "Bytes(" + std::to_string(b.size()) + ")"; }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Bytes); }
};

template <>
struct FieldTraits<layout::Rel> {
    [[nodiscard]] static Value to_value(layout::Rel r) { return Value(r); }
    [[nodiscard]] static bool equal(layout::Rel a, layout::Rel b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::Rel r)
    {
        for (double f : {r.rel.value, r.abs.abs.to_raw(), r.abs.em.get()})
            h.write_u64(std::bit_cast<std::uint64_t>(f == 0.0 ? 0.0 : f));
    }
    static void debug(std::string& out, layout::Rel r) { out += repr_rel(r); }
    [[nodiscard]] static CastSpec describe() { return Cast<layout::Rel>::describe(); }
};

template <>
struct FieldTraits<std::int64_t> {
    [[nodiscard]] static Value to_value(std::int64_t i) { return Value(i); }
    [[nodiscard]] static bool equal(std::int64_t a, std::int64_t b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, std::int64_t i) { h.write_i64(i); }
    static void debug(std::string& out, std::int64_t i) { out += std::to_string(i); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

template <>
struct FieldTraits<bool> {
    [[nodiscard]] static Value to_value(bool b) { return Value(b); }
    [[nodiscard]] static bool equal(bool a, bool b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, bool b) { h.write_u8(b ? 1 : 0); }
    static void debug(std::string& out, bool b) { out += b ? "true" : "false"; }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Bool); }
};

template <>
struct FieldTraits<Func> {
    [[nodiscard]] static Value to_value(const Func& f) { return Value(f); }
    [[nodiscard]] static bool equal(const Func& a, const Func& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const Func& f) { value_hash(h, Value(f)); }
    static void debug(std::string& out, const Func& f) { out += value_debug(Value(f)); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Function); }
};

// A style list: the entry count, then each entry's cached hash; compared by those hashes.
template <>
struct FieldTraits<Styles> {
    [[nodiscard]] static Value to_value(const Styles& s) { return Value(s); }
    [[nodiscard]] static bool equal(const Styles& a, const Styles& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const Styles& s) { s.hash_into(h); }
    static void debug(std::string& out, const Styles& s) { out += value_debug(Value(s)); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Styles); }
};

template <>
struct Cast<Styles> : KindCast<Styles, ValueKind::Styles, &Value::as_styles> {};

// An unset settable field hashes and compares as absent. The same form holds "none or a
// value" as a field's type, so a settable field of that type has three states: unset,
// none, or a value.
template <typename T>
struct FieldTraits<std::optional<T>> {
    [[nodiscard]] static Value to_value(const std::optional<T>& v)
    {
        return v ? FieldTraits<T>::to_value(*v) : Value::none();
    }
    [[nodiscard]] static CastSpec describe() { return Cast<std::optional<T>>::describe(); }
    static void hash(platform::memo::SipHasher& h, const std::optional<T>& v)
    {
        h.write_u8(v ? 1 : 0);
        if (v)
            FieldTraits<T>::hash(h, *v);
    }
    [[nodiscard]] static bool equal(const std::optional<T>& a, const std::optional<T>& b)
    {
        if (a.has_value() != b.has_value())
            return false;
        return !a || FieldTraits<T>::equal(*a, *b);
    }
    static void debug(std::string& out, const std::optional<T>& v)
    {
        if (!v) {
            out += "None";
            return;
        }
        out += "Some(";
        FieldTraits<T>::debug(out, *v);
        out += ')';
    }
};

// Auto or a value: the choice (auto 0, custom 1), then the value.
template <typename T>
struct FieldTraits<Smart<T>> {
    [[nodiscard]] static Value to_value(const Smart<T>& v)
    {
        return v.is_auto() ? Value::auto_() : FieldTraits<T>::to_value(v.custom());
    }
    [[nodiscard]] static bool equal(const Smart<T>& a, const Smart<T>& b)
    {
        if (a.is_auto() || b.is_auto())
            return a.is_auto() == b.is_auto();
        return FieldTraits<T>::equal(a.custom(), b.custom());
    }
    static void hash(platform::memo::SipHasher& h, const Smart<T>& v)
    {
        h.write_i64(v.is_auto() ? 0 : 1);
        if (!v.is_auto())
            FieldTraits<T>::hash(h, v.custom());
    }
    static void debug(std::string& out, const Smart<T>& v)
    {
        if (v.is_auto()) {
            out += "Auto";
            return;
        }
        out += "Custom(";
        FieldTraits<T>::debug(out, v.custom());
        out += ')';
    }
    [[nodiscard]] static CastSpec describe() { return Cast<Smart<T>>::describe(); }
};

namespace detail {

// A float's bit pattern, with -0.0 as 0.0 so that values that compare equal hash equal.
inline void hash_float(platform::memo::SipHasher& h, double f)
{
    h.write_u64(std::bit_cast<std::uint64_t>(f == 0.0 ? 0.0 : f));
}

} // namespace detail

template <>
struct FieldTraits<double> {
    [[nodiscard]] static Value to_value(double f) { return Value(f); }
    [[nodiscard]] static bool equal(double a, double b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, double f) { detail::hash_float(h, f); }
    static void debug(std::string& out, double f) { out += value_repr(Value(f)); }
    [[nodiscard]] static CastSpec describe() { return Cast<double>::describe(); }
};

template <>
struct FieldTraits<layout::Length> {
    [[nodiscard]] static Value to_value(layout::Length l) { return Value(l); }
    [[nodiscard]] static bool equal(layout::Length a, layout::Length b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::Length l)
    {
        detail::hash_float(h, l.abs.to_raw());
        detail::hash_float(h, l.em.get());
    }
    static void debug(std::string& out, layout::Length l) { out += repr_length(l); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Length); }
};

// An absolute length reads back as a length without em.
template <>
struct FieldTraits<layout::AbsLength> {
    [[nodiscard]] static Value to_value(layout::AbsLength l) { return Value(layout::Length{l, layout::Em()}); }
    [[nodiscard]] static bool equal(layout::AbsLength a, layout::AbsLength b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::AbsLength l) { detail::hash_float(h, l.to_raw()); }
    static void debug(std::string& out, layout::AbsLength l) { out += repr_length(layout::Length{l, layout::Em()}); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Length); }
};

// A value of one float component, which scripts see as a value of `Kind`.
template <typename T, ValueKind Kind, double T::*Component>
struct ScalarFieldTraits {
    [[nodiscard]] static Value to_value(T v) { return Value(v); }
    [[nodiscard]] static bool equal(T a, T b) { return a.*Component == b.*Component; }
    static void hash(platform::memo::SipHasher& h, T v) { detail::hash_float(h, v.*Component); }
    static void debug(std::string& out, T v) { out += value_repr(Value(v)); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(Kind); }
};

template <>
struct FieldTraits<layout::Angle> : ScalarFieldTraits<layout::Angle, ValueKind::Angle, &layout::Angle::radians> {};
template <>
struct FieldTraits<layout::Ratio> : ScalarFieldTraits<layout::Ratio, ValueKind::Ratio, &layout::Ratio::value> {};

// A pair for the two axes (a point is two relative lengths): x, then y.
template <typename T>
struct FieldTraits<Axes<T>> {
    [[nodiscard]] static Value to_value(const Axes<T>& a)
    {
        Array out;
        out.push(FieldTraits<T>::to_value(a.x));
        out.push(FieldTraits<T>::to_value(a.y));
        return Value(std::move(out));
    }
    [[nodiscard]] static bool equal(const Axes<T>& a, const Axes<T>& b)
    {
        return FieldTraits<T>::equal(a.x, b.x) && FieldTraits<T>::equal(a.y, b.y);
    }
    static void hash(platform::memo::SipHasher& h, const Axes<T>& a)
    {
        FieldTraits<T>::hash(h, a.x);
        FieldTraits<T>::hash(h, a.y);
    }
    static void debug(std::string& out, const Axes<T>& a)
    {
        out += "Axes(";
        FieldTraits<T>::debug(out, a.x);
        out += ", ";
        FieldTraits<T>::debug(out, a.y);
        out += ')';
    }
    [[nodiscard]] static CastSpec describe() { return Cast<Axes<T>>::describe(); }
};

// Corner radii: each corner unset or a relative length. They fold corner by corner: a
// corner the inner value sets wins, the others come from the outer value.
template <>
struct FieldTraits<CornerRadii> {
    // One value when all four corners are set and equal; else a dictionary of the set ones.
    [[nodiscard]] static Value to_value(const CornerRadii& c)
    {
        if (c.top_left && c.top_left == c.top_right && c.top_right == c.bottom_right && c.bottom_right == c.bottom_left)
            return Value(*c.top_left);
        Dictionary out;
        const std::pair<const char*, const std::optional<layout::Rel>*> corners[] = {
            {"top-left", &c.top_left}, {"top-right", &c.top_right},
            {"bottom-right", &c.bottom_right}, {"bottom-left", &c.bottom_left}};
        for (const auto& [key, corner] : corners)
            if (*corner)
                out.insert(Str(key), Value(**corner));
        return Value(std::move(out));
    }
    [[nodiscard]] static bool equal(const CornerRadii& a, const CornerRadii& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const CornerRadii& c)
    {
        for (const auto* corner : {&c.top_left, &c.top_right, &c.bottom_right, &c.bottom_left})
            FieldTraits<std::optional<layout::Rel>>::hash(h, *corner);
    }
    static void debug(std::string& out, const CornerRadii& c)
    {
        if (c.top_left == c.top_right && c.top_right == c.bottom_right && c.bottom_right == c.bottom_left) {
            out += "Corners::splat(";
            FieldTraits<std::optional<layout::Rel>>::debug(out, c.top_left);
            out += ')';
            return;
        }
        out += "Corners { ";
        const std::pair<const char*, const std::optional<layout::Rel>*> corners[] = {
            {"top_left", &c.top_left}, {"top_right", &c.top_right},
            {"bottom_right", &c.bottom_right}, {"bottom_left", &c.bottom_left}};
        for (std::size_t i = 0; i < 4; ++i) {
            out += i == 0 ? "" : ", ";
            out += corners[i].first;
            out += ": ";
            FieldTraits<std::optional<layout::Rel>>::debug(out, *corners[i].second);
        }
        out += " }";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<CornerRadii>::describe(); }
};

template <>
struct FieldFold<CornerRadii> {
    [[nodiscard]] static CornerRadii fold(CornerRadii inner, CornerRadii outer)
    {
        return layout::corners_fold(std::move(inner), std::move(outer));
    }
};

// --- the contents a record holds directly ---

template <typename T>
struct ChildContents {
    static void add(const T&, std::vector<const Content*>&) {}
};
template <>
struct ChildContents<Content> {
    static void add(const Content& c, std::vector<const Content*>& out) { out.push_back(&c); }
};
template <>
struct ChildContents<std::vector<Content>> {
    static void add(const std::vector<Content>& items, std::vector<const Content*>& out)
    {
        for (const Content& c : items)
            out.push_back(&c);
    }
};
template <typename T>
struct ChildContents<std::optional<T>> {
    static void add(const std::optional<T>& v, std::vector<const Content*>& out)
    {
        if (v)
            ChildContents<T>::add(*v, out);
    }
};

// --- the record ---

template <typename Fields>
struct ElementRecord final : ContentInner {
    static_assert(requires { &Fields::by_name; }, "a Fields struct opens with `[[no_unique_address]] ByName by_name{};`");
    explicit ElementRecord(Fields f) : fields(std::move(f)) {}
    ElementRecord(const ElementRecord& source) = default;  // header (count 1) and fields
    ElementRecord& operator=(const ElementRecord&) = delete;
    ~ElementRecord() { release_in_order(); }

    Fields fields;

private:
    // Fields are released in declaration order (C++ alone would go in reverse): each
    // member is moved out into a temporary that dies at once.
    void release_in_order() noexcept
    {
        foundations::for_each_stored(Fields::members, [this](const auto& m) { release_one(fields.*(m.member)); });
    }
    template <typename T>
    static void release_one(T& field) noexcept
    {
        if constexpr (!std::is_trivially_destructible_v<T> && std::is_nothrow_move_constructible_v<T>)
            T gone(std::move(field));
    }
};

template <typename E>
using FieldsOf = typename E::Fields;

// The declarations the field table, the constructor and the set rule of E are generated
// from: those of its Fields, or the element's own `members` where two elements share one
// record but differ in the docs or the reading of their fields (a square is a rectangle
// whose width and height may come from its size). Its stored declarations are those of
// the Fields, in their order.
template <typename E>
struct ElementMembers {
    static constexpr const auto& value = FieldsOf<E>::members;
};
template <typename E>
    requires requires { E::members; }
struct ElementMembers<E> {
    static constexpr const auto& value = E::members;
};
template <typename E>
inline constexpr const auto& element_members = ElementMembers<E>::value;

// A new record holding `fields`: no location, no label, empty lifecycle, hash 0,
// count 1; a detached handle.
template <typename E>
[[nodiscard]] Content content_new(FieldsOf<E> fields)
{
    auto record = std::make_unique<ElementRecord<FieldsOf<E>>>(std::move(fields));
    return Content::adopt(*record.release(), E::table);
}

// The stored fields of a content of element E.
template <typename E>
[[nodiscard]] const FieldsOf<E>& content_fields(const Content& content) noexcept
{
    assert(content.is(E::table) && "content of another element");
    return static_cast<const ElementRecord<FieldsOf<E>>&>(content.record()).fields;
}

// The stored fields for writing: the record is made unique and its cached hash cleared.
template <typename E>
[[nodiscard]] FieldsOf<E>& content_fields_mut(Content& content)
{
    assert(content.is(E::table) && "content of another element");
    ContentInner& record = content_make_unique(content);
    record.hash.clear();
    return static_cast<ElementRecord<FieldsOf<E>>&>(record).fields;
}

// --- generated element entries ---

namespace element_entries {

template <typename E>
[[nodiscard]] std::optional<std::uint8_t> field_id(std::string_view name)
{
    const auto& fields = E::table.fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.size() == name.size() && fields[i].name == name)
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

template <typename E>
void drop(Content& handle)
{
    std::unique_ptr<ElementRecord<FieldsOf<E>>> owned(
        static_cast<ElementRecord<FieldsOf<E>>*>(handle.take_record()));
}

template <typename E>
[[nodiscard]] Content clone(const Content& source)
{
    const auto& record = static_cast<const ElementRecord<FieldsOf<E>>&>(source.record());
    auto copy = std::make_unique<ElementRecord<FieldsOf<E>>>(record);
    return Content::adopt(*copy.release(), E::table, source.span());
}

template <typename Fields>
void hash_members(platform::memo::SipHasher& h, const Fields& fields)
{
    foundations::for_each_stored(Fields::members, [&](const auto& m) {
        FieldTraits<std::remove_cvref_t<decltype(fields.*(m.member))>>::hash(h, fields.*(m.member));
    });
}

template <typename E>
[[nodiscard]] platform::memo::Hash128 hash(const ContentInner& record)
{
    platform::memo::SipHasher h;
    hash_members(h, static_cast<const ElementRecord<FieldsOf<E>>&>(record).fields);
    return h.finish128();
}

template <typename E>
void children(const Content& content, std::vector<const Content*>& out)
{
    const auto& fields = content_fields<E>(content);
    foundations::for_each_stored(FieldsOf<E>::members, [&](const auto& m) {
        ChildContents<std::remove_cvref_t<decltype(fields.*(m.member))>>::add(fields.*(m.member), out);
    });
}

// "Name { field: value, .. }", or just the name for a record without fields.
template <typename E>
void debug(const Content& content, std::string& out)
{
    const auto& fields = content_fields<E>(content);
    out += E::debug_name;
    if constexpr (stored_member_count<std::remove_cvref_t<decltype(FieldsOf<E>::members)>> == 0) {
        return;
    } else {
        out += " { ";
        bool first = true;
        foundations::for_each_stored(FieldsOf<E>::members, [&](const auto& m) {
            out += first ? "" : ", ";
            first = false;
            out += m.name;
            out += ": ";
            FieldTraits<std::remove_cvref_t<decltype(fields.*(m.member))>>::debug(out, fields.*(m.member));
        });
        out += " }";
    }
}

template <typename E>
[[nodiscard]] ElementStore& store()
{
    static ElementStore instance;
    return instance;
}

// For the elements without capabilities.
[[nodiscard]] inline const void* no_capability(CapabilityId) { return nullptr; }

// For the elements whose only capability is one marker.
template <typename Capability>
[[nodiscard]] const void* only_marker(CapabilityId id)
{
    static constexpr MarkerOps ops{};
    return id == Capability::id ? &ops : nullptr;
}

// For the elements whose function scope holds nothing.
[[nodiscard]] inline Scope empty_scope() { return Scope(); }

} // namespace element_entries

// A table with the generated entries; the element overrides what differs.
template <typename E>
[[nodiscard]] constexpr ElementTable element_table(std::string_view name, std::string_view title,
                                                   std::string_view docs,
                                                   std::span<const FieldTableEntry> fields)
{
    ElementTable t;
    t.name = name;
    t.title = title;
    t.identity = element_identity_of(name, title);
    t.docs = docs;
    t.fields = fields;
    t.element_field_id = &element_entries::field_id<E>;
    t.element_scope = &element_entries::empty_scope;
    t.element_capability = &element_entries::no_capability;
    t.element_drop = &element_entries::drop<E>;
    t.element_clone = &element_entries::clone<E>;
    t.element_hash = &element_entries::hash<E>;
    t.element_children = &element_entries::children<E>;
    t.element_debug = &element_entries::debug<E>;
    t.element_store = &element_entries::store<E>;
    return t;
}

// --- generated field entries ---

namespace field_entries {

template <auto Member>
struct MemberOf;
template <typename F, typename T, T F::*M>
struct MemberOf<M> {
    using Fields = F;
    using Type = T;
};

template <typename E, auto Member>
[[nodiscard]] const auto& stored(const Content& c)
{
    return content_fields<E>(c).*Member;
}

[[nodiscard]] inline std::optional<Value> no_default() { return std::nullopt; }
[[nodiscard]] inline bool always_set(const Content&) { return true; }
[[nodiscard]] inline std::optional<Value> no_style_value(const StyleChain&) { return std::nullopt; }
inline void nothing_to_store(Content&, const StyleChain&) {}

template <typename E, auto Member>
[[nodiscard]] std::optional<Value> get_required(const Content& c)
{
    using T = typename MemberOf<Member>::Type;
    return FieldTraits<T>::to_value(stored<E, Member>(c));
}

template <typename E, auto Member>
[[nodiscard]] std::optional<Value> get_required_styled(const Content& c, const StyleChain&)
{
    return get_required<E, Member>(c);
}

template <typename E, auto Member>
[[nodiscard]] bool equal(const Content& a, const Content& b)
{
    using T = typename MemberOf<Member>::Type;
    return FieldTraits<T>::equal(stored<E, Member>(a), stored<E, Member>(b));
}

template <typename E, auto Member>
[[nodiscard]] bool is_set(const Content& c)
{
    return stored<E, Member>(c).has_value();
}

template <typename E, auto Member>
[[nodiscard]] std::optional<Value> get_settable(const Content& c)
{
    using T = typename MemberOf<Member>::Type::value_type;
    const auto& slot = stored<E, Member>(c);
    if (!slot)
        return std::nullopt;
    return FieldTraits<T>::to_value(*slot);
}

// The field's default, built once behind the element's store and shared from then on.
template <typename E, typename T, FieldName Name, auto Default>
[[nodiscard]] const void* shared_default()
{
    static const T& value =
        E::table.element_store().template field_default<T>(field_id<E, Name>, std::remove_cvref_t<decltype(Default)>(Default));
    return &value;
}

template <typename E, typename T, FieldName Name, auto Default>
[[nodiscard]] std::optional<Value> default_value()
{
    return FieldTraits<T>::to_value(*static_cast<const T*>(shared_default<E, T, Name, Default>()));
}

template <typename E, FieldName Name>
[[nodiscard]] std::optional<Value> style_value(const StyleChain& styles)
{
    return style_chain_field_value(styles, E::table, field_id<E, Name>);
}

// Every value the chain gives a folding field, innermost first, folded over the default.
template <typename E, typename T, FieldName Name, auto Default>
[[nodiscard]] T folded_style(const StyleChain& styles)
{
    const T& fallback = *static_cast<const T*>(shared_default<E, T, Name, Default>());
    return style_chain_get_folded<T>(styles, E::table, field_id<E, Name>, fallback, &FieldFold<T>::fold);
}

// A folding field's value: its own value, where set, folded over what the styles give.
template <typename E, auto Member, FieldName Name, auto Default>
[[nodiscard]] auto folded_get(const Content& c, const StyleChain& styles)
{
    using T = typename MemberOf<Member>::Type::value_type;
    T outer = folded_style<E, T, Name, Default>(styles);
    const auto& own = stored<E, Member>(c);
    return own ? FieldFold<T>::fold(T(*own), std::move(outer)) : outer;
}

template <typename E, auto Member, FieldName Name, auto Default>
[[nodiscard]] std::optional<Value> get_or_style(const Content& c, const StyleChain& styles)
{
    using T = typename MemberOf<Member>::Type::value_type;
    if constexpr (FoldingType<T>) {
        return FieldTraits<T>::to_value(folded_get<E, Member, Name, Default>(c, styles));
    } else {
        if (auto own = get_settable<E, Member>(c))
            return own;
        if (auto styled = style_chain_field_value(styles, E::table, field_id<E, Name>))
            return styled;
        return default_value<E, T, Name, Default>();
    }
}

template <typename E, auto Member, FieldName Name, auto Default>
void store_resolved(Content& c, const StyleChain& styles)
{
    using T = typename MemberOf<Member>::Type::value_type;
    // A held value stays as it is, also for a folding field: the fold happens on reading.
    if (stored<E, Member>(c).has_value())
        return;
    if constexpr (FoldingType<T>) {
        T folded = folded_style<E, T, Name, Default>(styles);
        content_fields_mut<E>(c).*Member = std::move(folded);
    } else {
        // The innermost value the styles give, else the default, as get_or_style reads
        // them: taken as they are stored where they have the field's own type, without
        // the round through a script value.
        const StyleValue* found = style_chain_find_property(styles, E::table, field_id<E, Name>);
        if (found == nullptr) {
            content_fields_mut<E>(c).*Member = *static_cast<const T*>(shared_default<E, T, Name, Default>());
            return;
        }
        if (found->holds<T>()) {
            content_fields_mut<E>(c).*Member = found->get_unchecked<T>();
            return;
        }
        Value resolved = *get_or_style<E, Member, Name, Default>(c, styles);
        auto cast = Cast<T>::cast(std::move(resolved));
        // Style properties of a field are made by the field's own set entry, so they cast.
        if (!cast)
            throw utils::InternalFault("a style property does not fit its field");
        content_fields_mut<E>(c).*Member = std::move(*cast);
    }
}

[[nodiscard]] inline bool never_set(const Content&) { return false; }
[[nodiscard]] inline std::optional<Value> not_stored(const Content&) { return std::nullopt; }
[[nodiscard]] inline std::optional<Value> not_stored_styled(const Content&, const StyleChain&) { return std::nullopt; }
[[nodiscard]] inline bool always_equal(const Content&, const Content&) { return true; }

template <typename E, FieldName Name, auto Default>
[[nodiscard]] std::optional<Value> style_or_default(const Content&, const StyleChain& styles)
{
    if (auto styled = style_chain_field_value(styles, E::table, field_id<E, Name>))
        return styled;
    return Default();
}

// A style-only field of type T: the element is never looked at.
template <typename E, typename T, FieldName Name, auto Default>
[[nodiscard]] std::optional<Value> style_only_get(const Content&, const StyleChain& styles)
{
    if constexpr (FoldingType<T>) {
        return FieldTraits<T>::to_value(folded_style<E, T, Name, Default>(styles));
    } else {
        if (auto styled = style_chain_field_value(styles, E::table, field_id<E, Name>))
            return styled;
        return default_value<E, T, Name, Default>();
    }
}

} // namespace field_entries

// A field the record always holds (required, or internal with a value).
template <typename E, auto Member>
[[nodiscard]] constexpr FieldTableEntry stored_field(std::string_view name, std::string_view docs,
                                                     std::uint64_t flags)
{
    using T = typename field_entries::MemberOf<Member>::Type;
    FieldTableEntry f;
    f.name = name;
    f.docs = docs;
    f.flags = flags;
    f.field_type_info = &FieldTraits<T>::describe;
    f.field_default = &field_entries::no_default;
    f.field_is_set = &field_entries::always_set;
    f.field_get = &field_entries::get_required<E, Member>;
    f.field_get_or_style = &field_entries::get_required_styled<E, Member>;
    f.field_style_value = &field_entries::no_style_value;
    f.field_store_resolved = &field_entries::nothing_to_store;
    f.field_equal = &field_entries::equal<E, Member>;
    return f;
}

// A settable field: held when given, else read through the style chain, else `Default()`.
// Its reads find the field's id in E's table by `Name`.
template <typename E, auto Member, FieldName Name, auto Default>
[[nodiscard]] constexpr FieldTableEntry settable_field(std::string_view docs, std::uint64_t flags = 0)
{
    using T = typename field_entries::MemberOf<Member>::Type::value_type;
    FieldTableEntry f;
    f.name = Name.view();
    f.docs = docs;
    f.flags = flags | FieldFlag::Settable;
    f.field_type_info = &FieldTraits<T>::describe;
    f.field_default = &field_entries::default_value<E, T, Name, Default>;
    f.field_is_set = &field_entries::is_set<E, Member>;
    f.field_get = &field_entries::get_settable<E, Member>;
    f.field_get_or_style = &field_entries::get_or_style<E, Member, Name, Default>;
    f.field_style_value = &field_entries::style_value<E, Name>;
    f.field_store_resolved = &field_entries::store_resolved<E, Member, Name, Default>;
    f.field_equal = &field_entries::equal<E, Member>;
    f.value_type = style_type_id<T>;
    f.field_default_ref = &field_entries::shared_default<E, T, Name, Default>;
    return f;
}

// A settable field that the element's record never holds: set rules give it a value and
// every read goes through the style chain, else `Default()`. The record neither stores
// nor compares it.
template <typename E, FieldName Name, CastSpec (*TypeInfo)(), std::optional<Value> (*Default)()>
[[nodiscard]] constexpr FieldTableEntry style_field(std::string_view docs, std::uint64_t flags = 0)
{
    FieldTableEntry f;
    f.name = Name.view();
    f.docs = docs;
    f.flags = flags | FieldFlag::Settable;
    f.field_type_info = TypeInfo;
    f.field_default = Default;
    f.field_is_set = &field_entries::never_set;
    f.field_get = &field_entries::not_stored;
    f.field_get_or_style = &field_entries::style_or_default<E, Name, Default>;
    f.field_style_value = &field_entries::style_value<E, Name>;
    f.field_store_resolved = &field_entries::nothing_to_store;
    f.field_equal = &field_entries::always_equal;
    return f;
}

// A settable field of type T that the element never holds (the fields of text, page and
// document): set rules give it values, and every read goes through the style chain, folded
// where T folds, else `Default()`, built once. The record neither stores nor compares it.
template <typename E, typename T, FieldName Name, auto Default>
[[nodiscard]] constexpr FieldTableEntry style_only_field(std::string_view docs, std::uint64_t flags = 0)
{
    FieldTableEntry f;
    f.name = Name.view();
    f.docs = docs;
    f.flags = flags | FieldFlag::Settable;
    f.field_type_info = &FieldTraits<T>::describe;
    f.field_default = &field_entries::default_value<E, T, Name, Default>;
    f.field_is_set = &field_entries::never_set;
    f.field_get = &field_entries::not_stored;
    f.field_get_or_style = &field_entries::style_only_get<E, T, Name, Default>;
    f.field_style_value = &field_entries::style_value<E, Name>;
    f.field_store_resolved = &field_entries::nothing_to_store;
    f.field_equal = &field_entries::always_equal;
    f.value_type = style_type_id<T>;
    f.field_default_ref = &field_entries::shared_default<E, T, Name, Default>;
    return f;
}

// --- typed access, for the code that knows the element (realization, layout) ---
//
// These read what field_get_or_style reads, without a detour through Value: the
// record's own value, else the innermost style property, else the shared default; a
// field whose type folds folds all three. The field is named as in E::fields; its type is
// the one its entry declares, checked while compiling.

namespace field_entries {

// Field and member names agree but for "-" in the one where the other has "_".
[[nodiscard]] constexpr bool same_field_name(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '-' ? '_' : a[i];
        const char y = b[i] == '-' ? '_' : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The place of the stored member named `Name` in E's members; none past the end.
template <typename E, FieldName Name>
inline constexpr std::size_t member_index = [] {
    std::size_t found = std::numeric_limits<std::size_t>::max();
    std::size_t i = 0;
    std::apply(
        [&](const auto&... m) {
            ((std::remove_cvref_t<decltype(m)>::stored && same_field_name(m.name, Name.view()) ? (found = i, ++i)
                                                                                                : ++i),
             ...);
        },
        FieldsOf<E>::members);
    return found;
}();

template <typename E, FieldName Name>
[[nodiscard]] consteval auto member_of()
{
    constexpr std::size_t index = member_index<E, Name>;
    static_assert(index != std::numeric_limits<std::size_t>::max(), "the element stores no field of this name");
    return std::get<index>(FieldsOf<E>::members).member;
}

template <typename E, typename T, FieldName Name>
consteval void check_field_type()
{
    static_assert(E::fields[field_id<E, Name>].value_type == style_type_id<T>, "the field's values have another type");
}

template <typename E, typename T, FieldName Name>
[[nodiscard]] const T& typed_default()
{
    check_field_type<E, T, Name>();
    constexpr auto shared = E::fields[field_id<E, Name>].field_default_ref;
    // Checked when the default is first built, not while compiling: under the sanitizers
    // the compiler does not take a function's address as a constant it may compare.
    if (shared == nullptr)
        throw utils::InternalFault("the field has no default of its type");
    static const T& value = *static_cast<const T*>(shared());
    return value;
}

} // namespace field_entries

// The type of the values of E's stored settable field `Name`.
template <typename E, FieldName Name>
using field_value_t = typename field_entries::MemberOf<field_entries::member_of<E, Name>()>::Type::value_type;

// The field from the style chain alone (the only way to read a style-only field), by
// reference: the innermost property's value, else the shared default. Not for types that fold.
template <typename E, FieldName Name, typename T>
[[nodiscard]] const T& get_style_ref(const StyleChain& styles)
{
    static_assert(!FoldingType<T>, "a folded value is made anew: use get_style");
    const T* found = style_chain_find<T>(styles, E::table, field_id<E, Name>);
    return found ? *found : field_entries::typed_default<E, T, Name>();
}

// The field from the style chain alone, folded where T folds.
template <typename E, FieldName Name, typename T>
[[nodiscard]] T get_style(const StyleChain& styles)
{
    if constexpr (FoldingType<T>)
        return style_chain_get_folded<T>(styles, E::table, field_id<E, Name>,
                                         field_entries::typed_default<E, T, Name>(), &FieldFold<T>::fold);
    else
        return get_style_ref<E, Name, T>(styles);
}

// A stored settable field by reference: the record's value, else the style chain's.
template <typename E, FieldName Name>
[[nodiscard]] const field_value_t<E, Name>& get_field_ref(const Content& content, const StyleChain& styles)
{
    using T = field_value_t<E, Name>;
    const auto& own = content_fields<E>(content).*(field_entries::member_of<E, Name>());
    return own ? *own : get_style_ref<E, Name, T>(styles);
}

// A stored settable field: the record's value, else the style chain's; folded where its
// type folds (the sides the record sets win, the others come from the styles).
template <typename E, FieldName Name>
[[nodiscard]] field_value_t<E, Name> get_field(const Content& content, const StyleChain& styles)
{
    using T = field_value_t<E, Name>;
    if constexpr (FoldingType<T>) {
        T outer = get_style<E, Name, T>(styles);
        const auto& own = content_fields<E>(content).*(field_entries::member_of<E, Name>());
        return own ? FieldFold<T>::fold(T(*own), std::move(outer)) : outer;
    } else {
        return get_field_ref<E, Name>(content, styles);
    }
}

// --- declaring each field once ---
//
// A `members` tuple may hold, in place of FieldMember entries, one declaration per field in
// field order; the field table, the constructor and the set rule are then generated from it
// (element_fields.hpp), and the element writes nothing else per field:
//
//     struct Fields {
//         [[no_unique_address]] ByName by_name{};
//         Settable<std::int64_t> delta;
//         Content body;
//         static constexpr auto members = std::tuple{
//             settable<&Fields::delta, "delta", [] { return std::int64_t{300}; }>("The delta to apply."),
//             field<&Fields::body, "body">("The content.", FieldFlag::Positional | FieldFlag::Required)};
//     };
//
//   field<&Fields::m, "name">(docs, flags)              held by every record; read from the
//       arguments by its flags: positional and required: expect; positional: find (the
//       member is an optional); variadic: all; named: named (an optional); synthesized:
//       not read, filled by the element's completion.
//   settable<&Fields::m, "name", Default>(docs, flags)  a Settable<T> member; the record's
//       value, else the style chain's, else Default(); named (positional: find) in the
//       constructor and in set rules.
//   style_only<T, "name", Default>(docs, flags)         a settable field no record holds.
//   internal<&Fields::m, "name">()                      held by the record, no field at all.
//   hidden<&Fields::m, "name", Default>()               a Settable<T> member with a place in
//       the table, so that style properties can be made for it, which scripts neither name,
//       read nor give: the constructor stores Default() and every set rule gives it.
//   parameter<T, "name", Default>(docs, flags)          a documented parameter that is no
//       field: neither stored, found by name nor read by the generic readers; the element's
//       `expand_shorthands` hook reads it (see element_fields.hpp).
//   hidden<T, "#name", Default>(docs)                   (a type first) a field no record
//       holds and no argument sets: other elements write it as a style property, reads go
//       through the style chain. Its name starts with "#", which no script can spell.
//
// Each may end in a read hook, `Read`, for the arguments its Cast<T> alone cannot read (a
// bounded number, a second accepted form): a function `SourceResult<T>(Arguments&)` for a
// held field, `SourceResult<std::optional<T>>(Arguments&)` for a settable one, used by the
// constructor and the set rule alike. Declarations are in the record's member order, which
// is also the order of the field table and of argument reading.

enum class FieldRole : std::uint8_t { Stored, Settable, StyleOnly, Internal, Hidden, Parameter, StyleHidden };

// The flags of a declaration: one flag, or several joined with |.
struct FieldFlags {
    std::uint64_t bits = 0;
    constexpr FieldFlags() noexcept = default;
    constexpr FieldFlags(std::uint64_t b) noexcept : bits(b) {}                          // NOLINT: a flags word
    constexpr FieldFlags(FieldFlag f) noexcept : bits(static_cast<std::uint64_t>(f)) {}  // NOLINT: one flag
};

// The name as the record's debug text writes it: "-" becomes "_".
template <FieldName Name>
inline constexpr auto debug_field_name = [] {
    auto out = Name;
    for (char& c : out.text)
        c = c == '-' ? '_' : c;
    return out;
}();

// One declared field; `Value` is the stored type (a held field) or the values' type (a
// settable or style-only field).
template <FieldRole Role, auto Member, FieldName Name, auto Default, auto Read, typename Value>
struct FieldDeclaration {
    static constexpr bool stored =
        Role != FieldRole::StyleOnly && Role != FieldRole::Parameter && Role != FieldRole::StyleHidden;
    static constexpr FieldRole role = Role;
    static constexpr auto field_name = Name;
    static constexpr auto default_value = Default;
    static constexpr auto read = Read;
    static constexpr auto member_ptr = Member;
    static constexpr bool has_read = !std::is_null_pointer_v<decltype(Read)>;
    using value_type = Value;

    std::string_view name = debug_field_name<Name>.view();
    decltype(Member) member = Member;
    std::string_view docs;
    std::uint64_t flags = 0;
};

template <auto Member, FieldName Name, auto Read = nullptr>
[[nodiscard]] consteval auto field(std::string_view docs, FieldFlags flags = {})
{
    using T = typename field_entries::MemberOf<Member>::Type;
    return FieldDeclaration<FieldRole::Stored, Member, Name, nullptr, Read, T>{.docs = docs, .flags = flags.bits};
}

template <auto Member, FieldName Name, auto Default, auto Read = nullptr>
[[nodiscard]] consteval auto settable(std::string_view docs, FieldFlags flags = {})
{
    using T = typename field_entries::MemberOf<Member>::Type::value_type;
    return FieldDeclaration<FieldRole::Settable, Member, Name, Default, Read, T>{
        .docs = docs, .flags = flags.bits | FieldFlag::Settable};
}

template <typename T, FieldName Name, auto Default, auto Read = nullptr>
[[nodiscard]] consteval auto style_only(std::string_view docs, FieldFlags flags = {})
{
    return FieldDeclaration<FieldRole::StyleOnly, nullptr, Name, Default, Read, T>{
        .docs = docs, .flags = flags.bits | FieldFlag::Settable};
}

template <typename T, FieldName Name, auto Default>
[[nodiscard]] consteval auto hidden(std::string_view docs)
{
    static_assert(Name.view().starts_with('#'), "a hidden field's name starts with \"#\"");
    return FieldDeclaration<FieldRole::StyleHidden, nullptr, Name, Default, nullptr, T>{.docs = docs};
}

template <auto Member, FieldName Name>
[[nodiscard]] consteval auto internal()
{
    using T = typename field_entries::MemberOf<Member>::Type;
    return FieldDeclaration<FieldRole::Internal, Member, Name, nullptr, nullptr, T>{.name = Name.view()};
}

template <auto Member, FieldName Name, auto Default>
[[nodiscard]] consteval auto hidden()
{
    using T = typename field_entries::MemberOf<Member>::Type::value_type;
    return FieldDeclaration<FieldRole::Hidden, Member, Name, Default, nullptr, T>{
        .flags = static_cast<std::uint64_t>(FieldFlag::Settable)};
}

template <typename T, FieldName Name, auto Default>
[[nodiscard]] consteval auto parameter(std::string_view docs, FieldFlags flags = {})
{
    return FieldDeclaration<FieldRole::Parameter, nullptr, Name, Default, nullptr, T>{.docs = docs,
                                                                                      .flags = flags.bits};
}

namespace field_entries {

template <typename Members>
struct TableFieldCount;
template <typename... M>
struct TableFieldCount<std::tuple<M...>> {
    static constexpr std::size_t value = (std::size_t{0} + ... + (M::role != FieldRole::Internal ? 1 : 0));
};

} // namespace field_entries

// The field table of a Fields struct whose members are declarations, or of an element
// that declares its own members.
template <typename Fields>
using FieldTableOf =
    std::array<FieldTableEntry, field_entries::TableFieldCount<std::remove_cvref_t<decltype(Fields::members)>>::value>;

// Adds a property of E's field `Name` to `styles`; the value has the field's type.
template <typename E, FieldName Name, typename T>
void set_field(Styles& styles, T value)
{
    field_entries::check_field_type<E, T, Name>();
    styles.push(StyleProperty::make(E::table, field_id<E, Name>, std::move(value)));
}

} // namespace tessary::foundations
