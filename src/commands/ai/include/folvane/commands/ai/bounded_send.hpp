// bounded_send.hpp - one HTTP exchange inside the bounds of its kind of request, and the
// plain words for what can go wrong with it.
#pragma once

#include "folvane/commands/ai/provider_config.hpp"
#include "platform/http/client.hpp"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::commands::ai {

// A request that a closing program ended.
inline constexpr std::string_view cancelled_text = "Request cancelled \u2014 the program is closing";

// Sends `request` with the connection, total-time and answer-size bounds applied.
[[nodiscard]] std::expected<platform::http::Response, platform::http::Error>
bounded_send(platform::http::Request request, const RequestBounds& bounds);

// The client's description of a failure, with a time-out told in plain words:
// "the request timed out: no answer within 120 seconds".
[[nodiscard]] std::string describe_failure(const platform::http::Error& error, const RequestBounds& bounds);

// "8 MB", "4 KB", "1000 bytes".
[[nodiscard]] std::string size_text(std::size_t bytes);

// When the answer's Retry-After asks the caller to come back: "in 30 seconds",
// "in 2 minutes", "after 14:05 UTC"; nothing without the header or with one that is no
// number of seconds or date. `now` is the time the answer is read at.
[[nodiscard]] std::optional<std::string>
retry_after_text(const platform::http::Response& response,
                 std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace folvane::commands::ai
