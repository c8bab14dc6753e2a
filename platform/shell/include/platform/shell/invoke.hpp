// invoke.hpp - one call from a page to a named command, and the way to answer it.
#pragma once

#include "platform/shell/json.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace platform::shell {

// The answer channel of one call. Move-only and safe to answer from any thread: the
// shell delivers the answer to the page on the main thread. The first answer counts;
// a call dropped without an answer is rejected, so a page never waits forever.
//
// An answer may come as JSON text written already (a long list written straight from
// database rows), whole or in pieces: a channel that carries text takes the pieces as
// they are, any other gets the text parsed.
class Responder {
public:
    using Deliver = std::move_only_function<void(bool ok, Json payload)>;
    using DeliverText = std::move_only_function<void(JsonTextPieces json_text)>;

    Responder() = default;
    explicit Responder(Deliver deliver, DeliverText deliver_text = nullptr);
    Responder(Responder&&) noexcept = default;
    Responder& operator=(Responder&&) noexcept;
    ~Responder();

    void resolve(Json value);
    // A successful answer as JSON text; it must be one valid JSON value.
    void resolve_text(std::string json_text);
    void resolve_text(JsonTextPieces json_text);
    void reject(std::string message);
    [[nodiscard]] bool answered() const { return !m_deliver; }

private:
    void finish(bool ok, Json payload);
    Deliver m_deliver;
    DeliverText m_deliver_text;
};

struct Invoke {
    std::string command; // the command's name, as the page sent it
    Json args;           // an object keyed by camelCase parameter names
    std::string window;  // label of the calling window
    Responder responder;
};

} // namespace platform::shell
