// changelog.cpp - fetch_changelog: the program's release notes downloaded from its web
// service, with bounds on the wait and the size so a stalled site cannot hold the task.

#include "folvane/commands/changelog.hpp"

#include "folvane/lib/endpoints.hpp"
#include "platform/http/client.hpp"

#include <fmt/format.h>

namespace folvane::commands::changelog {

using namespace std::chrono_literals;

lib::CommandResult fetch_changelog(std::string_view base_url)
{
    // A stalled site or an endless body must not hold the task forever.
    platform::http::Request request{
        .url = fmt::format("{}/changelog.md", base_url),
        .connect_timeout = 10s,
        .total_timeout = 30s,
        .max_body = 4u << 20,
    };
    auto response = platform::http::send(request);
    if (!response)
        return std::unexpected(response.error().message);
    if (!response->success())
        return std::unexpected(fmt::format("Server returned status: {}", platform::http::status_text(response->status)));
    return lib::Json(platform::http::body_text(*response));
}

namespace {

[[nodiscard]] lib::CommandResult fetch_changelog_command(lib::CommandCall&) { return fetch_changelog(lib::web_service_url()); }

constexpr lib::CommandSpec changelog_specs[] = {
    {"fetch_changelog", lib::RunsOn::Task, fetch_changelog_command},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return changelog_specs; }

} // namespace folvane::commands::changelog
