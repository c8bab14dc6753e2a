// json_codec.hpp - JSON reading and writing of any record with a field table.
//
// Writing: one object, every field in table order, an absent optional as null, booleans
// as true/false, integers as plain decimals; write_json gives the compact text.
//
// Reading a record from a JSON value:
//   - from an object: the members are taken in the order they were written; keys are
//     matched exactly (case-sensitive) and unknown keys are skipped with their value; a
//     member of the wrong kind is refused with a text naming the field; after the last
//     member the fields are checked in table order, and the first missing one that is
//     neither optional nor keep_default is refused;
//   - from an array: element i is field i; fewer elements are refused unless every field
//     left off keeps its default ("invalid length 5, expected struct X with 6 elements"),
//     more are refused ("expected fewer elements in array");
//   - any other value: "invalid type: expected struct X, found ...".
// A key given twice can only be seen in the text, so parse_json_strict (and
// parse_record, which uses it) refuses duplicate keys at any depth; a JSON value that
// was parsed elsewhere has already lost them. parse_record also refuses a second value
// after the first, while trailing whitespace is fine.
//
// Field types: std::string, bool, std::int32_t, std::int64_t, std::uint32_t,
// std::uint64_t, double, Json (any value, kept as is; null means absent when optional),
// std::optional<T>, std::vector<T>, and other records.
//
// This header pulls in the full JSON library: include it from .cpp files only.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace folvane::records {

using Json = nlohmann::ordered_json;

namespace codec_detail {

template <class T>
struct IsOptional : std::false_type { };
template <class T>
struct IsOptional<std::optional<T>> : std::true_type { };
template <class T>
struct IsVector : std::false_type { };
template <class T>
struct IsVector<std::vector<T>> : std::true_type { };

std::string kind_of(const Json& j);
std::string wrong_kind(std::string_view key, std::string_view expected, const Json& found);
std::string out_of_range(std::string_view key, std::string_view expected, const Json& found);
std::string wrong_record_kind(std::string_view record, const Json& found);
std::string too_short(std::size_t length, std::string_view record, std::size_t fields);
std::string too_long(std::size_t length);

// How a mismatch names what the field wanted.
template <class T>
constexpr std::string_view expected_integer()
{
    if constexpr (std::is_same_v<T, std::int32_t>)
        return "a signed 32-bit integer";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "a signed 64-bit integer";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "an unsigned 32-bit integer";
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return "an unsigned 64-bit integer";
    else
        static_assert(sizeof(T) == 0, "no JSON reading for this integer type");
}

} // namespace codec_detail

// --- writing ---

template <Record R>
Json to_json(const R& record);

template <class T>
Json value_to_json(const T& value)
{
    using namespace codec_detail;
    if constexpr (IsOptional<T>::value) {
        return value ? value_to_json(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& element : value)
            array.push_back(value_to_json(element));
        return array;
    } else if constexpr (Record<T>) {
        return to_json(value);
    } else {
        return Json(value);
    }
}

template <Record R>
Json to_json(const R& record)
{
    Json object = Json::object();
    for_each_field<R>([&](const auto& f) {
        object[std::string(f.key)] = value_to_json(record.*(f.member));
        return true;
    });
    return object;
}

// Compact text: no space or line break between tokens; non-ASCII characters unescaped.
// Text that is not valid UTF-8 cannot come from a row reader; should it reach here, its
// bad bytes are replaced rather than failing the write.
[[nodiscard]] std::string dump_compact(const Json& value);

// Records (and lists of them) are written by the text writer of json_text.hpp, which
// gives the same text without building a tree.
template <class T>
[[nodiscard]] std::string write_json(const T& value);

// --- reading ---

template <Record R>
[[nodiscard]] std::expected<R, std::string> from_json(const Json& j);

