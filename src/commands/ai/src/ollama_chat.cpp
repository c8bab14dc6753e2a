// ollama_chat.cpp - one chat turn with the writer's Ollama server, with texts that tell
// a server that cannot be reached from one that is busy.

#include "folvane/commands/ai/ollama_chat.hpp"

#include "folvane/commands/ai/ai_error_message.hpp"
#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/commands/ai/ollama_address.hpp"
#include "folvane/commands/ai/reply_json.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/utils/text_forms.hpp"

#include <fmt/format.h>

namespace folvane::commands::ai {

namespace {

// Both an address refused before sending and a request that failed end in this text; the cause
// after "Error:" tells them apart.
std::string not_reached(std::string_view cause)
{
    return fmt::format("Could not connect to Ollama. Make sure Ollama is running on your machine. Download from {} "
                       "\u2014 Error: {}",
                       ollama_download_url(), cause);
}

// What a request that got no answer tells the writer: the server could not be reached,
// or it was reached and did not finish, which says nothing about whether it runs.
std::string failure_text(const platform::http::Error& error, const RequestBounds& bounds)
{
    using Kind = platform::http::Error::Kind;
    // A case that breaks out of the switch goes on to the "could not connect" text. Timeout and
    // Transport do so only when no connection was made; once connected, advice to start Ollama
    // would mislead.
    switch (error.kind) {
    case Kind::Cancelled:
        return std::string(cancelled_text);
    case Kind::TooLarge:
        return "Ollama's answer is larger than " + size_text(bounds.max_body) + " and was not read";
    case Kind::Timeout:
        if (error.connected)
            return "Ollama did not answer within " + utils::duration_text(bounds.total)
                 + " \u2014 the model may still be loading, or be too large for this machine: try again, or "
                   "choose a smaller model in Settings";
        break;
    case Kind::Transport:
        if (error.connected)
            return "Ollama broke off its answer \u2014 Error: " + error.message;
        break;
    default:
        break;
    }
    // For a connection that timed out, describe_failure words the cause from the bounds; for other
    // errors it passes on the client's own message.
    return not_reached(describe_failure(error, bounds));
}

// The system text travels as the first message, even when it is empty. With "stream" false the
// server sends one JSON document, which parse_reply needs; a stream of pieces would not parse as
// one.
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
    // Checked before the address, so with both settings wrong the writer hears about the model
    // first.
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
    if (!response)
        return std::unexpected(failure_text(response.error(), bounds));
    // This uses status_and_body and not ai_error_message, whose fixed texts speak of API keys and
    // billing. A 401 therefore shows the server's own words, as in "Ollama error 401:
    // unauthorized".
    if (!response->success()) {
        std::string text = "Ollama error " + status_and_body(response->status, platform::http::body_text(*response));
        if (auto retry = retry_after_text(*response))
            text += " \u2014 try again " + *retry;
        return std::unexpected(std::move(text));
    }
    auto reply = parse_reply(response->body);
    if (!reply)
        return std::unexpected(std::move(reply.error()));
    // A reply without this string is an error here, while cloud_chat turns the same gap into an
    // empty answer. A string that is present but empty still succeeds.
    auto text = string_at(*reply, {{"choices"}, first, {"message"}, {"content"}});
    if (!text)
        return std::unexpected(std::string(invalid_ollama_reply_text));
    return Json(std::move(*text));
}

} // namespace folvane::commands::ai
