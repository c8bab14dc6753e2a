// The migration runner: checksums, bookkeeping rows and its refusals.
#include "platform/sql/migration.hpp"
#include "platform/sql/pool.hpp"

#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace platform::sql {
namespace {

using testing::ok;

// The width of two keeps leading zeros: the bytes cb 00 75 print as cb0075, not cb075, so 48 bytes
// always give 96 digits.
std::string hex(const Checksum& c)
{
    std::string out;
    for (const auto b : c)
        out += fmt::format("{:02x}", b);
    return out;
}

// These digests are written out by hand, because the tests below compute their expected checksums
// with sha384 itself and would agree with a wrong digest.
TEST(Sha384, MatchesThePublishedVectors)
{
    EXPECT_EQ(hex(sha384("abc")), "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded163"
                                  "1a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
    EXPECT_EQ(hex(sha384("")), "38b060a751ac96384cd9327eb1b1e36a21fdb71114be0743"
                               "4c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b");
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder and a database
// without tables.
class MigrationTest : public ::testing::Test {
protected:
    MigrationTest()
        : pool(ok(Pool::open({.connect = {.file = dir / "m.db"}})))
    {
    }

    // Returns the runner's result without unwrapping it, so that a test can look at a refusal. The
    // callback holds only the pointer, so the vector must live through the call; without one,
    // after_apply stays empty and the runner skips it. The lease goes back to the pool on return.
    [[nodiscard]] Result<void> run(const std::vector<Migration>& list, std::vector<std::int64_t>* applied = nullptr)
    {
        auto lease = ok(pool.acquire());
        MigrateOptions options;
        if (applied != nullptr)
            options.after_apply = [applied](std::int64_t v) { applied->push_back(v); };
        return run_migrations(*lease, list, options);
    }

    // Sorted by name, so the order of creation does not matter; _migrations comes before a because
    // the underscore sorts before lower-case letters.
    std::vector<std::string> tables()
    {
        std::vector<std::string> names;
        for (const auto& row : ok(pool.fetch_all("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            names.push_back(ok(row.get<std::string>("name")));
        return names;
    }

    // Must stay declared before pool: the pool opens its file in this folder, and as members are
    // destroyed in reverse, it is gone before the folder is removed.
    testing::TempDir dir;
    Pool pool;
    // Each entry has a part to play: 1 runs two statements with a comment between them, 2 holds no
    // statement yet must still be recorded, and 3 creates b, whose absence shows that a run
    // stopped early.
    std::vector<Migration> list = {
        Migration::make(1, "one", "CREATE TABLE a (x INTEGER);\n-- a comment line\nINSERT INTO a VALUES (1);"),
        Migration::make(2, "two", "-- nothing but a comment\n"),
        Migration::make(3, "three", "CREATE TABLE b (y TEXT);"),
    };
};

TEST_F(MigrationTest, AppliesEachOnceAndRecordsIt)
{
    std::vector<std::int64_t> applied;
    ok(run(list, &applied));
    EXPECT_EQ(applied, (std::vector<std::int64_t>{1, 2, 3}));
    const auto rows = ok(pool.fetch_all(
        "SELECT version, description, success, checksum, execution_time, installed_on FROM _migrations ORDER BY version"));
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ok(rows[i].get<std::int64_t>("version")), list[i].version);
        EXPECT_EQ(ok(rows[i].get<std::string>("description")), list[i].description);
        EXPECT_EQ(ok(rows[i].get<bool>("success")), true);
        const auto sum = ok(rows[i].get<Blob>("checksum"));
        // Fatal on a mismatch, because the memcmp below reads 48 bytes from the recorded blob.
        ASSERT_EQ(sum.size(), 48u);
        EXPECT_EQ(std::memcmp(sum.data(), sha384(list[i].sql).data(), 48), 0);
        // Zero is allowed, as the clock may not advance during a script as short as the second
        // one.
        EXPECT_GE(ok(rows[i].get<std::int64_t>("execution_time")), 0);
        // The runner's INSERT leaves this column out, so the text comes from the table's
        // CURRENT_TIMESTAMP default.
        EXPECT_FALSE(ok(rows[i].get<std::string>("installed_on")).empty());
    }
    // The second run finds all three versions recorded and applies none. Table a still holding one
    // row shows that the INSERT of migration 1 ran once.
    applied.clear();
    ok(run(list, &applied));
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(ok(ok(pool.fetch_one("SELECT count(*) FROM a")).get_at<std::int64_t>(0)), 1);
}

// Two starts at once: after this run applied 1, another connection runs its list (as a
// second start of the program would, between this run's reading of the rows and its
// next migration). This run then finds their rows under the write lock and passes over
// them, applying nothing twice, or refuses one the other recorded with another text.
TEST_F(MigrationTest, AMigrationAnotherConnectionAppliedMeanwhileIsPassedOver)
{
    auto changed = list;
    // One trailing space leaves the SQL's effect alone but changes its checksum, which is taken
    // over the exact text.
    changed[2] = Migration::make(3, "three", std::string(list[2].sql) + " ");
    const struct {
        const char* name;
        std::vector<Migration> other; // the other connection's list
        std::string error;            // this run's failure; empty: it succeeds
    } cases[] = {
        {"the same list", list, ""},
        {"a modified migration", changed, "migration 3 was previously applied but has been modified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir here;
        auto mine = ok(Pool::open({.connect = {.file = here / "m.db"}}));
        auto other = ok(Pool::open({.connect = {.file = here / "m.db"}}));
        std::vector<std::int64_t> applied;
        MigrateOptions options;
        // Called after the COMMIT of migration 1, when this connection holds no write lock, so the
        // other one can begin its own transactions. It finds 1 recorded and applies 2 and 3, which
        // are missing from the rows this run has already read.
        options.after_apply = [&](std::int64_t v) {
            applied.push_back(v);
            if (v == 1) {
                auto lease = ok(other.acquire());
                ok(run_migrations(*lease, c.other));
            }
        };
        auto lease = ok(mine.acquire());
        const auto r = run_migrations(*lease, list, options);
        EXPECT_EQ(r ? std::string() : r.error().text(), c.error);
        // The same in both cases: a migration found under the lock does not reach after_apply.
        // With the same list 2 and 3 are passed over; with the modified one 2 is passed over and 3
        // is refused.
        EXPECT_EQ(applied, std::vector<std::int64_t>{1});
        // All three are recorded even when this run fails, since the other connection committed 2
        // and 3.
        EXPECT_EQ(ok(ok(mine.fetch_one("SELECT group_concat(version) FROM (SELECT version FROM _migrations "
                                       "ORDER BY version)")).get_at<std::string>(0)),
                  "1,2,3");
        EXPECT_EQ(ok(ok(mine.fetch_one("SELECT count(*) FROM a")).get_at<std::int64_t>(0)), 1);
    }
}

TEST_F(MigrationTest, RefusesAModifiedMigrationAndStopsThere)
{
    // Leaves 3 pending, so that the run below has something it could wrongly apply after the
    // refusal.
    ok(run({list[0], list[1]}));
    auto changed = list;
    changed[0] = Migration::make(1, "one", std::string(list[0].sql) + " ");
    const auto r = run(changed);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), ErrorKind::Migrate);
    EXPECT_EQ(r.error().text(), "migration 1 was previously applied but has been modified");
    EXPECT_EQ(tables(), (std::vector<std::string>{"_migrations", "a"})); // 3 not applied
}

TEST_F(MigrationTest, RefusesARecordedVersionItDoesNotKnow)
{
    ok(run(list));
    // The one-byte checksum plays no part: unknown versions are refused before checksums are
    // compared.
    ok(pool.execute("INSERT INTO _migrations (version, description, success, checksum, execution_time) "
                    "VALUES (14, 'newer', TRUE, x'00', 0)"));
    const auto r = run(list);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(), "migration 14 was previously applied but is not among the built-in migrations");
}

TEST_F(MigrationTest, RefusesAPartlyAppliedMigrationBeforeApplyingAnything)
{
    ok(run({list[0]}));
    // Set by hand, because the runner writes its row with TRUE in the migration's own transaction,
    // and a failure rolls both back.
    ok(pool.execute("UPDATE _migrations SET success = FALSE WHERE version = 1"));
    const auto r = run(list);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(),
              "migration 1 is partially applied; repair the database and remove its row from the _migrations table");
    // Table a is left from the first run; b is missing because the refusal comes while the records
    // are read, before any migration is tried.
    EXPECT_EQ(tables(), (std::vector<std::string>{"_migrations", "a"}));
}

// A record is partial as SQLite compares its success with false: a zero in any form the
// column's numeric affinity turns into 0, not a text or a blob. The lowest partial version
// is the one named.
TEST_F(MigrationTest, APartialRecordIsOneWhoseSuccessEqualsFalse)
{
    ok(run(list));
    const struct {
        const char* success;
        // For example, '0' is stored as the integer 0 and equals false, while 'false' stays a
        // text, which SQLite never finds equal to a number.
        bool partial;
    } cases[] = {{"0", true}, {"'0'", true}, {"0.0", true}, {"' 0'", true}, {"'false'", false},
                 {"x'00'", false}, {"0.5", false}, {"TRUE", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.success);
        // The first UPDATE clears what the previous case left. The value is joined into the SQL
        // because it is a literal to be parsed, such as x'00', not a text to bind. Rows 2 and 3
        // both change, so naming 2 shows that the lowest version is reported.
        ok(pool.execute_script(std::string("UPDATE _migrations SET success = TRUE; UPDATE _migrations SET success = ")
                               + c.success + " WHERE version IN (2, 3)"));
        const auto r = run(list);
        if (c.partial) {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().text(), "migration 2 is partially applied; repair the database and remove its row "
                                        "from the _migrations table");
        } else {
            EXPECT_TRUE(r.has_value());
        }
    }
}

TEST_F(MigrationTest, AFailingStatementRollsItsMigrationBack)
{
    // The first statement of migration 2 succeeds and the second fails, so c would remain if the
    // script were not undone as a whole.
    const std::vector<Migration> bad = {
        list[0],
        Migration::make(2, "bad", "CREATE TABLE c (z INTEGER);\nINSERT INTO nowhere VALUES (1);"),
        list[2],
    };
    const auto r = run(bad);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(),
              "while executing migration 2: error returned from database: (code: 1) no such table: nowhere");
    EXPECT_EQ(tables(), (std::vector<std::string>{"_migrations", "a"})); // c rolled back, 3 not tried
    // Migration 1 was committed in its own transaction and stays recorded; 2 left no row, so a
    // later run would try it again.
    EXPECT_EQ(ok(ok(pool.fetch_one("SELECT max(version) FROM _migrations")).get_at<std::int64_t>(0)), 1);
}

} // namespace
} // namespace platform::sql
