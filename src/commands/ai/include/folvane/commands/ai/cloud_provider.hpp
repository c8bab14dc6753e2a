// cloud_provider.hpp - the three hosted AI providers: their requests and answers.
//
// Each provider is reached at its configured base address (provider_config.hpp) with
// the writer's key in a request header, never in the address: addresses end up in
// error texts and server logs, headers do not. The key is not checked or changed,
// except that a key that would break the header block is never sent.
#pragma once

#include "folvane/commands/ai/reply_json.hpp"
#include "folvane/records/chat_msg.hpp"
#include "platform/http/client.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::ai {

enum class Provider { Claude, Gemini, OpenAi };

struct ProviderInfo {
    std::string_view id;            // as the connection test names it: "claude", "gemini", "openai"
    std::string_view model_setting; // settings key of the writer's model
    std::string_view default_model; // used while that setting is empty
};

[[nodiscard]] const ProviderInfo& provider_info(Provider provider);
// Exact, case-sensitive match of the three ids.
[[nodiscard]] std::optional<Provider> provider_named(std::string_view id);

// A model name becomes part of the Gemini address: letters, digits, '.', '-' and '_'
// only, so that it can neither leave its path segment nor add a query.
[[nodiscard]] bool is_safe_model_name(std::string_view model);

// The POST of one call with `body`, or the text that stops the call before anything
// is sent.
[[nodiscard]] std::expected<platform::http::Request, std::string>
provider_request(Provider provider, std::string_view api_key, std::string_view model, const Json& body);

// The body of a chat: the system text and the turns in the provider's shape.
[[nodiscard]] Json chat_body(Provider provider, std::string_view model, std::string_view system,
                             std::span<const records::ChatMsg> messages);
// The body of a connection test: one user turn, at most 10 tokens of answer.
[[nodiscard]] Json test_body(Provider provider, std::string_view model, std::string_view message);

// The answer text of a chat reply, where the provider puts it.
[[nodiscard]] std::optional<std::string> chat_answer(Provider provider, const Json& reply);

} // namespace folvane::commands::ai
