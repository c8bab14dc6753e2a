// json_depth.cpp - the nesting bound of command arguments.
#include "platform/shell/json_depth.hpp"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace platform::shell {

bool nests_deeper_than(const Json& value, std::size_t limit)
{
    // Each open container with its level; scalars are never pushed.
    std::vector<std::pair<const Json*, std::size_t>> open;
    if (value.is_structured())
        open.emplace_back(&value, 1);
    while (!open.empty()) {
        const auto [container, level] = open.back();
        open.pop_back();
        if (level > limit)
            return true;
        for (const auto& child : *container)
            if (child.is_structured())
                open.emplace_back(&child, level + 1);
    }
    return false;
}

std::string depth_refusal_text(std::string_view command)
{
    return "invalid args for command `" + std::string(command) + "`: nested more than "
        + std::to_string(max_json_depth) + " levels deep";
}

std::optional<std::string> depth_refusal(std::string_view command, const Json& args)
{
    if (!nests_deeper_than(args))
        return std::nullopt;
    return depth_refusal_text(command);
}

DepthRead parse_within_depth(std::string_view text, Json& into, std::size_t limit)
{
    bool too_deep = false;
    // The callback's depth counts the containers open around the event: an object or an
    // array that starts at depth `limit` would be level limit + 1.
    const Json::parser_callback_t bound = [&](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && static_cast<std::size_t>(depth) >= limit) {
            too_deep = true;
            return false;
        }
        return true;
    };
    into = Json::parse(text.begin(), text.end(), bound, /*allow_exceptions=*/false);
    if (into.is_discarded())
        return DepthRead::NotJson;
    return too_deep ? DepthRead::TooDeep : DepthRead::Read;
}

} // namespace platform::shell
