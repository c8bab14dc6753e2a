// record_fields.hpp - the field table that describes a record to its codecs.
//
// A record opts in by specialising RecordFields with its name and a tuple of fields,
// each a key and a pointer to the member that holds it, in the record's field order:
//
//   template <> struct RecordFields<Book> {
//       static constexpr std::string_view name = "Book";
//       static constexpr auto fields = std::make_tuple(field("id", &Book::id), ...);
//   };
//
// The JSON codec (json_codec.hpp) and the row codec (row_codec.hpp) both read this one
// table, so the JSON keys, the column names and the field order cannot drift apart.
//
// A field made with `keep_default` may be left out of a JSON object, or off the end of
// the array form; the member then keeps the value its record initialises it with
// (`bool recto_chapter_start = true;`). Other fields are required, except that an
// optional one left out of an object is absent.
// This header stays light: it names no JSON or SQL type.
#pragma once

#include <string_view>
#include <tuple>

namespace folvane::records {

template <class R, class T>
struct Field {
    using Record = R;
    using Type = T;
    std::string_view key;
    T R::*member;
    bool keeps_default = false;
};

struct KeepDefault { };
inline constexpr KeepDefault keep_default{};

template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member)
{
    return {key, member, false};
}

template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member, KeepDefault)
{
    return {key, member, true};
}

template <class R>
struct RecordFields; // specialised once per record

template <class R>
concept Record = requires {
    RecordFields<R>::name;
    RecordFields<R>::fields;
};

// Calls fn(field) for every field of R, in table order; stops early when fn returns false.
template <Record R, class Fn>
constexpr bool for_each_field(Fn&& fn)
{
    return std::apply([&](const auto&... f) { return (fn(f) && ...); }, RecordFields<R>::fields);
}

template <Record R>
constexpr std::size_t field_count = std::tuple_size_v<std::remove_cvref_t<decltype(RecordFields<R>::fields)>>;

} // namespace folvane::records
