// default_settings.hpp - the settings rows that start-up seeds without overwriting.
//
// Six more rows come from migrations 1 and 9 and are seeded once only; these 15 are
// seeded at every start, so a deleted one comes back with its default, while a value
// the user changed is never reset.
#pragma once

#include "platform/sql/connection.hpp"

#include <span>
#include <string_view>

namespace folvane::commands::db {

struct DefaultSetting {
    std::string_view key;
    std::string_view value;
};

[[nodiscard]] std::span<const DefaultSetting> default_settings();

// One INSERT OR IGNORE per setting, in order; a failure of one (no settings table, say)
// fails that statement alone and does not stop the others.
void seed_default_settings(platform::sql::Connection& connection);

} // namespace folvane::commands::db
