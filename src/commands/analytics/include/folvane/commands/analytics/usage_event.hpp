// usage_event.hpp - the anonymous usage event and where it goes.
//
// An event names what happened (from a fixed allow-list), the operating system, the
// program's version and the caller's properties; nothing of the writer's text. It is
// posted to "/app/analytics/event" on the program's web service (lib/endpoints.hpp).
#pragma once

#include "platform/shell/json.hpp"

#include <array>
#include <string>
#include <string_view>

namespace folvane::commands::analytics {

using Json = platform::shell::Json;

inline constexpr std::array<std::string_view, 6> allowed_usage_events = {
    "crash", "export", "app_open", "ai_request", "update_installed", "word_count_milestone",
};

// Exact, case-sensitive membership of the allow-list.
[[nodiscard]] bool is_allowed_usage_event(std::string_view event);

// The short name of the system the program was built for ("linux").
[[nodiscard]] std::string_view os_name();

[[nodiscard]] std::string usage_event_url();

// {event, platform, os, app_version, properties}; `properties` is the payload as given.
[[nodiscard]] Json usage_event_json(std::string_view event, std::string_view os, std::string_view app_version,
                                    Json properties);

} // namespace folvane::commands::analytics
