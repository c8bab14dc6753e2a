// settings.cpp - the settings commands by key and a book's own settings fields; the
// keys of the locks are refused here, since only the lock commands may touch them.

#include "folvane/commands/db/settings.hpp"

#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"

#include "folvane/commands/backup/backup_paths.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/utils/time_text.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace folvane::commands::db {

bool is_app_lock_key(std::string_view key) { return key.starts_with("app_lock_") || key.starts_with("book_lock_"); }

std::string app_lock_key_refused(std::string_view key)
{
    return "The setting \"" + std::string(key) + "\" belongs to "
        + (key.starts_with("app_lock_") ? "the application lock" : "a book's lock");
}

namespace {

[[nodiscard]] lib::CommandResult get_setting(lib::CommandCall& call)
{
    TRY_ARG(key, call.arg<std::string>("key"));
    if (is_app_lock_key(key))
        return std::unexpected(app_lock_key_refused(key));
    TRY_POOL(pool, call);
    TRY_SQL(row, pool.fetch_optional("SELECT value FROM settings WHERE key = ?", {key}));
    if (!row)
        return null_result();
    return lib::Json(row->get<std::string>("value").value_or(std::string()));
}

// The book's settings are read back as one JSON object by every export and the editor.
[[nodiscard]] Check check_settings_json(std::string_view text)
{
    if (auto parsed = records::parse_json_strict(text); !parsed || !parsed->is_object())
        return std::unexpected(std::string("Invalid settings: not a JSON object"));
    return {};
}

[[nodiscard]] lib::CommandResult save_setting(lib::CommandCall& call)
{
    TRY_ARG(key, call.arg<std::string>("key"));
    TRY_ARG(value, call.arg<std::string>("value"));
    if (is_app_lock_key(key))
        return std::unexpected(app_lock_key_refused(key));
    // The backup writer writes where this names: only a place validate_backup_path
    // would accept.
    if (key == "backup_folder")
        TRY_CHECK(backup::check_backup_folder_setting(value, call.app().paths().data_dir));
    TRY_POOL(pool, call);
    TRY_EXEC(pool.execute("INSERT INTO settings (key, value) VALUES (?, ?) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          {key, value}));
    return null_result();
}

// One statement per given field, in this order, all of them or none.
[[nodiscard]] lib::CommandResult save_book_settings(lib::CommandCall& call)
{
    const auto now = utils::utc_now_text(); // one time for the whole call
    TRY_ARG(id, call.arg<std::string>("id"));
    TRY_ARG(title, call.optional_arg<std::string>("title"));
    TRY_ARG(author, call.optional_arg<std::string>("author"));
    TRY_ARG(word_goal, call.optional_arg<std::int64_t>("wordGoal"));
    TRY_ARG(daily_word_goal, call.optional_arg<std::int64_t>("dailyWordGoal"));
    TRY_ARG(settings_json, call.optional_arg<std::string>("settingsJson"));
    TRY_ARG(language, call.optional_arg<std::string>("language"));
    TRY_CHECK(check_word_goal(word_goal));
    TRY_CHECK(check_word_goal(daily_word_goal));
    if (settings_json)
        TRY_CHECK(check_settings_json(*settings_json));

    const std::array<std::pair<std::string_view, platform::sql::Value>, 6> fields = {{
        {"UPDATE books SET title = ?, updated_at = ? WHERE id = ?", title},
        {"UPDATE books SET author = ?, updated_at = ? WHERE id = ?", author},
        {"UPDATE books SET word_goal = ?, updated_at = ? WHERE id = ?", word_goal},
        {"UPDATE books SET daily_word_goal = ?, updated_at = ? WHERE id = ?", daily_word_goal},
        {"UPDATE books SET settings_json = ?, updated_at = ? WHERE id = ?", settings_json},
        {"UPDATE books SET language = ?, updated_at = ? WHERE id = ?", language},
    }};
    if (std::ranges::all_of(fields, [](const auto& field) { return field.second.is_null(); }))
        return null_result(); // nothing given: nothing to change, the database not needed
    TRY_POOL(pool, call);
    TRY_SQL(tx, WriteTransaction::begin(pool));
    TRY_CHECK(check_book(*tx, id));
    for (const auto& [sql, value] : fields) {
        if (value.is_null()) // not given
            continue;
        TRY_EXEC(tx->execute(sql, {value, now, id}));
    }
    TRY_EXEC(tx.commit());
    return null_result();
}

constexpr lib::CommandSpec settings_specs[] = {
    {"get_setting", lib::RunsOn::Task, get_setting, "read the setting"},
    {"save_setting", lib::RunsOn::Task, save_setting, "save the setting"},
    {"save_book_settings", lib::RunsOn::Task, save_book_settings, "save the book's settings"},
};

} // namespace

std::span<const lib::CommandSpec> settings_commands() { return settings_specs; }

} // namespace folvane::commands::db
