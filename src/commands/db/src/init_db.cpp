// init_db.cpp - one attempt at opening "folvane.db": the pool's options, the column
// upgrades, the migrations and the default settings, in the order start-up needs.

#include "folvane/commands/db/init_db.hpp"

#include "folvane/commands/db/column_upgrades.hpp"
#include "folvane/commands/db/default_settings.hpp"
#include "folvane/commands/db/migrations.hpp"
#include "folvane/utils/picked_file.hpp"

#include <fmt/format.h>

#include <optional>
#include <system_error>

namespace folvane::commands::db {

// The files that the page may never name are found by this name.
static_assert(database_file_name == utils::database_file_prefix);

namespace {

// The version after which every table that the column upgrades touch exists.
constexpr std::int64_t last_table_migration_for_upgrades = 2;

// Runs `writes`, whose statements may each fail without harm, in one transaction. When
// the transaction cannot begin they run one by one; when it cannot commit it is rolled
// back, as if each of them had failed.
template <class Writes>
void in_one_commit(platform::sql::Connection& connection, Writes writes)
{
    const bool began = connection.execute("BEGIN").has_value();
    writes();
    if (began && !connection.execute("COMMIT"))
        static_cast<void>(connection.execute("ROLLBACK"));
}

} // namespace

platform::sql::PoolOptions database_options(const std::filesystem::path& data_dir)
{
    return platform::sql::PoolOptions{
        .connect = {.file = data_dir / database_file_name,
                    .create_if_missing = true,
                    .journal_wal = true,
                    .foreign_keys = true,
                    .busy_timeout = std::chrono::seconds(5)},
    };
}

std::expected<std::shared_ptr<platform::sql::Pool>, std::string> init_db(const std::filesystem::path& data_dir)
{
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec)
        return std::unexpected(fmt::format("{} (os error {})", ec.message(), ec.value()));

    auto opened = platform::sql::Pool::open(database_options(data_dir));
    if (!opened)
        return std::unexpected(opened.error().text());
    auto pool = std::make_shared<platform::sql::Pool>(std::move(*opened));

    // Start-up's writes share one connection, and those that may fail one by one share a
    // transaction: a failing statement fails alone, and the log takes one commit for
    // them all instead of one for each.
    auto lease = pool->acquire();
    if (!lease)
        return std::unexpected(lease.error().text());
    auto& connection = **lease;
    // The pragmas of the sync level run once, so they are not kept for a later run. The
    // statements after them are: the records of the reapplied migrations are deleted and
    // written again by the same statements for each of them, and the seeding runs one
    // statement for every setting.
    connection.keep_statements(false);
    struct Restore {
        platform::sql::Connection& connection;
        std::optional<std::int64_t> level;
        ~Restore()
        {
            if (level)
                static_cast<void>(connection.set_sync_level(*level));
            connection.keep_statements(true);
        }
    } restore{connection, std::nullopt};
    // Start-up's writes are made again at every start (or, on a new folder, at the next
    // one), so a power cut that loses them loses nothing: they are made without waiting
    // for the disk, not even for the header of the write-ahead log they begin. The log
    // keeps each commit whole all the same and is not folded into the database before
    // the level is back; the first synced commit or fold carries them to the disk with
    // its own. The connection goes back to the pool at its own level or, should that
    // fail, leaves the log unfolded when it closes.
    const auto sync_level = connection.sync_level();
    if (!sync_level)
        return std::unexpected(sync_level.error().text());
    if (auto relaxed = connection.set_sync_level(0); !relaxed)
        return std::unexpected(relaxed.error().text());
    restore.level = *sync_level;
    connection.keep_statements(true);
    in_one_commit(connection, [&] {
        run_column_upgrades(connection);
        for (const auto version : reapplied_migrations) {
            // Fails harmlessly when there is no migration table yet.
            static_cast<void>(connection.execute(
                fmt::format("DELETE FROM {} WHERE version = ?", platform::sql::migration_table), {version}));
        }
    });

    platform::sql::MigrateOptions options;
    options.after_apply = [&](std::int64_t version) {
        if (version == last_table_migration_for_upgrades)
            in_one_commit(connection, [&] { run_column_upgrades(connection); });
    };
    if (auto ran = platform::sql::run_migrations(connection, builtin_migrations(), options); !ran)
        return std::unexpected(ran.error().text());

    in_one_commit(connection, [&] { seed_default_settings(connection); });
    return pool;
}

} // namespace folvane::commands::db
