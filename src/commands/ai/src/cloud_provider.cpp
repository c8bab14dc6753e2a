// cloud_provider.cpp - the requests and answers of the three hosted providers: their
// addresses, headers and bodies, and where each puts the reply text.
//
// The key goes in a header, never in the address, and a key or model name that would
// break the header or the path is refused before anything is sent.

#include "folvane/commands/ai/cloud_provider.hpp"

#include "folvane/commands/ai/cloud_exchange.hpp"
#include "folvane/commands/ai/provider_config.hpp"

#include "folvane/records/json_codec.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace folvane::commands::ai {

namespace {

constexpr ProviderInfo providers[] = {
    {"claude", "claude_model", "claude-sonnet-5"},
    {"gemini", "gemini_model", "gemini-3.5-flash"},
    {"openai", "openai_model", "gpt-5.5"},
};

// Both the chat and the test ask for this many tokens at most.
constexpr int chat_max_tokens = 1500;
constexpr int test_max_tokens = 10;

// The model's acknowledgement that follows the system text in a Gemini conversation,
// which has no place of its own for it.
constexpr std::string_view gemini_system_reply = "Understood. Critical partner mode active.";

std::string base_url(Provider provider)
{
    std::string base = provider == Provider::Claude   ? anthropic_api_url()
                       : provider == Provider::Gemini ? gemini_api_url()
                                                      : openai_api_url();
    while (base.ends_with('/'))
        base.pop_back();
    return base;
}

// CR, LF or NUL in a header value would end the header early and let the rest pass
// as headers of its own.
bool fits_in_header(std::string_view value)
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Json message_json(std::string_view role, std::string_view content)
{
    return Json{{"role", role}, {"content", content}};
}

Json gemini_turn(std::string_view role, std::string_view text)
{
    return Json{{"role", role}, {"parts", Json::array({Json{{"text", text}}})}};
}

} // namespace

const ProviderInfo& provider_info(Provider provider) { return providers[static_cast<int>(provider)]; }

std::optional<Provider> provider_named(std::string_view id)
{
    for (int i = 0; i < 3; ++i)
        if (providers[i].id == id)
            return static_cast<Provider>(i);
    return std::nullopt;
}

bool is_safe_model_name(std::string_view model)
{
    return std::ranges::all_of(model, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
            || c == '_';
    });
}

std::expected<platform::http::Request, std::string>
provider_request(Provider provider, std::string_view api_key, std::string_view model, const Json& body)
{
    if (!fits_in_header(api_key))
        return std::unexpected(std::string(malformed_key_text));
    platform::http::Request request;
    request.method = "POST";
    request.headers.emplace_back("Content-Type", "application/json");
    // A redirect could carry the key's header to another host; providers do not redirect.
    request.follow_redirects = false;
    switch (provider) {
    case Provider::Claude:
        request.url = base_url(provider) + "/v1/messages";
        request.headers.emplace_back("x-api-key", api_key);
        request.headers.emplace_back("anthropic-version", "2023-06-01");
        break;
    case Provider::Gemini:
        if (!is_safe_model_name(model))
            return std::unexpected(std::string(invalid_model_text));
        request.url = base_url(provider) + "/v1beta/models/" + std::string(model) + ":generateContent";
        request.headers.emplace_back("x-goog-api-key", api_key);
        break;
    case Provider::OpenAi:
        request.url = base_url(provider) + "/v1/chat/completions";
        request.headers.emplace_back("Authorization", "Bearer " + std::string(api_key));
        break;
    }
    request.body = records::dump_compact(body);
    return request;
}

Json chat_body(Provider provider, std::string_view model, std::string_view system,
               std::span<const records::ChatMsg> messages)
{
    switch (provider) {
    case Provider::Claude:
        return Json{{"model", model},
                    {"max_tokens", chat_max_tokens},
                    {"system", system},
                    {"messages", records::chat_msg_to_json(messages)}};
    case Provider::Gemini: {
        Json contents = Json::array();
        contents.push_back(gemini_turn("user", "[SYSTEM]\n" + std::string(system)));
        contents.push_back(gemini_turn("model", gemini_system_reply));
        for (const auto& message : messages)
            contents.push_back(gemini_turn(message.role == "user" ? "user" : "model", message.content));
        return Json{{"contents", std::move(contents)}};
    }
    case Provider::OpenAi: {
        Json list = Json::array();
        list.push_back(message_json("system", system));
        for (auto& message : records::chat_msg_to_json(messages))
            list.push_back(std::move(message));
        return Json{{"model", model}, {"max_tokens", chat_max_tokens}, {"messages", std::move(list)}};
    }
    }
    return Json();
}

Json test_body(Provider provider, std::string_view model, std::string_view message)
{
    if (provider == Provider::Gemini)
        return Json{{"contents", Json::array({gemini_turn("user", message)})},
                    {"generationConfig", Json{{"maxOutputTokens", test_max_tokens}}}};
    return Json{{"model", model},
                {"max_tokens", test_max_tokens},
                {"messages", Json::array({message_json("user", message)})}};
}

std::optional<std::string> chat_answer(Provider provider, const Json& reply)
{
    switch (provider) {
    case Provider::Claude:
        return string_at(reply, {{"content"}, first, {"text"}});
    case Provider::Gemini:
        return string_at(reply, {{"candidates"}, first, {"content"}, {"parts"}, first, {"text"}});
    case Provider::OpenAi:
        return string_at(reply, {{"choices"}, first, {"message"}, {"content"}});
    }
    return std::nullopt;
}

} // namespace folvane::commands::ai
