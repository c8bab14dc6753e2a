// usage_event.cpp - the allow-list of usage events, the system's short name, the
// address events are posted to and the JSON body of one event.

#include "folvane/commands/analytics/usage_event.hpp"

#include "folvane/lib/endpoints.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace folvane::commands::analytics {

bool is_allowed_usage_event(std::string_view event)
{
    return std::ranges::find(allowed_usage_events, event) != allowed_usage_events.end();
}

std::string_view os_name()
{
#if defined(__linux__)
    return "linux";
#elif defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "macos";
#else
    return "unknown";
#endif
}

std::string usage_event_url()
{
    std::string base = lib::web_service_url();
    while (base.ends_with('/'))
        base.pop_back();
    return base + "/app/analytics/event";
}

Json usage_event_json(std::string_view event, std::string_view os, std::string_view app_version, Json properties)
{
    return Json{{"event", event},
                {"platform", os},
                {"os", os},
                {"app_version", app_version},
                {"properties", std::move(properties)}};
}

} // namespace folvane::commands::analytics
