/*
 * Answers a call through stored callbacks that are emptied at the first answer, so a later resolve
 * or reject does nothing. A responder destroyed or assigned over while its call is unanswered
 * rejects that call, so the caller is not left waiting. Text goes to its own callback if there is
 * one and is otherwise parsed into Json.
 */
#include "platform/shell/invoke.hpp"

namespace platform::shell {

Responder::Responder(Deliver deliver, DeliverText deliver_text)
    : m_deliver(std::move(deliver))
    , m_deliver_text(std::move(deliver_text))
{
}

Responder& Responder::operator=(Responder&& other) noexcept
{
    if (this != &other) {
        if (m_deliver)
            finish(false, "the call was dropped without an answer");
        m_deliver = std::move(other.m_deliver);
        m_deliver_text = std::move(other.m_deliver_text);
    }
    return *this;
}

Responder::~Responder()
{
    if (m_deliver)
        finish(false, "the call was dropped without an answer");
}

void Responder::resolve(Json value) { finish(true, std::move(value)); }

std::string joined_text(const JsonTextPieces& pieces)
{
    std::size_t size = 0;
    for (const auto& piece : pieces)
        size += piece.size();
    std::string text;
    text.reserve(size);
    for (const auto& piece : pieces)
        text += piece;
    return text;
}

void Responder::resolve_text(std::string json_text)
{
    JsonTextPieces pieces;
    pieces.push_back(std::move(json_text));
    resolve_text(std::move(pieces));
}

void Responder::resolve_text(JsonTextPieces json_text)
{
    if (!m_deliver)
        return;
    if (!m_deliver_text) {
        // Pieces may break anywhere: "[1," and "2]" are JSON only once joined. A single piece is
        // parsed as it is, without that copy.
        finish(true, json_text.size() == 1 ? Json::parse(json_text.front(), nullptr, false)
                                           : Json::parse(joined_text(json_text), nullptr, false));
        return;
    }
    auto deliver = std::move(m_deliver_text);
    m_deliver = nullptr;
    m_deliver_text = nullptr;
    deliver(std::move(json_text));
}

void Responder::reject(std::string message) { finish(false, Json(std::move(message))); }

void Responder::finish(bool ok, Json payload)
{
    if (!m_deliver)
        return;
    // Emptied before the call, so a callback that reaches this responder again finds it already
    // answered.
    auto deliver = std::move(m_deliver);
    m_deliver = nullptr;
    m_deliver_text = nullptr;
    deliver(ok, std::move(payload));
}

} // namespace platform::shell
