// column_upgrades.hpp - the columns that start-up adds itself when they are missing.
//
// SQLite has no ADD COLUMN that skips an existing column, so each upgrade probes the
// table's column list first. Nothing here reports a failure: a column that cannot be
// added (its table does not exist yet, say) stays missing, and a later statement that
// names it fails with SQLite's own error.
#pragma once

#include "platform/sql/connection.hpp"
#include "platform/sql/row.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace folvane::commands::db {

struct ColumnUpgrade {
    std::string_view probe;  // "PRAGMA table_info(<table>)"
    std::string_view column; // the column looked for, matched case-sensitively
    std::string_view add;    // the ALTER TABLE that adds it
};

// The 20 upgrades, in the order in which they run.
[[nodiscard]] std::span<const ColumnUpgrade> column_upgrades();

// True when some row's `name` equals `column` byte for byte; a row whose name cannot
// be read as text matches nothing.
[[nodiscard]] bool column_is_named(const std::vector<platform::sql::Row>& table_info, std::string_view column);

// Probes (a failed probe counts as no columns) and adds the column when it is missing;
// the outcome of the addition is not examined. A failing statement fails alone, inside
// a transaction too.
void ensure_column(platform::sql::Connection& connection, const ColumnUpgrade& upgrade);

// Every upgrade in order, each as ensure_column does it, except that a table's column
// list is probed once and again only after an addition to it was tried: an upgraded
// database costs one probe a table, not one a column.
void run_column_upgrades(platform::sql::Connection& connection);

} // namespace folvane::commands::db
