// The pool: connection options, limits, transactions, and the access layer's texts.
#include "platform/sql/pool.hpp"

#include "platform/sql/testing/support.hpp"
#include "platform/sql/testing/sqlite3_process.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace platform::sql {
namespace {

using namespace std::chrono_literals;
using testing::ok;

TEST(Pool, EveryConnectionGetsTheOptions)
{
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}}));
    EXPECT_EQ(pool.open_connections(), 1u); // opened and checked at creation
    // Hold three leases at once, so that two of them are new connections.
    std::vector<PooledConnection> leases;
    for (int i = 0; i < 3; ++i)
        leases.push_back(ok(pool.acquire()));
    for (auto& lease : leases) {
        EXPECT_EQ(ok(ok(lease->fetch_one("PRAGMA journal_mode")).get_at<std::string>(0)), "wal");
        EXPECT_EQ(ok(ok(lease->fetch_one("PRAGMA foreign_keys")).get_at<std::int64_t>(0)), 1);
    }
    EXPECT_EQ(pool.open_connections(), 3u);
    leases.clear();
    EXPECT_EQ(pool.idle_connections(), 3u);
}

TEST(Pool, OpenFailsAtOnceForAFileThatIsNoDatabase)
{
    testing::TempDir dir;
    std::ofstream(dir / "junk.db") << std::string(4096, 'x');
    const auto pool = Pool::open({.connect = {.file = dir / "junk.db"}});
    ASSERT_FALSE(pool.has_value());
    EXPECT_EQ(pool.error().text(), "error returned from database: (code: 26) file is not a database");

    const auto missing = Pool::open({.connect = {.file = dir / "no" / "such.db"}});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().text(), "error returned from database: (code: 14) unable to open database file");
}

TEST(Pool, WaitsForAFreeConnectionThenTimesOut)
{
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}, .max_connections = 2, .acquire_timeout = 200ms}));
    auto first = ok(pool.acquire());
    auto second = ok(pool.acquire());
    const auto timed_out = pool.acquire();
    ASSERT_FALSE(timed_out.has_value());
    EXPECT_EQ(timed_out.error().text(), "pool timed out while waiting for an open connection");
    EXPECT_EQ(pool.open_connections(), 2u);

    // A waiter gets the connection that another thread gives back.
    std::thread giver([lease = std::move(first)]() mutable {
        std::this_thread::sleep_for(20ms);
        auto gone = std::move(lease);
    });
    EXPECT_TRUE(pool.acquire().has_value());
    giver.join();
}

TEST(Pool, DatabaseErrorsCarryTheCodeAndSqliteMessage)
{
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}}));
    ok(pool.execute_script("CREATE TABLE p (id TEXT PRIMARY KEY);"
                           "CREATE TABLE c (id TEXT PRIMARY KEY, p TEXT REFERENCES p(id));"
                           "INSERT INTO p VALUES ('a');"));
    const struct {
        const char* sql;
        const char* text;
    } cases[] = {
        {"INSERT INTO p VALUES ('a')",
         "error returned from database: (code: 1555) UNIQUE constraint failed: p.id"},
        {"INSERT INTO c VALUES ('x', 'nope')",
         "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
        {"SELECT * FROM nowhere", "error returned from database: (code: 1) no such table: nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto r = pool.execute(c.sql);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().text(), c.text);
    }
    const auto none = pool.fetch_one("SELECT id FROM p WHERE id = ?", {"zzz"});
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().text(), "no rows returned by a query that expected to return at least one row");
    EXPECT_EQ(ok(pool.fetch_optional("SELECT id FROM p WHERE id = ?", {"zzz"})), std::nullopt);
}

