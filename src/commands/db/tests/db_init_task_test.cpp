// The start-up task on the real task runtime: the pause is a timer, and the final
// line arrives after two pauses.
#include "folvane/commands/db/db_commands.hpp"
#include "folvane/commands/db/db_init_task.hpp"

#include "db_test_support.hpp"
#include "test_app.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace folvane::commands::db {
namespace {

using namespace std::chrono_literals;

TEST(DbInitTask, RetriesOnTheRuntimeAndGivesUpAfterThreeAttempts)
{
    platform::sql::testing::TempDir dir;
    ASSERT_NE(testing::start(dir.path()).pool, nullptr);
    // Version 14 is unknown to the program, so this row makes each attempt fail in the same way
    // and a retry can't succeed. Adding a real migration with that number would change the failure
    // this test expects.
    testing::query(dir / "folvane.db",
                   "INSERT INTO _migrations (version, description, success, checksum, execution_time) "
                   "VALUES (14, 'future', TRUE, x'00', 0)");

    platform::runtime::Runtime runtime({.workers = 2, .blocking = 2});
    std::mutex mutex;
    std::vector<std::string> lines;
    std::promise<void> finished;
    bool ready = false;
    // The clock is read before the task is handed over, so the measured time covers both pauses,
    // the one after attempt 1 and the one after attempt 2.
    const auto started = std::chrono::steady_clock::now();
    runtime.spawn_blocking([&] {
        run_db_init(
            dir.path(), runtime_scheduler(runtime), [&](std::shared_ptr<platform::sql::Pool>) { ready = true; },
            [&](std::string_view line) {
                // The callback runs on a runtime thread while the test thread waits, so both take
                // this mutex before they touch the lines.
                std::lock_guard lock(mutex);
                lines.emplace_back(line);
                // Only the closing line fulfils the promise, because a second set_value would
                // throw. The line is stored first, so the list is complete once the wait returns.
                if (line == "DB init failed after 3 attempts")
                    finished.set_value();
            });
    });
    ASSERT_EQ(finished.get_future().wait_for(20s), std::future_status::ready);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2 * db_init_pause);
    std::lock_guard lock(mutex);
    EXPECT_FALSE(ready);
    // Three failed attempts give one line each and the closing line is the fourth, so index 2
    // below is attempt 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "DB init attempt 3 failed: migration 14 was previously applied but is not among the "
                        "built-in migrations");
}

TEST(DbInitTask, SucceedsOnceAndPrintsNothing)
{
    platform::sql::testing::TempDir dir;
    platform::runtime::Runtime runtime({.workers = 2, .blocking = 2});
    std::promise<std::shared_ptr<platform::sql::Pool>> ready;
    std::vector<std::string> lines;
    runtime.spawn_blocking([&] {
        run_db_init(
            dir.path(), runtime_scheduler(runtime),
            [&](std::shared_ptr<platform::sql::Pool> pool) { ready.set_value(std::move(pool)); },
            [&](std::string_view line) { lines.emplace_back(line); });
    });
    auto future = ready.get_future();
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    EXPECT_NE(future.get(), nullptr);
    EXPECT_TRUE(lines.empty());
}

TEST(DbInitTask, APreparedStartOpensTheDatabaseOnlyWhenAThreadWaitsForIt)
{
    platform::sql::testing::TempDir dir;
    // The folder is declared before the app and so is destroyed after it, which keeps the files in
    // place until the app has shut down.
    lib::testing::RunningApp app(lib::testing::application_with({commands()}, prepare_database), dir.path());
    EXPECT_EQ(app.call("is_db_ready").payload, false);
    // Checked after the is_db_ready call, which shows that asking for the state doesn't open the
    // database either.
    EXPECT_FALSE(std::filesystem::exists(dir / "folvane.db"));

    wait_for_database(app.shell->handle());
    EXPECT_EQ(app.call("is_db_ready").payload, true);
    EXPECT_EQ(testing::query(dir / "folvane.db", "SELECT count(*) FROM books"), "1\n"); // the demo book
    wait_for_database(app.shell->handle()); // a second wait finds it done
}

// The set-up runs the first attempt itself, so the database is open before any call waits
// for it; a failed one leaves the later attempts to the runtime, and the first wait waits
// for them.
TEST(DbInitTask, AnOpenedStartRunsTheFirstAttemptDuringTheSetUp)
{
    {
        platform::sql::testing::TempDir dir;
        lib::testing::RunningApp app(lib::testing::application_with({commands()}, open_database), dir.path());
        EXPECT_TRUE(std::filesystem::exists(dir / "folvane.db"));
        EXPECT_EQ(app.call("is_db_ready").payload, true);
        wait_for_database(app.shell->handle()); // finds it done
    }
    platform::sql::testing::TempDir dir;
    // This first start creates the database and its _migrations table, which the INSERT below
    // needs. The returned StartUp is a temporary, so its hold on the pool ends with this
    // statement.
    ASSERT_NE(testing::start(dir.path()).pool, nullptr);
    testing::query(dir / "folvane.db",
                   "INSERT INTO _migrations (version, description, success, checksum, execution_time) "
                   "VALUES (14, 'future', TRUE, x'00', 0)");
    const auto started = std::chrono::steady_clock::now();
    lib::testing::RunningApp app(lib::testing::application_with({commands()}, open_database), dir.path());
    EXPECT_EQ(app.call("is_db_ready").payload, false);
    // The wait returns once the attempts are used up, not only on success, which is why readiness
    // is still false afterwards.
    wait_for_database(app.shell->handle());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2 * db_init_pause);
    EXPECT_EQ(app.call("is_db_ready").payload, false);
}

} // namespace
} // namespace folvane::commands::db
