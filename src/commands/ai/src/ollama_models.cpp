// ollama_models.cpp - the models installed on an Ollama server, read from its
// "/api/tags"; the settings page also uses it as Ollama's connection test.

#include "folvane/commands/ai/ollama_models.hpp"

#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/commands/ai/ollama_address.hpp"
#include "folvane/commands/ai/reply_json.hpp"
#include "folvane/records/ollama_model.hpp"
#include "folvane/utils/text_forms.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace folvane::commands::ai {

// Failures split in two: those that leave open whether Ollama runs go through `unreachable`, and
// the others get texts of their own, so that the writer is not told to start a server that is
// already running.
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
        using Kind = platform::http::Error::Kind;
        const auto& error = response.error();
        // Cancelled, too large and timed out after connecting are sorted out first, since none of
        // them shows that the server is down. What remains falls to `unreachable` below.
        if (error.kind == Kind::Cancelled)
            return std::unexpected(std::string(cancelled_text));
        if (error.kind == Kind::TooLarge)
            return std::unexpected(fmt::format("Ollama's model list is larger than {} and was not read",
                                               size_text(bounds.max_body)));
        // Reached, but silent: it runs, and is busy.
        if (error.kind == Kind::Timeout && error.connected)
            return std::unexpected(fmt::format("Ollama at {} did not answer within {} \u2014 it may be busy "
                                               "loading a model: try again",
                                               base_url, utils::duration_text(bounds.total)));
        return unreachable(describe_failure(error, bounds));
    }
    // Only the status and its name are shown; the body of a refusal is not used.
    if (!response->success())
        return std::unexpected(fmt::format("Ollama returned error: {}", platform::http::status_text(response->status)));
    auto reply = parse_reply(response->body);
    if (!reply)
        return std::unexpected(std::move(reply.error()));
    // Starts empty and is replaced only when "models" is an array. JSON of another shape, such as
    // [1] or {"other":1}, therefore lists no models and is no error, while text that is not JSON
    // has already failed above.
    Json elements = Json::array();
    if (reply->is_object())
        if (auto models = reply->find("models"); models != reply->end() && models->is_array())
            elements = std::move(*models);
    return records::ollama_models_to_json(records::read_ollama_models(elements));
}

} // namespace folvane::commands::ai
