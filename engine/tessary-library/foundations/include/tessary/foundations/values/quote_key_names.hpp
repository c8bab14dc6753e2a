// quote_key_names.hpp - accepted key names between double quotes, for messages.
#pragma once

#include "tessary/foundations/values/str.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace tessary::foundations {

// Each name between two double quotes, in order; nothing in a name is escaped.
[[nodiscard]] std::vector<Str> quote_key_names(std::span<const std::string_view> names);

} // namespace tessary::foundations
