// ai_error_message.hpp - a cloud provider's refusal in the writer's words.
#pragma once

#include <string>
#include <string_view>

namespace folvane::commands::ai {

// 401, 403, 404 and 429 have fixed texts that leave the body out; 500 and above name
// the status; any other status is "Error <status>: " and the first 120 characters of
// the body (UTF-8 text).
[[nodiscard]] std::string ai_error_message(int status, std::string_view body);

} // namespace folvane::commands::ai
