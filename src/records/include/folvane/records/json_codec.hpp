// json_codec.hpp - JSON reading and writing of any record with a field table.
//
// Writing: one object, every field in table order, an absent optional as null, booleans
// as true/false, integers as plain decimals; write_json gives the compact text.
//
// Reading a record from a JSON value:
//   - from an object: keys are matched exactly (case-sensitive); unknown keys are
//     skipped; a missing key is refused unless its field is optional (then absent);
//   - from an array: element i is field i; the length must equal the field count;
//   - a value of the wrong kind is refused with a text naming the field.
// A key given twice can only be seen in the text, so parse_json_strict (and
// parse_record, which uses it) refuses duplicate keys at any depth; a JSON value that
// was parsed elsewhere has already lost them.
//
// Field types: std::string, bool, std::int32_t, std::int64_t, std::uint64_t, double,
// Json (any value, kept as is), std::optional<T>, std::vector<T>, and other records.
//
// This header pulls in the full JSON library: include it from .cpp files only.
#pragma once

#include "folvane/records/record_fields.hpp"

#include <nlohmann/json.hpp>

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
std::string out_of_range(std::string_view key, const Json& found);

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

template <class T>
[[nodiscard]] std::string write_json(const T& value)
{
    return dump_compact(value_to_json(value));
}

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
            return std::unexpected(wrong_kind(key, "an array", j));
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
        if (!j.is_number_integer())
            return std::unexpected(wrong_kind(key, "an integer", j));
        if (j.is_number_unsigned()) {
            const auto u = j.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return std::unexpected(out_of_range(key, j));
            return static_cast<T>(u);
        }
        const auto s = j.template get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (s < 0 || static_cast<std::uint64_t>(s) > std::numeric_limits<T>::max())
                return std::unexpected(out_of_range(key, j));
        } else {
            if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max())
                return std::unexpected(out_of_range(key, j));
        }
        return static_cast<T>(s);
    } else {
        static_assert(sizeof(T) == 0, "no JSON reading for this field type");
    }
}

template <Record R>
std::expected<R, std::string> from_json(const Json& j)
{
    using Fields = RecordFields<R>;
    R record{};
    std::string error;
    if (j.is_object()) {
        for_each_field<R>([&](const auto& f) {
            using T = typename std::remove_cvref_t<decltype(f)>::Type;
            const auto found = j.find(f.key);
            if (found == j.end()) {
                if constexpr (codec_detail::IsOptional<T>::value)
                    return true; // an absent optional stays absent
                error = "missing field \"" + std::string(f.key) + "\"";
                return false;
            }
            auto value = value_from_json<T>(*found, f.key);
            if (!value) {
                error = std::move(value.error());
                return false;
            }
            record.*(f.member) = std::move(*value);
            return true;
        });
    } else if (j.is_array()) {
        if (j.size() != field_count<R>)
            return std::unexpected("invalid length " + std::to_string(j.size()) + " for " + std::string(Fields::name)
                                   + ", expected an array of " + std::to_string(field_count<R>) + " elements");
        std::size_t index = 0;
        for_each_field<R>([&](const auto& f) {
            using T = typename std::remove_cvref_t<decltype(f)>::Type;
            auto value = value_from_json<T>(j[index++], f.key);
            if (!value) {
                error = std::move(value.error());
                return false;
            }
            record.*(f.member) = std::move(*value);
            return true;
        });
    } else {
        return std::unexpected("expected " + std::string(Fields::name) + " as an object or an array, found "
                               + codec_detail::kind_of(j));
    }
    if (!error.empty())
        return std::unexpected(std::move(error));
    return record;
}

// Parses JSON text, refusing a key that an object gives twice and nesting deeper than
// `max_depth`. The error names the duplicate key, or is the parser's message.
[[nodiscard]] std::expected<Json, std::string> parse_json_strict(std::string_view text,
                                                                 std::size_t max_depth = 512);

template <Record R>
[[nodiscard]] std::expected<R, std::string> parse_record(std::string_view text)
{
    auto j = parse_json_strict(text);
    if (!j)
        return std::unexpected(j.error());
    return from_json<R>(*j);
}

} // namespace folvane::records