template <class T>
[[nodiscard]] std::expected<T, std::string> value_from_json(const Json& j, std::string_view key)
{
    using namespace codec_detail;
    if constexpr (IsOptional<T>::value) {
        if (j.is_null())
            return T();
        auto inner = value_from_json<typename T::value_type>(j, key);
        if (!inner)
            return std::unexpected(inner.error());
        return T(std::move(*inner));
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array())
            return std::unexpected(wrong_kind(key, "a sequence", j));
        T out;
        out.reserve(j.size());
        for (const auto& element : j) {
            auto item = value_from_json<typename T::value_type>(element, key);
            if (!item)
                return std::unexpected(item.error());
            out.push_back(std::move(*item));
        }
        return out;
    } else if constexpr (Record<T>) {
        auto inner = from_json<T>(j);
        if (!inner)
            return std::unexpected("field \"" + std::string(key) + "\": " + inner.error());
        return inner;
    } else if constexpr (std::is_same_v<T, Json>) {
        return j;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string())
            return std::unexpected(wrong_kind(key, "a string", j));
        return j.template get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean())
            return std::unexpected(wrong_kind(key, "a boolean", j));
        return j.template get<bool>();
    } else if constexpr (std::is_same_v<T, double>) {
        if (!j.is_number())
            return std::unexpected(wrong_kind(key, "a number", j));
        return j.template get<double>();
    } else if constexpr (std::is_integral_v<T>) {
        constexpr std::string_view expected = expected_integer<T>();
        // A number written with a fraction or an exponent, or beyond 64 bits, is parsed
        // as a float and is refused as a kind, never rounded.
        if (!j.is_number_integer())
            return std::unexpected(wrong_kind(key, expected, j));
        if (j.is_number_unsigned()) {
            const auto u = j.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return std::unexpected(out_of_range(key, expected, j));
            return static_cast<T>(u);
        }
        const auto s = j.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (s < 0 || static_cast<std::uint64_t>(s) > std::numeric_limits<T>::max())
                return std::unexpected(out_of_range(key, expected, j));
        } else {
            if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max())
                return std::unexpected(out_of_range(key, expected, j));
        }
        return static_cast<T>(s);
    } else {
        static_assert(sizeof(T) == 0, "no JSON reading for this field type");
    }
}

namespace codec_detail {

// Reads one field's value into the record; the error, if any, names the field.
template <class R, class F>
std::string read_field(R& record, const F& f, const Json& value)
{
    using T = typename std::remove_cvref_t<F>::Type;
    auto read = value_from_json<T>(value, f.key);
    if (!read)
        return std::move(read.error());
    record.*(f.member) = std::move(*read);
    return {};
}

template <class F>
constexpr bool may_be_left_out(const F& f)
{
    using T = typename std::remove_cvref_t<F>::Type;
    return f.keeps_default || IsOptional<T>::value;
}

} // namespace codec_detail

template <Record R>
[[nodiscard]] std::expected<R, std::string> from_json(const Json& j)
{
    using namespace codec_detail;
    using Fields = RecordFields<R>;
    constexpr std::size_t count = field_count<R>;
    R record{};
    std::string error;
    if (j.is_object()) {
        std::array<bool, count> seen{};
        for (auto member = j.begin(); member != j.end() && error.empty(); ++member) {
            std::size_t index = 0;
            for_each_field<R>([&](const auto& f) {
                if (f.key != member.key()) {
                    ++index;
                    return true;
                }
                seen[index] = true;
                error = read_field(record, f, member.value());
                return false;
            });
        }
        std::size_t index = 0;
        if (error.empty())
            for_each_field<R>([&](const auto& f) {
                if (!seen[index++] && !may_be_left_out(f)) {
                    error = "missing field \"" + std::string(f.key) + "\"";
                    return false;
                }
                return true;
            });
    } else if (j.is_array()) {
        std::size_t index = 0;
        for_each_field<R>([&](const auto& f) {
            if (index < j.size()) {
                error = read_field(record, f, j[index++]);
                return error.empty();
            }
            if (!f.keeps_default) {
                error = too_short(j.size(), Fields::name, count);
                return false;
            }
            return true;
        });
        if (error.empty() && j.size() > count)
            error = too_long(j.size());
    } else {
        error = wrong_record_kind(Fields::name, j);
    }
    if (!error.empty())
        return std::unexpected(std::move(error));
    return record;
}

// Nesting of objects and arrays beyond this depth is refused when parsing.
inline constexpr std::size_t json_nesting_limit = 128;

// Parses JSON text, refusing a key that an object gives twice and nesting deeper than
// `max_depth`. The error names the duplicate key, or is the parser's message.
[[nodiscard]] std::expected<Json, std::string> parse_json_strict(std::string_view text,
                                                                 std::size_t max_depth = json_nesting_limit);

template <Record R>
[[nodiscard]] std::expected<R, std::string> parse_record(std::string_view text)
{
    auto j = parse_json_strict(text);
    if (!j)
        return std::unexpected(j.error());
    return from_json<R>(*j);
}

} // namespace folvane::records

#include "folvane/records/json_text.hpp"

namespace folvane::records {

template <class T>
std::string write_json(const T& value)
{
    if constexpr (Record<T> || codec_detail::IsVector<T>::value) {
        std::string out;
        text_detail::append_value(out, value);
        return out;
    } else {
        return dump_compact(value_to_json(value));
    }
}

} // namespace folvane::records
