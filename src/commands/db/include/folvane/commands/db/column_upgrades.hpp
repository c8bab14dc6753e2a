// column_upgrades.hpp - the columns that start-up adds itself when they are missing.
//
// SQLite has no ADD COLUMN that skips an existing column, so each upgrade looks for the
// column in the table first. Nothing here reports a failure: a column that cannot be
// added (its table does not exist yet, say) stays missing, and a later statement that
// names it fails with SQLite's own error.
#pragma once

#include "platform/sql/connection.hpp"

#include <span>
#include <string_view>

namespace folvane::commands::db {

struct ColumnUpgrade {
    std::string_view table;  // the table it adds to
    std::string_view column; // the column looked for
    std::string_view add;    // the ALTER TABLE that adds it
};

// The 20 upgrades, in the order in which they run.
[[nodiscard]] std::span<const ColumnUpgrade> column_upgrades();

// Adds the column unless the table has a column of its name. The name is matched in any
// case, as SQLite matches column names: the ALTER TABLE would fail on a column of the
// name in another case. A table that cannot be read counts as having no columns; the
// outcome of the addition is not examined. A failing statement fails alone, inside a
// transaction too.
void ensure_column(platform::sql::Connection& connection, const ColumnUpgrade& upgrade);

// Every upgrade in order, each as ensure_column does it. The columns are looked for in
// the schema the connection holds, which an addition updates, without a statement: an
// upgraded database runs none.
void run_column_upgrades(platform::sql::Connection& connection);

} // namespace folvane::commands::db
