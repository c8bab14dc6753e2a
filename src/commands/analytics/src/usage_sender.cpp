// usage_sender.cpp - posting a usage event on the runtime's blocking pool, bounded in
// time, with a cap on posts in flight beyond which events are dropped, never queued.

#include "folvane/commands/analytics/usage_sender.hpp"

#include "folvane/commands/analytics/usage_event.hpp"
#include "platform/http/client.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <utility>
#include <chrono>

namespace folvane::commands::analytics {

namespace {

std::atomic<std::size_t> in_flight = 0;

void send_now(const std::string& body)
{
    using namespace std::chrono_literals;
    platform::http::Request request{
        .method = "POST",
        .url = usage_event_url(),
        .headers = {{"Content-Type", "application/json"}},
        .body = body,
        .connect_timeout = 5s,
        .total_timeout = 5s,
        .max_body = 64u << 10,
    };
    // Neither the status nor a failure is looked at: nobody waits for the answer.
    static_cast<void>(platform::http::send(request));
}

} // namespace

bool post_usage_event(platform::runtime::Runtime& runtime, platform::shell::Json event)
{
    if (in_flight.fetch_add(1) >= max_usage_events_in_flight) {
        in_flight.fetch_sub(1);
        return false;
    }
    // The slot is given back however the task ends, also when the runtime drops it
    // unstarted at shutdown.
    struct Slot {
        Slot() = default;
        Slot(Slot&& other) noexcept
            : held(std::exchange(other.held, false))
        {
        }
        ~Slot()
        {
            if (held)
                in_flight.fetch_sub(1);
        }
        bool held = true;
    };
    std::string body = event.dump(-1, ' ', false, platform::shell::Json::error_handler_t::replace);
    runtime.spawn_blocking([slot = Slot(), body = std::move(body)] { send_now(body); });
    return true;
}

} // namespace folvane::commands::analytics
