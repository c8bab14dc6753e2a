// reply_json.hpp - reading a provider's JSON answer.
//
// Providers answer in nested objects; the text sits at a fixed path such as
// choices[0].message.content. A path is a list of steps: a member name steps into an
// object, `first` into the first element of an array.
#pragma once

#include "platform/shell/json.hpp"

#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::ai {

using Json = platform::shell::Json;

struct PathStep {
    std::string_view member; // empty: the first element of an array
};
inline constexpr PathStep first{};

// The body parsed as JSON, or "error decoding response body".
[[nodiscard]] std::expected<Json, std::string> parse_reply(std::string_view body);

// The string at `path`; nothing when a step is missing, an array is empty, a value is
// of another kind, or the last value is not a string.
[[nodiscard]] std::optional<std::string> string_at(const Json& root, std::initializer_list<PathStep> path);

} // namespace folvane::commands::ai
