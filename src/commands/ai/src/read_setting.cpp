// read_setting.cpp - one settings value for the AI commands, with the default taking
// the place of a missing, empty or unreadable row.

#include "folvane/commands/ai/read_setting.hpp"

#include "platform/sql/pool.hpp"

namespace folvane::commands::ai {

std::string read_setting(const platform::sql::Pool& pool, std::string_view key, std::string_view fallback)
{
    auto row = pool.fetch_optional("SELECT value FROM settings WHERE key = ?", {std::string(key)});
    if (!row || !*row)
        return std::string(fallback);
    auto value = (*row)->get<std::string>("value");
    if (!value || value->empty())
        return std::string(fallback);
    return std::move(*value);
}

} // namespace folvane::commands::ai
