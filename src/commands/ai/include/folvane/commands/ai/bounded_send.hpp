// bounded_send.hpp - one HTTP exchange inside the bounds of its kind of request.
#pragma once

#include "folvane/commands/ai/provider_config.hpp"
#include "platform/http/client.hpp"

#include <expected>
#include <string>

namespace folvane::commands::ai {

// Sends `request` with the connection, total-time and answer-size bounds applied.
[[nodiscard]] std::expected<platform::http::Response, platform::http::Error>
bounded_send(platform::http::Request request, const RequestBounds& bounds);

// The client's description of a failure, with a time-out told in plain words:
// "the request timed out: no answer within 120 seconds".
[[nodiscard]] std::string describe_failure(const platform::http::Error& error, const RequestBounds& bounds);

} // namespace folvane::commands::ai
