// db_test_support.hpp - a data folder started the way the program starts it.
#pragma once

#include "folvane/commands/db/db_init_task.hpp"

#include "platform/sql/testing/sqlite3_process.hpp"
#include "platform/sql/testing/support.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace folvane::commands::db::testing {

using platform::sql::testing::ok;
using platform::sql::testing::run_sqlite3;

// What one run of the start-up task did, with the pauses taken at once.
struct StartUp {
    std::shared_ptr<platform::sql::Pool> pool;
    std::vector<std::string> error_lines;
    std::vector<std::chrono::milliseconds> pauses;
};

inline StartUp start(const std::filesystem::path& data_dir)
{
    StartUp s;
    run_db_init(
        data_dir,
        [&](std::chrono::milliseconds delay, std::move_only_function<void()> next) {
            s.pauses.push_back(delay);
            next();
        },
        [&](std::shared_ptr<platform::sql::Pool> pool) { s.pool = std::move(pool); },
        [&](std::string_view line) { s.error_lines.emplace_back(line); });
    return s;
}

inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(FOLVANE_DB_FIXTURES) / name; }

// sqlite3's answer to one query, rows as lines and columns separated by "|".
inline std::string query(const std::filesystem::path& db, const std::string& sql)
{
    return run_sqlite3(db, {"-batch", "-separator", "|", "-nullvalue", "NULL", sql});
}

} // namespace folvane::commands::db::testing