TEST(Pool, TransactionsCommitOrRollBackOnOneConnection)
{
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}}));
    ok(pool.execute("CREATE TABLE t (n INTEGER)"));
    const auto count = [&] { return ok(ok(pool.fetch_one("SELECT count(*) FROM t")).get_at<std::int64_t>(0)); };
    {
        auto tx = ok(pool.begin());
        ok(tx->execute("INSERT INTO t VALUES (1)"));
        ok(tx->execute("INSERT INTO t VALUES (2)"));
        EXPECT_EQ(count(), 0); // other connections do not see it yet
        ok(tx.commit());
    }
    EXPECT_EQ(count(), 2);
    {
        // A transaction that is over says so, whichever way it ended and whichever is asked.
        auto committed = ok(pool.begin());
        ok(committed.commit());
        auto rolled_back = ok(pool.begin());
        ok(rolled_back.rollback());
        for (auto* tx : {&committed, &rolled_back}) {
            const auto again = tx->commit();
            ASSERT_FALSE(again.has_value());
            EXPECT_EQ(again.error().text(), "transaction is already over");
            const auto undo = tx->rollback();
            ASSERT_FALSE(undo.has_value());
            EXPECT_EQ(undo.error().text(), "transaction is already over");
        }
    }
    {
        auto tx = ok(pool.begin());
        ok(tx->execute("INSERT INTO t VALUES (3)"));
    } // dropped without commit
    EXPECT_EQ(count(), 2);
    {
        // A lease given back inside a transaction that nobody guards is rolled back too.
        auto lease = ok(pool.acquire());
        ok(lease->execute("BEGIN"));
        ok(lease->execute("INSERT INTO t VALUES (4)"));
    }
    EXPECT_EQ(count(), 2);
    for (std::size_t i = 0; i < pool.idle_connections(); ++i)
        EXPECT_TRUE(ok(pool.acquire())->autocommit());
}

TEST(Pool, AWriterWaitsForAnotherConnectionsCommit)
{
    // The busy timeout's wait (which the next test shows) ends at the other's commit.
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}}));
    ok(pool.execute("CREATE TABLE t (n INTEGER)"));
    auto holder = ok(pool.acquire());
    ok(holder->execute("BEGIN IMMEDIATE"));
    ok(holder->execute("INSERT INTO t VALUES (1)"));
    auto second = std::async(std::launch::async, [&] { return pool.execute("INSERT INTO t VALUES (2)"); });
    EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout); // held by the open transaction
    ok(holder->execute("COMMIT"));
    ASSERT_EQ(second.wait_for(4s), std::future_status::ready);
    EXPECT_TRUE(second.get().has_value());
    EXPECT_EQ(ok(ok(pool.fetch_one("SELECT group_concat(n) FROM t")).get_at<std::string>(0)), "1,2");
}

TEST(Pool, LockedByAnotherProcessWaitsForTheBusyTimeoutThenFails)
{
    ASSERT_TRUE(testing::sqlite3_tool_available()) << "needs the sqlite3 tool: install the Debian package sqlite3";
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}}));
    ok(pool.execute("CREATE TABLE t (n INTEGER)"));

    testing::Sqlite3Process other(dir / "a.db");
    ASSERT_TRUE(other.running());
    other.send("BEGIN IMMEDIATE;\nINSERT INTO t VALUES (1);\nSELECT 'holding';\n");
    ASSERT_TRUE(other.wait_for("holding", 10s));

    const auto started = std::chrono::steady_clock::now();
    const auto blocked = pool.execute("INSERT INTO t VALUES (2)");
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().text(), "error returned from database: (code: 5) database is locked");
    EXPECT_GE(waited, 4500ms);
    // Readers are not held up by the writer (write-ahead log).
    EXPECT_EQ(ok(ok(pool.fetch_one("SELECT count(*) FROM t")).get_at<std::int64_t>(0)), 0);

    other.send("COMMIT;\n");
    other.finish();
    ok(pool.execute("INSERT INTO t VALUES (2)"));
    EXPECT_EQ(ok(ok(pool.fetch_one("SELECT count(*) FROM t")).get_at<std::int64_t>(0)), 2);
}

// A close folds the write-ahead log back into the database once the last connection
// is closed: at once for idle ones, at its return for one still leased. What was
// committed stays, and the pool serves nothing after.
TEST(Pool, CloseEndsEveryConnectionAndRemovesTheLog)
{
    testing::TempDir dir;
    const auto file = dir / "a.db";
    const auto log = dir / "a.db-wal";
    auto pool = ok(Pool::open({.connect = {.file = file}}));
    ok(pool.execute("CREATE TABLE t (x)"));
    std::optional<PooledConnection> held = ok(pool.acquire());
    ok(pool.execute("INSERT INTO t VALUES (1)")); // on a second connection
    ok((*held)->execute("INSERT INTO t VALUES (2)"));
    EXPECT_EQ(pool.open_connections(), 2u);
    ASSERT_TRUE(std::filesystem::exists(log));

    pool.close();
    EXPECT_EQ(pool.open_connections(), 1u); // the held one
    EXPECT_TRUE(std::filesystem::exists(log));
    const auto refused = pool.acquire();
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(), "the database is closed");

    held.reset(); // given back: closed
    EXPECT_EQ(pool.open_connections(), 0u);
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(testing::run_sqlite3(file, {"SELECT group_concat(x) FROM t"}), "1,2\n");
}

