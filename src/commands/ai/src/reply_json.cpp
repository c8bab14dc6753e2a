// reply_json.cpp - a provider's answer parsed as JSON with bounded nesting, and the
// string found at a path in it.

#include "folvane/commands/ai/reply_json.hpp"
#include "platform/shell/json_depth.hpp"

#include <nlohmann/json.hpp>

namespace folvane::commands::ai {

std::expected<Json, std::string> parse_reply(std::string_view body)
{
    // No exceptions: a malformed answer is an ordinary result. The body is size-capped
    // before it gets here, and its nesting is bounded as it is read: a deep answer is
    // never built.
    Json parsed;
    if (platform::shell::parse_within_depth(body, parsed) != platform::shell::DepthRead::Read)
        return std::unexpected(std::string("error decoding response body"));
    return parsed;
}

std::optional<std::string> string_at(const Json& root, std::initializer_list<PathStep> path)
{
    const Json* at = &root;
    for (const PathStep& step : path) {
        if (step.member.empty()) {
            if (!at->is_array() || at->empty())
                return std::nullopt;
            at = &(*at)[0];
            continue;
        }
        if (!at->is_object())
            return std::nullopt;
        auto found = at->find(step.member);
        if (found == at->end())
            return std::nullopt;
        at = &*found;
    }
    if (!at->is_string())
        return std::nullopt;
    return at->get<std::string>();
}

} // namespace folvane::commands::ai
