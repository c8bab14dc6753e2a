#include "platform/shell/invoke.hpp"

namespace platform::shell {

Responder::Responder(Deliver deliver)
    : m_deliver(std::move(deliver))
{
}

Responder& Responder::operator=(Responder&& other) noexcept
{
    if (this != &other) {
        if (m_deliver)
            finish(false, "the call was dropped without an answer");
        m_deliver = std::move(other.m_deliver);
    }
    return *this;
}

Responder::~Responder()
{
    if (m_deliver)
        finish(false, "the call was dropped without an answer");
}

void Responder::resolve(Json value) { finish(true, std::move(value)); }

void Responder::reject(std::string message) { finish(false, Json(std::move(message))); }

void Responder::finish(bool ok, Json payload)
{
    if (!m_deliver)
        return;
    auto deliver = std::move(m_deliver);
    m_deliver = nullptr;
    deliver(ok, std::move(payload));
}

} // namespace platform::shell
