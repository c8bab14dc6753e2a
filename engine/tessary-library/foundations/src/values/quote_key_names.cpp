// quote_key_names.cpp - the quoted key names of the unexpected-key message.
#include "tessary/foundations/values/quote_key_names.hpp"

#include <string>

namespace tessary::foundations {

std::vector<Str> quote_key_names(std::span<const std::string_view> names)
{
    std::vector<Str> quoted;
    quoted.reserve(names.size());
    for (std::string_view name : names)
        quoted.emplace_back("\"" + std::string(name) + "\"");
    return quoted;
}

} // namespace tessary::foundations
