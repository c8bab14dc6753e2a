// ai_error_message.hpp - a cloud provider's refusal in the writer's words.
#pragma once

#include "platform/http/client.hpp"

#include <string>
#include <string_view>

namespace folvane::commands::ai {

// 401, 403, 404 and 429 have fixed texts that leave the body out; 500 and above name
// the status; a redirect says that it is not followed; any other status is
// "Error <status>: " and the first 120 characters of the body (UTF-8 text), or the
// status's reason phrase when the body is blank.
[[nodiscard]] std::string ai_error_message(int status, std::string_view body);

// The refusal of an answer in the writer's words, with when to try again when the
// provider said so (Retry-After).
[[nodiscard]] std::string provider_refusal(const platform::http::Response& response);

// "Error <status>: " and the start of the body, or the reason phrase for a blank body:
// the last line of both the hosted providers' and Ollama's refusals.
[[nodiscard]] std::string status_and_body(int status, std::string_view body);

} // namespace folvane::commands::ai