// A connection that does not sync folds its log neither after a commit that fills it
// nor at its close; it folds again once it syncs. Nothing committed is lost either way.
TEST(Pool, AConnectionThatDoesNotSyncLeavesTheLogToOneThatDoes)
{
    testing::TempDir dir;
    const auto file = dir / "a.db";
    const auto log = dir / "a.db-wal";
    auto pool = ok(Pool::open({.connect = {.file = file}}));
    ok(pool.execute("CREATE TABLE t (x)"));
    std::optional<PooledConnection> held = ok(pool.acquire());
    const auto level = ok((*held)->sync_level());
    ASSERT_NE(level, 0);
    ok((*held)->set_sync_level(0));
    EXPECT_EQ(ok((*held)->sync_level()), 0);
    ok((*held)->execute("INSERT INTO t VALUES (zeroblob(8000000))")); // far more than a fold's pages
    EXPECT_LT(std::filesystem::file_size(file), 1'000'000u);

    ok((*held)->set_sync_level(level));
    ok((*held)->execute("INSERT INTO t VALUES (1)")); // the log is still full: this commit folds it
    EXPECT_GT(std::filesystem::file_size(file), 8'000'000u);

    ok((*held)->set_sync_level(0));
    ok((*held)->execute("INSERT INTO t VALUES (2)"));
    pool.close();
    held.reset(); // the last connection closes without a fold
    EXPECT_TRUE(std::filesystem::exists(log));

    auto again = ok(Pool::open({.connect = {.file = file}}));
    again.close(); // at its own level: folded and removed
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(testing::run_sqlite3(file, {"SELECT count(*) FROM t"}), "3\n");
}

// A table's columns are found in any case, as SQLite matches them, from the schema the
// connection holds: a column added here is seen at once, one another connection adds
// once a statement of this one has read the schema again. A temporary table of the
// name comes before the main one, as in an unqualified statement; a view is no table.
TEST(Pool, HasColumnAnswersAsAStatementNamingTheTableWould)
{
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}}));
    auto lease = ok(pool.acquire());
    ok(lease->execute_script("CREATE TABLE t (id INTEGER PRIMARY KEY, Zone TEXT); CREATE VIEW v AS SELECT 1 AS a;"));
    const struct {
        const char* table;
        std::optional<std::string_view> column;
        bool found;
    } cases[] = {
        {"t", "Zone", true},    {"t", "zone", true},        {"T", "ZONE", true}, {"t", "id", true},
        {"t", "title", false},  {"t", std::nullopt, true},  {"missing", "id", false},
        {"missing", std::nullopt, false}, {"v", "a", false}, {"v", std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ok(lease->has_column(c.table, c.column)), c.found) << c.table << "." << c.column.value_or("-");

    ok(lease->execute("ALTER TABLE t ADD COLUMN title TEXT"));
    EXPECT_TRUE(ok(lease->has_column("t", "title")));
    ok(lease->execute("CREATE TEMP TABLE t (other TEXT)"));
    EXPECT_TRUE(ok(lease->has_column("t", "other")));
    EXPECT_FALSE(ok(lease->has_column("t", "title")));
    ok(lease->execute("DROP TABLE temp.t"));

    testing::run_sqlite3(dir / "a.db", {"ALTER TABLE t ADD COLUMN later TEXT"});
    EXPECT_FALSE(ok(lease->has_column("t", "later")));
    ok(lease->execute("SELECT count(*) FROM t")); // reads the changed schema
    EXPECT_TRUE(ok(lease->has_column("t", "later")));
}

