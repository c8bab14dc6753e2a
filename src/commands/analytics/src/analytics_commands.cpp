// analytics_commands.cpp - the usage-event opt-in, track_event and the web service's
// address, as commands.
//
// Only the stored text "1" turns the opt-in on; track_event answers null whether or not
// it sent anything.

#include "folvane/commands/analytics/analytics_commands.hpp"

#include "folvane/commands/analytics/usage_event.hpp"
#include "folvane/commands/analytics/usage_sender.hpp"
#include "folvane/lib/endpoints.hpp"
#include "platform/sql/pool.hpp"

#include <nlohmann/json.hpp>

namespace folvane::commands::analytics {

namespace {

// Whether the opt-in is on; a query that fails is the database's error, a missing
// row or a value that is not text counts as off.
[[nodiscard]] std::expected<bool, std::string> opted_in(const platform::sql::Pool& pool)
{
    auto row = pool.fetch_optional("SELECT value FROM settings WHERE key = 'analytics_enabled'");
    if (!row)
        return std::unexpected(row.error().text());
    if (!*row)
        return false;
    auto value = (*row)->get<std::string>("value");
    return value && *value == "1";
}

[[nodiscard]] lib::CommandResult get_analytics_enabled(lib::CommandCall& call)
{
    TRY_ARG(pool, call.state().pool());
    TRY_ARG(enabled, opted_in(*pool));
    return Json(enabled);
}

[[nodiscard]] lib::CommandResult set_analytics_enabled(lib::CommandCall& call)
{
    TRY_ARG(enabled, call.arg<bool>("enabled"));
    TRY_ARG(pool, call.state().pool());
    // The row exists from the database's creation; an update never adds it.
    auto done = pool->execute("UPDATE settings SET value = ? WHERE key = 'analytics_enabled'", {enabled ? "1" : "0"});
    if (!done)
        return std::unexpected(done.error().text());
    return Json(nullptr);
}

[[nodiscard]] lib::CommandResult track_event(lib::CommandCall& call)
{
    TRY_ARG(event_type, call.arg<std::string>("eventType"));
    TRY_ARG(payload, call.optional_arg<Json>("payload"));
    TRY_ARG(pool, call.state().pool());
    if (!opted_in(*pool).value_or(false) || !is_allowed_usage_event(event_type))
        return Json(nullptr);
    post_usage_event(call.app().runtime(), usage_event_json(event_type, os_name(), call.app().context().version,
                                                            payload ? std::move(*payload) : Json(nullptr)));
    return Json(nullptr);
}

// The base address of the program's web service, as the build or the environment
// configured it: the page posts its usage events and the contact form there, and the
// back-end its own events, so all of them reach the same service.
[[nodiscard]] lib::CommandResult get_web_service_url(lib::CommandCall&)
{
    std::string base = lib::web_service_url();
    while (base.ends_with('/'))
        base.pop_back();
    return Json(std::move(base));
}

constexpr lib::CommandSpec analytics_commands_specs[] = {
    {"get_analytics_enabled", lib::RunsOn::Task, get_analytics_enabled},
    {"set_analytics_enabled", lib::RunsOn::Task, set_analytics_enabled},
    {"track_event", lib::RunsOn::Task, track_event},
    {"get_web_service_url", lib::RunsOn::MainThread, get_web_service_url},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return analytics_commands_specs; }

} // namespace folvane::commands::analytics
