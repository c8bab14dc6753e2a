// migrations.hpp - the 13 built-in migrations of "folvane.db", in version order.
//
// Some columns come from no migration but from the column upgrades
// (column_upgrades.hpp), and several migrations do nothing but hold their number.
#pragma once

#include "platform/sql/migration.hpp"

#include <span>

namespace folvane::commands::db {

// Built once, with the SHA-384 checksum of each embedded text.
[[nodiscard]] std::span<const platform::sql::Migration> builtin_migrations();

// The migrations whose records start-up deletes before every run, so that they are
// applied again each time (both do nothing).
inline constexpr std::int64_t reapplied_migrations[] = {10, 12};

} // namespace folvane::commands::db
