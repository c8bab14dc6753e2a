#include "folvane/commands/ai/ai_error_message.hpp"

#include "folvane/commands/ai/text_prefix.hpp"

#include <fmt/format.h>

namespace folvane::commands::ai {

std::string ai_error_message(int status, std::string_view body)
{
    switch (status) {
    case 401:
        return "Invalid API key";
    case 403:
        return "Access denied \u2014 check your API key permissions";
    case 404:
        return "Model not found";
    case 429:
        // Writers often expect a chat subscription to pay for the API; say that it does not.
        return "Rate limit or quota exceeded. Note: Consumer subscriptions (like ChatGPT Plus/Pro, Claude Pro, or "
               "Gemini Advanced) do not cover API usage. You must set up a separate developer API billing account "
               "and add funds/credits.";
    default:
        break;
    }
    if (status >= 500)
        return fmt::format("Server error ({}) \u2014 try again later", status);
    return fmt::format("Error {}: {}", status, leading_chars(body, 120));
}

} // namespace folvane::commands::ai
