// cloud_exchange.cpp - one request to a hosted provider, from the call to its answer,
// for the three chat commands and the connection test.
//
// Every failure becomes a text for the writer; none names the key, the headers or the
// address.

#include "folvane/commands/ai/cloud_exchange.hpp"

#include "folvane/commands/ai/ai_error_message.hpp"
#include "folvane/commands/ai/bounded_send.hpp"
#include "folvane/utils/text_forms.hpp"

#include <nlohmann/json.hpp>

namespace folvane::commands::ai {

namespace {

// The answer of any status, or the writer's text for an exchange that failed.
[[nodiscard]] std::expected<platform::http::Response, std::string> exchange(Provider provider, std::string_view api_key,
                                                              std::string_view model, const Json& body,
                                                              const RequestBounds& bounds)
{
    auto request = provider_request(provider, api_key, model, body);
    if (!request)
        return std::unexpected(std::move(request.error()));
    auto response = bounded_send(std::move(*request), bounds);
    if (response)
        return std::move(*response);
    switch (response.error().kind) {
    case platform::http::Error::Kind::Timeout:
        if (response.error().connected)
            return std::unexpected("The provider did not answer within " + utils::duration_text(bounds.total)
                                   + " \u2014 try again later");
        return std::unexpected(std::string(timed_out_text));
    case platform::http::Error::Kind::TooLarge:
        return std::unexpected("The provider's answer is larger than " + size_text(bounds.max_body)
                               + " and was not read \u2014 try again");
    case platform::http::Error::Kind::Cancelled:
        return std::unexpected(std::string(cancelled_text));
    default:
        // The client's own text names the address; the writer needs only the cause.
        return std::unexpected(std::string(connection_failed_text));
    }
}

std::string refusal(const platform::http::Response& response) { return provider_refusal(response); }

} // namespace

lib::CommandResult cloud_chat(Provider provider, std::string_view api_key, std::string_view model,
                              std::string_view system, std::span<const records::ChatMsg> messages,
                              const RequestBounds& bounds)
{
    auto response = exchange(provider, api_key, model, chat_body(provider, model, system, messages), bounds);
    if (!response)
        return std::unexpected(std::move(response.error()));
    if (!response->success())
        return std::unexpected(refusal(*response));
    auto reply = parse_reply(response->body);
    if (!reply)
        return std::unexpected(std::move(reply.error()));
    return Json(chat_answer(provider, *reply).value_or(""));
}

lib::CommandResult test_connection(std::string_view provider_id, std::string_view api_key, std::string_view model,
                                   std::string_view message, const RequestBounds& bounds)
{
    auto provider = provider_named(provider_id);
    if (!provider)
        return std::unexpected(std::string(unknown_provider_text));
    auto response = exchange(*provider, api_key, model, test_body(*provider, model, message), bounds);
    if (!response)
        return std::unexpected(std::move(response.error()));
    if (!response->success())
        return std::unexpected(refusal(*response));
    return Json(nullptr);
}

} // namespace folvane::commands::ai
