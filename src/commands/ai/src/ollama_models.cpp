#include "folvane/commands/ai/ollama_models.hpp"

#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/commands/ai/ollama_address.hpp"
#include "folvane/commands/ai/reply_json.hpp"
#include "folvane/records/ollama_model.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace folvane::commands::ai {

lib::CommandResult list_ollama_models(std::string_view base_url, const RequestBounds& bounds)
{
    // The message repeats the address as typed, trailing slash and all.
    auto unreachable = [&](std::string_view cause) {
        return std::unexpected(fmt::format("Cannot reach Ollama at {}. Is Ollama running? \u2014 {}", base_url, cause));
    };
    auto url = ollama_endpoint(base_url, "/api/tags");
    if (!url)
        return unreachable(url.error());
    auto response = bounded_send({.url = std::move(*url)}, bounds);
    if (!response) {
        if (response.error().kind == platform::http::Error::Kind::TooLarge)
            return std::unexpected(std::move(response.error().message));
        return unreachable(describe_failure(response.error(), bounds));
    }
    if (!response->success())
        return std::unexpected(fmt::format("Ollama returned error: {}", platform::http::status_text(response->status)));
    auto reply = parse_reply(response->body);
    if (!reply)
        return std::unexpected(std::move(reply.error()));
    Json elements = Json::array();
    if (reply->is_object())
        if (auto models = reply->find("models"); models != reply->end() && models->is_array())
            elements = std::move(*models);
    return records::ollama_models_to_json(records::read_ollama_models(elements));
}

} // namespace folvane::commands::ai
