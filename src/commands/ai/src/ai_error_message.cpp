// ai_error_message.cpp - a provider's unsuccessful answer in the writer's words.
//
// Fixed texts for 401, 403, 404 and 429, the status for 500 and above, a plain "not
// followed" for a redirect, and otherwise the status with the start of the body; the
// provider's Retry-After, when it sends one, adds when to try again.

#include "folvane/commands/ai/ai_error_message.hpp"

#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/commands/ai/text_prefix.hpp"

#include <fmt/format.h>

namespace folvane::commands::ai {

namespace {

constexpr std::string_view rate_limit_text
    = "Rate limit or quota exceeded. Note: Consumer subscriptions (like ChatGPT Plus/Pro, Claude Pro, or Gemini "
      "Advanced) do not cover API usage. You must set up a separate developer API billing account and add "
      "funds/credits.";

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

} // namespace

std::string status_and_body(int status, std::string_view body)
{
    const std::string_view start = leading_chars(body, 120);
    if (!blank(start))
        return fmt::format("{}: {}", status, start);
    // An empty answer still has a status with a name; a code without one says so.
    std::string phrase = platform::http::status_text(status);
    if (phrase.ends_with("<unknown status code>"))
        return fmt::format("{}: the answer gives no reason", status);
    return fmt::format("{}: {}", status, std::string_view(phrase).substr(phrase.find(' ') + 1));
}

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
        return std::string(rate_limit_text);
    default:
        break;
    }
    if (status >= 500)
        return fmt::format("Server error ({}) \u2014 try again later", status);
    // Redirects are not followed: the key in the request's headers goes to the provider's
    // own address and nowhere else.
    if (status >= 300 && status <= 399)
        return fmt::format("The provider answered with a redirect ({}), which is not followed, so that the key "
                           "goes nowhere else",
                           platform::http::status_text(status));
    return "Error " + status_and_body(status, body);
}

std::string provider_refusal(const platform::http::Response& response)
{
    std::string text = ai_error_message(response.status, platform::http::body_text(response));
    const auto retry = retry_after_text(response);
    if (!retry)
        return text;
    if (response.status >= 500)
        return fmt::format("Server error ({}) \u2014 try again {}", response.status, *retry);
    return text + " Try again " + *retry + ".";
}

} // namespace folvane::commands::ai
