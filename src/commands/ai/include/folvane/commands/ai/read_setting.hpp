// read_setting.hpp - one settings value, with a default for every kind of absence.
#pragma once

#include <string>
#include <string_view>

namespace platform::sql {
class Pool;
}

namespace folvane::commands::ai {

// The stored value of `key`; `fallback` when there is no row, the value is empty or
// NULL, or the query fails. The AI commands only read their settings, and a broken
// settings row must not stop a chat: the default serves instead.
[[nodiscard]] std::string read_setting(const platform::sql::Pool& pool, std::string_view key,
                                       std::string_view fallback);

} // namespace folvane::commands::ai
