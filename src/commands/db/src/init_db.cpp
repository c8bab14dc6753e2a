#include "folvane/commands/db/init_db.hpp"

#include "folvane/commands/db/column_upgrades.hpp"
#include "folvane/commands/db/default_settings.hpp"
#include "folvane/commands/db/migrations.hpp"

#include <fmt/format.h>

#include <system_error>

namespace folvane::commands::db {

namespace {

// The version after which every table that the column upgrades touch exists.
constexpr std::int64_t last_table_migration_for_upgrades = 2;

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

    run_column_upgrades(*pool);
    for (const auto version : reapplied_migrations) {
        // Fails harmlessly when there is no migration table yet.
        static_cast<void>(pool->execute(
            fmt::format("DELETE FROM {} WHERE version = ?", platform::sql::migration_table), {version}));
    }

    {
        auto lease = pool->acquire();
        if (!lease)
            return std::unexpected(lease.error().text());
        platform::sql::MigrateOptions options;
        options.after_apply = [&](std::int64_t version) {
            if (version == last_table_migration_for_upgrades)
                run_column_upgrades(*pool);
        };
        if (auto ran = platform::sql::run_migrations(**lease, builtin_migrations(), options); !ran)
            return std::unexpected(ran.error().text());
    }

    seed_default_settings(*pool);
    return pool;
}

} // namespace folvane::commands::db
