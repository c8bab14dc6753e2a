// init_db.hpp - opening "folvane.db" and bringing it to the current schema.
#pragma once

#include "platform/sql/pool.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

namespace folvane::commands::db {

inline constexpr std::string_view database_file_name = "folvane.db";

// The options of every connection to the program's database in `data_dir`: created if
// missing, write-ahead log, foreign keys on, 5-second busy timeout, the pool's defaults
// (10 connections, 30 s wait for a free one).
[[nodiscard]] platform::sql::PoolOptions database_options(const std::filesystem::path& data_dir);

// One start-up attempt, in this order:
//   1. create `data_dir` with its missing parents;
//   2. open the pool (its first connection is opened and checked at once);
//   3. the column upgrades;
//   4. delete the records of migrations 10 and 12 (failures ignored);
//   5. the built-in migrations, with the column upgrades run again right after
//      migration 2 when this run applied it, so that a new database has every table
//      the upgrades need before migration 3 uses their columns;
//   6. seed the default settings (failures ignored).
// Fails with the text of the file system (step 1), the access layer (step 2) or the
// migration runner (step 5); the pool of a failed attempt is released.
[[nodiscard]] std::expected<std::shared_ptr<platform::sql::Pool>, std::string>
init_db(const std::filesystem::path& data_dir);

} // namespace folvane::commands::db
