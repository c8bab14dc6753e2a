// args.hpp - reading one command argument from JSON into a C++ type.
//
// `ArgType<T>::read` accepts exactly the JSON the command interface allows for T and
// otherwise describes the mismatch: "invalid type: null, expected a string",
// "invalid value: integer `-1`, expected u64". Record types take part by specialising
// ArgType with their own JSON reader.
#pragma once

#include "platform/shell/json.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace folvane::lib {

using Json = platform::shell::Json;

// How a JSON value is named in a mismatch: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"x\"", "sequence", "map".
[[nodiscard]] std::string describe_json(const Json& value);
[[nodiscard]] std::string invalid_type(const Json& value, std::string_view expected);
[[nodiscard]] std::string invalid_value(const Json& value, std::string_view expected);

template <class T>
struct ArgType;

template <>
struct ArgType<std::string> {
    [[nodiscard]] static std::expected<std::string, std::string> read(const Json& v)
    {
        if (!v.is_string())
            return std::unexpected(invalid_type(v, "a string"));
        return v.get<std::string>();
    }
};

template <>
struct ArgType<bool> {
    [[nodiscard]] static std::expected<bool, std::string> read(const Json& v)
    {
        if (!v.is_boolean())
            return std::unexpected(invalid_type(v, "a boolean"));
        return v.get<bool>();
    }
};

// Integers of every width share one reader; `name` is how the mismatch names the type.
template <class I>
[[nodiscard]] std::expected<I, std::string> read_integer(const Json& v, std::string_view name)
{
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            return std::unexpected(invalid_value(v, name));
        return static_cast<I>(u);
    }
    if (v.is_number_integer()) {
        auto s = v.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<I>) {
            if (s < 0)
                return std::unexpected(invalid_value(v, name));
        } else {
            if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max())
                return std::unexpected(invalid_value(v, name));
        }
        return static_cast<I>(s);
    }
    return std::unexpected(invalid_type(v, name));
}

template <>
struct ArgType<std::int64_t> {
    [[nodiscard]] static std::expected<std::int64_t, std::string> read(const Json& v) { return read_integer<std::int64_t>(v, "i64"); }
};
template <>
struct ArgType<std::int32_t> {
    [[nodiscard]] static std::expected<std::int32_t, std::string> read(const Json& v) { return read_integer<std::int32_t>(v, "i32"); }
};
template <>
struct ArgType<std::uint64_t> {
    [[nodiscard]] static std::expected<std::uint64_t, std::string> read(const Json& v)
    {
        return read_integer<std::uint64_t>(v, "u64");
    }
};

// Any JSON value, as it came.
template <>
struct ArgType<Json> {
    [[nodiscard]] static std::expected<Json, std::string> read(const Json& v) { return v; }
};

// A value that may be left out: null is none.
template <class T>
struct ArgType<std::optional<T>> {
    [[nodiscard]] static std::expected<std::optional<T>, std::string> read(const Json& v)
    {
        if (v.is_null())
            return std::optional<T>();
        auto one = ArgType<T>::read(v);
        if (!one)
            return std::unexpected(one.error());
        return std::optional<T>(std::move(*one));
    }
};

template <class T>
struct ArgType<std::vector<T>> {
    [[nodiscard]] static std::expected<std::vector<T>, std::string> read(const Json& v)
    {
        if (!v.is_array())
            return std::unexpected(invalid_type(v, "a sequence"));
        std::vector<T> out;
        out.reserve(v.size());
        for (const auto& item : v) {
            auto one = ArgType<T>::read(item);
            if (!one)
                return std::unexpected(one.error());
            out.push_back(std::move(*one));
        }
        return out;
    }
};

// An object whose values are all strings (the menu's label map, for one).
template <>
struct ArgType<std::map<std::string, std::string>> {
    [[nodiscard]] static std::expected<std::map<std::string, std::string>, std::string> read(const Json& v)
    {
        if (!v.is_object())
            return std::unexpected(invalid_type(v, "a map"));
        std::map<std::string, std::string> out;
        for (const auto& [key, value] : v.items()) {
            if (!value.is_string())
                return std::unexpected(invalid_type(value, "a string"));
            out.emplace(key, value.get<std::string>());
        }
        return out;
    }
};

} // namespace folvane::lib
