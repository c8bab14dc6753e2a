// column_upgrades.cpp - the columns start-up adds when they are missing, each probed in
// the table's column list first; a column that cannot be added stays missing.

#include "folvane/commands/db/column_upgrades.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace folvane::commands::db {

std::span<const ColumnUpgrade> column_upgrades()
{
    static constexpr ColumnUpgrade list[] = {
        {"PRAGMA table_info(nodes)", "book_id", "ALTER TABLE nodes ADD COLUMN book_id TEXT"},
        {"PRAGMA table_info(books)", "master_context", "ALTER TABLE books ADD COLUMN master_context TEXT DEFAULT ''"},
        {"PRAGMA table_info(books)", "daily_word_goal",
         "ALTER TABLE books ADD COLUMN daily_word_goal INTEGER NOT NULL DEFAULT 0"},
        {"PRAGMA table_info(books)", "settings_json",
         "ALTER TABLE books ADD COLUMN settings_json TEXT NOT NULL DEFAULT '{}'"},
        {"PRAGMA table_info(books)", "cover_front_path", "ALTER TABLE books ADD COLUMN cover_front_path TEXT"},
        {"PRAGMA table_info(books)", "cover_back_path", "ALTER TABLE books ADD COLUMN cover_back_path TEXT"},
        {"PRAGMA table_info(books)", "blurb", "ALTER TABLE books ADD COLUMN blurb TEXT NOT NULL DEFAULT ''"},
        {"PRAGMA table_info(books)", "author_bio", "ALTER TABLE books ADD COLUMN author_bio TEXT NOT NULL DEFAULT ''"},
        {"PRAGMA table_info(books)", "spine_color",
         "ALTER TABLE books ADD COLUMN spine_color TEXT NOT NULL DEFAULT '#0e0e0f'"},
        {"PRAGMA table_info(nodes)", "deleted_at", "ALTER TABLE nodes ADD COLUMN deleted_at TEXT DEFAULT NULL"},
        {"PRAGMA table_info(nodes)", "zone", "ALTER TABLE nodes ADD COLUMN zone TEXT NOT NULL DEFAULT 'body'"},
        {"PRAGMA table_info(nodes)", "subtype", "ALTER TABLE nodes ADD COLUMN subtype TEXT DEFAULT NULL"},
        {"PRAGMA table_info(contents)", "deleted_at", "ALTER TABLE contents ADD COLUMN deleted_at TEXT DEFAULT NULL"},
        {"PRAGMA table_info(books)", "last_active_node_id", "ALTER TABLE books ADD COLUMN last_active_node_id TEXT"},
        {"PRAGMA table_info(books)", "last_cursor_offset",
         "ALTER TABLE books ADD COLUMN last_cursor_offset INTEGER DEFAULT 0"},
        {"PRAGMA table_info(books)", "last_opened_at", "ALTER TABLE books ADD COLUMN last_opened_at TEXT"},
        {"PRAGMA table_info(books)", "lock_hash", "ALTER TABLE books ADD COLUMN lock_hash TEXT DEFAULT NULL"},
        {"PRAGMA table_info(books)", "lock_salt", "ALTER TABLE books ADD COLUMN lock_salt TEXT DEFAULT NULL"},
        {"PRAGMA table_info(books)", "book_type",
         "ALTER TABLE books ADD COLUMN book_type TEXT NOT NULL DEFAULT 'novel'"},
        {"PRAGMA table_info(books)", "deleted_at", "ALTER TABLE books ADD COLUMN deleted_at TEXT DEFAULT NULL"},
    };
    return list;
}

bool column_is_named(const std::vector<platform::sql::Row>& table_info, std::string_view column)
{
    return std::any_of(table_info.begin(), table_info.end(), [&](const platform::sql::Row& row) {
        const auto name = row.get<std::string>("name");
        return name && *name == column;
    });
}

void ensure_column(platform::sql::Connection& connection, const ColumnUpgrade& upgrade)
{
    auto rows = connection.fetch_all(upgrade.probe);
    if (column_is_named(rows.value_or(std::vector<platform::sql::Row>{}), upgrade.column))
        return;
    // Failure is expected here on a database whose table does not exist yet.
    static_cast<void>(connection.execute(upgrade.add));
}

namespace {

// The names the probe lists, read in place from its rows (a name that is not text is
// left out); none when the probe fails.
std::vector<std::string> probed_names(platform::sql::Connection& connection, std::string_view probe)
{
    std::vector<std::string> names;
    const auto listed = connection.each_row(probe, {}, [&](const platform::sql::RowView& row) {
        if (const auto at = row.index_of("name"))
            if (const auto name = row.get_named<std::string_view>(*at))
                names.emplace_back(*name);
        return true;
    });
    if (!listed)
        names.clear();
    return names;
}

} // namespace

void run_column_upgrades(platform::sql::Connection& connection)
{
    // The column names of each table, as last probed; none when an addition to it was
    // tried since (the list may have changed).
    struct Probed {
        std::string_view probe;
        std::optional<std::vector<std::string>> names;
    };
    std::vector<Probed> probed;
    for (const auto& upgrade : column_upgrades()) {
        auto known = std::find_if(probed.begin(), probed.end(), [&](const Probed& p) { return p.probe == upgrade.probe; });
        if (known == probed.end())
            known = probed.insert(probed.end(), Probed{upgrade.probe, std::nullopt});
        if (!known->names)
            known->names = probed_names(connection, upgrade.probe);
        if (std::ranges::find(*known->names, upgrade.column) != known->names->end())
            continue;
        // Failure is expected here on a database whose table does not exist yet.
        static_cast<void>(connection.execute(upgrade.add));
        known->names.reset();
    }
}

} // namespace folvane::commands::db
