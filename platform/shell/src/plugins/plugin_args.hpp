// plugin_args.hpp - reading a plugin command's arguments, with the texts of its failures.
#pragma once

#include "platform/shell/json.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform::shell::plugin_args {

// For example: "open: the argument title must be a text".
inline std::string wrong_type(std::string_view command, std::string_view name, std::string_view what)
{
    return fmt::format("{}: the argument {} must be {}", command, name, what);
}

// Absent and null both count as not given.
inline const Json* given(const Json& args, std::string_view name)
{
    // The result points into args, so it must not outlive args or be used after args changes.
    auto it = args.find(name);
    return it == args.end() || it->is_null() ? nullptr : &*it;
}

// Has three outcomes: an error for a wrong type, an empty optional for an argument not given, and
// otherwise the text.
[[nodiscard]] inline std::expected<std::optional<std::string>, std::string>
optional_text(const Json& args, std::string_view command, std::string_view name)
{
    const Json* value = given(args, name);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        return std::unexpected(wrong_type(command, name, "a text"));
    return value->get<std::string>();
}

[[nodiscard]] inline std::expected<std::string, std::string>
required_text(const Json& args, std::string_view command, std::string_view name)
{
    auto text = optional_text(args, command, name);
    if (!text)
        return std::unexpected(text.error());
    // Tests whether the argument was given, not whether it has characters: an empty text passes,
    // so callers that need more must check for themselves.
    if (!*text)
        return std::unexpected(fmt::format("{}: the argument {} is missing", command, name));
    return **text;
}

// The fallback stands in only for an absent or null argument. The number 1 or the text "true" is
// an error and is not converted.
[[nodiscard]] inline std::expected<bool, std::string>
optional_bool(const Json& args, std::string_view command, std::string_view name, bool fallback)
{
    const Json* value = given(args, name);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        return std::unexpected(wrong_type(command, name, "true or false"));
    return value->get<bool>();
}

} // namespace platform::shell::plugin_args