// Statements run while keeping is off are finalized after their run, one kept before
// as well, and keeping on keeps the next ones again. The prepared statements of the
// connection are listed by SQLite's own statement table.
TEST(Pool, StatementsRunWhileKeepingIsOffAreNotKept)
{
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}}));
    auto lease = ok(pool.acquire());
    const auto kept = [&](const std::string& text) {
        const auto rows = ok(lease->fetch_all("SELECT sql FROM sqlite_stmt WHERE sql = ?", {text}));
        return rows.size();
    };
    ok(lease->execute("SELECT 1"));
    lease->keep_statements(false);
    ok(lease->execute("SELECT 2"));
    ok(lease->execute("SELECT 2")); // prepared again, and runs again
    EXPECT_EQ(ok(ok(lease->fetch_one("SELECT 3")).get_at<std::int64_t>(0)), 3);
    EXPECT_EQ(kept("SELECT 1"), 1u);
    EXPECT_EQ(kept("SELECT 2"), 0u);
    EXPECT_EQ(kept("SELECT 3"), 0u);
    ok(lease->execute("SELECT 1")); // taken from the cache, and not given back to it
    EXPECT_EQ(kept("SELECT 1"), 0u);
    lease->keep_statements(true);
    ok(lease->execute("SELECT 2"));
    EXPECT_EQ(kept("SELECT 2"), 1u);
}

// A kept statement runs one run at a time: its text run again from inside a visitor of
// that run gets a statement of its own, finalized after it, and the kept one is used again
// later. Past 64 texts the least recently used statement that is not running makes room.
TEST(Pool, AKeptStatementServesOneRunAtATime)
{
    testing::TempDir dir;
    auto pool = ok(Pool::open({.connect = {.file = dir / "a.db"}}));
    auto lease = ok(pool.acquire());
    const auto kept = [&](const std::string& text) {
        return ok(lease->fetch_all("SELECT sql FROM sqlite_stmt WHERE sql = ?", {text})).size();
    };
    ok(lease->execute("CREATE TABLE t (n INTEGER)"));
    ok(lease->execute("INSERT INTO t (n) VALUES (1), (2), (3)"));
    const std::string each = "SELECT n FROM t ORDER BY n";
    const auto read = [&](const std::function<void(std::int64_t)>& also) {
        std::vector<std::int64_t> seen;
        ok(lease->each_row(each, {}, [&](const RowView& row) {
            seen.push_back(row.cell(0).integer);
            also(seen.back());
            return seen.size() < 10; // a run started again ends here
        }));
        return seen;
    };
    const std::vector<std::int64_t> all = {1, 2, 3};
    for (int run = 0; run < 2; ++run) { // the first prepares its statement, the second is lent the kept one
        SCOPED_TRACE(run);
        std::vector<std::int64_t> inner;
        const auto outer = read([&](std::int64_t n) {
            if (n == 2)
                inner = read([&](std::int64_t m) {
                    if (m == 1)
                        EXPECT_EQ(kept(each), 2u); // the two runs' statements
                });
        });
        EXPECT_EQ(outer, all);
        EXPECT_EQ(inner, all);
        EXPECT_EQ(kept(each), 1u);
    }

    // Seventy texts run while the first statement runs, the least recently used.
    const auto during = read([&](std::int64_t n) {
        if (n == 1)
            for (int i = 0; i < 70; ++i)
                ok(lease->execute("SELECT " + std::to_string(i)));
    });
    EXPECT_EQ(during, all);
    EXPECT_EQ(kept(each), 1u);
    EXPECT_EQ(kept("SELECT 0"), 0u);
    EXPECT_EQ(kept("SELECT 69"), 1u);
    EXPECT_LE(ok(lease->fetch_all("SELECT sql FROM sqlite_stmt")).size(), 64u + 1u); // this one
}

// A connection given back while it does not sync is closed, not lent again: the next
// lease syncs, and what the closed one wrote is still there.
TEST(Pool, AConnectionGivenBackWithoutSyncingIsNotLentAgain)
{
    testing::TempDir dir;
    const auto file = dir / "a.db";
    auto pool = ok(Pool::open({.connect = {.file = file}, .max_connections = 1}));
    ok(pool.execute("CREATE TABLE t (x)"));
    const auto level = ok(ok(pool.acquire())->sync_level());
    ASSERT_NE(level, 0);
    {
        auto lease = ok(pool.acquire());
        ok(lease->set_sync_level(0));
        ok(lease->execute("INSERT INTO t VALUES (1)"));
    }
    auto next = ok(pool.acquire());
    EXPECT_TRUE(next->syncs());
    EXPECT_EQ(ok(next->sync_level()), level);
    EXPECT_EQ(ok(ok(next->fetch_one("SELECT count(*) FROM t")).get_at<std::int64_t>(0)), 1);
}

} // namespace
} // namespace platform::sql
