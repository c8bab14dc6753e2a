// column_upgrades.cpp - the columns start-up adds when they are missing, each looked for
// in the table first; a column that cannot be added stays missing.

#include "folvane/commands/db/column_upgrades.hpp"

namespace folvane::commands::db {

// Each entry pairs the table and column to look up with the whole statement that adds them, and
// nothing here compares the two. A new entry must name the same column in both: otherwise the
// lookup keeps missing it, and the statement is run again at each start.
std::span<const ColumnUpgrade> column_upgrades()
{
    // Static storage keeps the returned span valid after the call. SQLite refuses to add a NOT
    // NULL column without a non-null default to a table that has rows, so those entries carry one,
    // which existing rows then read: an older book gets book_type 'novel', an older node zone
    // 'body'.
    static constexpr ColumnUpgrade list[] = {
        {"nodes", "book_id", "ALTER TABLE nodes ADD COLUMN book_id TEXT"},
        {"books", "master_context", "ALTER TABLE books ADD COLUMN master_context TEXT DEFAULT ''"},
        {"books", "daily_word_goal",
         "ALTER TABLE books ADD COLUMN daily_word_goal INTEGER NOT NULL DEFAULT 0"},
        {"books", "settings_json",
         "ALTER TABLE books ADD COLUMN settings_json TEXT NOT NULL DEFAULT '{}'"},
        {"books", "cover_front_path", "ALTER TABLE books ADD COLUMN cover_front_path TEXT"},
        {"books", "cover_back_path", "ALTER TABLE books ADD COLUMN cover_back_path TEXT"},
        {"books", "blurb", "ALTER TABLE books ADD COLUMN blurb TEXT NOT NULL DEFAULT ''"},
        {"books", "author_bio", "ALTER TABLE books ADD COLUMN author_bio TEXT NOT NULL DEFAULT ''"},
        {"books", "spine_color",
         "ALTER TABLE books ADD COLUMN spine_color TEXT NOT NULL DEFAULT '#0e0e0f'"},
        {"nodes", "deleted_at", "ALTER TABLE nodes ADD COLUMN deleted_at TEXT DEFAULT NULL"},
        {"nodes", "zone", "ALTER TABLE nodes ADD COLUMN zone TEXT NOT NULL DEFAULT 'body'"},
        {"nodes", "subtype", "ALTER TABLE nodes ADD COLUMN subtype TEXT DEFAULT NULL"},
        {"contents", "deleted_at", "ALTER TABLE contents ADD COLUMN deleted_at TEXT DEFAULT NULL"},
        {"books", "last_active_node_id", "ALTER TABLE books ADD COLUMN last_active_node_id TEXT"},
        {"books", "last_cursor_offset",
         "ALTER TABLE books ADD COLUMN last_cursor_offset INTEGER DEFAULT 0"},
        {"books", "last_opened_at", "ALTER TABLE books ADD COLUMN last_opened_at TEXT"},
        {"books", "lock_hash", "ALTER TABLE books ADD COLUMN lock_hash TEXT DEFAULT NULL"},
        {"books", "lock_salt", "ALTER TABLE books ADD COLUMN lock_salt TEXT DEFAULT NULL"},
        {"books", "book_type",
         "ALTER TABLE books ADD COLUMN book_type TEXT NOT NULL DEFAULT 'novel'"},
        {"books", "deleted_at", "ALTER TABLE books ADD COLUMN deleted_at TEXT DEFAULT NULL"},
    };
    return list;
}

// Adds the column unless the lookup finds it, so a repeated run leaves a present column alone.
void ensure_column(platform::sql::Connection& connection, const ColumnUpgrade& upgrade)
{
    // A lookup that fails counts as a missing column: the ALTER is then tried, and SQLite rejects
    // it if the column exists.
    if (connection.has_column(upgrade.table, upgrade.column).value_or(false))
        return;
    // Failure is expected here on a database whose table does not exist yet.
    static_cast<void>(connection.execute(upgrade.add));
}

// Each upgrade stands alone: one that fails neither stops the later ones nor is reported to the
// caller.
void run_column_upgrades(platform::sql::Connection& connection)
{
    for (const auto& upgrade : column_upgrades())
        ensure_column(connection, upgrade);
}

} // namespace folvane::commands::db
