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

std::optional<std::string> depth_refusal(std::string_view command, const Json& args)
{
    if (!nests_deeper_than(args))
        return std::nullopt;
    return "invalid args for command `" + std::string(command) + "`: nested more than "
        + std::to_string(max_json_depth) + " levels deep";
}

} // namespace platform::shell
