#include "folvane/commands/ai/ollama_chat.hpp"

#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/commands/ai/ollama_address.hpp"
#include "folvane/commands/ai/reply_json.hpp"
#include "folvane/commands/ai/text_prefix.hpp"
#include "folvane/records/json_codec.hpp"

#include <fmt/format.h>

namespace folvane::commands::ai {

namespace {

std::string not_reached(std::string_view cause)
{
    return fmt::format("Could not connect to Ollama. Make sure Ollama is running on your machine. Download from {} "
                       "\u2014 Error: {}",
                       ollama_download_url(), cause);
}

Json request_body(std::string_view model, std::string_view system, std::span<const records::ChatMsg> messages)
{
    Json list = Json::array();
    list.push_back(Json{{"role", "system"}, {"content", system}});
    for (auto& message : records::chat_msg_to_json(messages))
        list.push_back(std::move(message));
    return Json{{"model", model}, {"messages", std::move(list)}, {"stream", false}};
}

} // namespace

lib::CommandResult ollama_chat(std::string_view base_url, std::string_view model, std::string_view system,
                               std::span<const records::ChatMsg> messages, const RequestBounds& bounds)
{
    if (model.empty())
        return std::unexpected(std::string(no_ollama_model_text));
    auto url = ollama_endpoint(base_url, "/v1/chat/completions");
    if (!url)
        return std::unexpected(not_reached(url.error()));
    platform::http::Request request{
        .method = "POST",
        .url = std::move(*url),
        .headers = {{"Content-Type", "application/json"}},
        .body = records::dump_compact(request_body(model, system, messages)),
    };
    auto response = bounded_send(std::move(request), bounds);
    if (!response) {
        if (response.error().kind == platform::http::Error::Kind::TooLarge)
            return std::unexpected(std::move(response.error().message));
        return std::unexpected(not_reached(describe_failure(response.error(), bounds)));
    }
    if (!response->success())
        return std::unexpected(fmt::format("Ollama error {}: {}", response->status,
                                           leading_chars(platform::http::body_text(*response), 120)));
    auto reply = parse_reply(response->body);
    if (!reply)
        return std::unexpected(std::move(reply.error()));
    auto text = string_at(*reply, {{"choices"}, first, {"message"}, {"content"}});
    if (!text)
        return std::unexpected(std::string(invalid_ollama_reply_text));
    return Json(std::move(*text));
}

} // namespace folvane::commands::ai
