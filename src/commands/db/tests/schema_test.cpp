// Start-up on a real data folder: schema, demo book, settings, migration records.
#include "folvane/commands/db/column_upgrades.hpp"
#include "folvane/commands/db/init_db.hpp"
#include "folvane/commands/db/migrations.hpp"

#include "db_test_support.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::db {
namespace {

using namespace testing;

// Runs start-up against a temporary folder and then reads the database file it leaves by path,
// apart from the pool that start-up returns. Expected answers stand inline or in fixture files
// compared as whole text, so a change to the schema, the demo book or the default settings needs
// the matching fixture changed too. Tests that start twice keep the same folder and alter the
// database in between, to see what the second start repeats, restores or refuses. The column
// upgrades run directly on a hand-made old database, and the last test checks the built-in
// migrations without any database.
class StartUpTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so a machine without the tool gets
    // this reason and no trail of later errors.
    void SetUp() override
    {
        ASSERT_TRUE(platform::sql::testing::sqlite3_tool_available())
            << "needs the sqlite3 tool: install the Debian package sqlite3";
    }

    // Declaration order matters: data is built from dir, and db from data.
    platform::sql::testing::TempDir dir;
    std::filesystem::path data = dir / "missing" / "data"; // start-up creates the parents
    std::filesystem::path db = data / "folvane.db";
};

TEST_F(StartUpTest, FreshInstallIsReadyOnTheFirstAttemptWithTheFullSchema)
{
    const StartUp s = start(data);
    // front() is evaluated only when the expectation fails, and then there is at least one line.
    EXPECT_TRUE(s.error_lines.empty()) << s.error_lines.front();
    EXPECT_TRUE(s.pauses.empty());
    ASSERT_NE(s.pool, nullptr);

    EXPECT_EQ(run_sqlite3(db, {".schema"}), read_file(fixture("schema.sql")));
    // sqlite3 sorts the names down the columns and pads them, so the trailing spaces count and one
    // new table can shift the whole layout.
    EXPECT_EQ(run_sqlite3(db, {".tables"}),
              "_migrations     contents        messages        sessions_log  \n"
              "backup_log      daily_progress  nodes           settings      \n"
              "books           lore_items      sessions      \n");
    // WAL mode is stored in the database file, so other connections than the program's own see it.
    EXPECT_EQ(query(db, "PRAGMA journal_mode"), "wal\n");
    // The duration differs from run to run, so only its sign is compared. Of the checksum only the
    // length is; CarryTheDigestsOfTheirTexts checks the digests themselves.
    EXPECT_EQ(query(db, "SELECT version, description, success, length(checksum), execution_time >= 0 "
                        "FROM _migrations ORDER BY version"),
              read_file(fixture("migration_records.txt")));
}

TEST_F(StartUpTest, FreshInstallHoldsTheDemoBookAndTheSettings)
{
    ASSERT_NE(start(data).pool, nullptr);
    // No ORDER BY is needed: the demo book is the only row, and deleting it in a later test leaves
    // a count of 0.
    EXPECT_EQ(query(db, "SELECT * FROM books"), read_file(fixture("demo_books.txt")));
    EXPECT_EQ(query(db, "SELECT * FROM nodes ORDER BY rowid"), read_file(fixture("demo_nodes.txt")));
    EXPECT_EQ(query(db, "SELECT node_id, word_count, updated_at, deleted_at, content FROM contents ORDER BY rowid"),
              read_file(fixture("demo_contents.txt")));
    EXPECT_EQ(query(db, "SELECT key, value FROM settings ORDER BY rowid"), read_file(fixture("settings.txt")));
}

TEST_F(StartUpTest, SecondStartReappliesOnlyMigrationsTenAndTwelve)
{
    ASSERT_NE(start(data).pool, nullptr);
    // Mark every record as old, so that rewritten ones stand out.
    query(db, "UPDATE _migrations SET installed_on = '2000-01-01 00:00:00', execution_time = 7");
    const std::string tables_before = run_sqlite3(db, {".dump"});

    const StartUp again = start(data);
    ASSERT_NE(again.pool, nullptr);
    EXPECT_TRUE(again.error_lines.empty());
    // Either changed column gives a rewritten record away, so a rerun that happens to take 7 again
    // is still found by its date.
    EXPECT_EQ(query(db, "SELECT version FROM _migrations "
                        "WHERE installed_on != '2000-01-01 00:00:00' OR execution_time != 7 ORDER BY version"),
              "10\n12\n");
    // Drops the record rows, which migrations 10 and 12 rewrite; all other lines of the dump,
    // schema and data, must be equal before and after.
    const auto without_records = [](const std::string& dump) {
        std::istringstream in(dump);
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with("INSERT INTO _migrations"))
                out += line + "\n";
        return out;
    };
    EXPECT_EQ(without_records(run_sqlite3(db, {".dump"})), without_records(tables_before));
    // Start-up's writes did not wait for the disk; the connection it leaves in the pool
    // syncs as any new one does.
    auto fresh = ok(platform::sql::Pool::open(database_options(data)));
    EXPECT_EQ(ok(ok(again.pool->acquire())->sync_level()), ok(ok(fresh.acquire())->sync_level()));
}

TEST_F(StartUpTest, UserSettingsStayAndDeletedDefaultsComeBack)
{
    ASSERT_NE(start(data).pool, nullptr);
    query(db, "UPDATE settings SET value = '50' WHERE key = 'pomodoro_work_duration';"
              "DELETE FROM settings WHERE key IN ('auto_resume', 'encrypted');"
              "DELETE FROM books WHERE id = 'demo_book';");
    ASSERT_NE(start(data).pool, nullptr);
    // The changed 50 survives and auto_resume returns as 1. The deleted 'encrypted' is asked for
    // too but has no row in the answer: it is not written again.
    EXPECT_EQ(query(db, "SELECT key, value FROM settings WHERE key IN "
                        "('pomodoro_work_duration', 'auto_resume', 'encrypted') ORDER BY key"),
              "auto_resume|1\npomodoro_work_duration|50\n");
    EXPECT_EQ(query(db, "SELECT count(*) FROM books"), "0\n"); // migration 3 never runs again
}

TEST_F(StartUpTest, RefusedRecordsFailEveryAttempt)
{
    // The one-byte checksum x'00' can never equal a SHA-384 digest of 48 bytes. Version 14 has to
    // stay outside the built-in list; once a migration 14 exists, this case needs a higher number.
    const struct {
        const char* name;
        const char* change;
        const char* error;
    } cases[] = {
        {"applied migration modified", "UPDATE _migrations SET checksum = x'00' WHERE version = 3",
         "migration 3 was previously applied but has been modified"},
        {"version from a newer program",
         "INSERT INTO _migrations (version, description, success, checksum, execution_time) "
         "VALUES (14, 'future', TRUE, x'00', 0)",
         "migration 14 was previously applied but is not among the built-in migrations"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, because a refused record stays in the database and would
        // fail the next case's first start.
        platform::sql::testing::TempDir here;
        ASSERT_NE(start(here.path()).pool, nullptr);
        query(here / "folvane.db", c.change);
        const StartUp s = start(here.path());
        EXPECT_EQ(s.pool, nullptr);
        const std::string e = c.error;
        EXPECT_EQ(s.error_lines, (std::vector<std::string>{"DB init attempt 1 failed: " + e,
                                                           "DB init attempt 2 failed: " + e,
                                                           "DB init attempt 3 failed: " + e,
                                                           "DB init failed after 3 attempts"}));
        // Three attempts have two pauses between them; none follows the last.
        EXPECT_EQ(s.pauses, (std::vector<std::chrono::milliseconds>{db_init_pause, db_init_pause}));
    }
}

TEST_F(StartUpTest, AFolderThatCannotBeMadeFailsWithTheSystemText)
{
    // The temporary stream closes at the end of the statement, so a plain file already stands
    // where a parent folder is needed.
    std::ofstream(dir / "file") << "x";
    const StartUp s = start(dir / "file" / "data");
    EXPECT_EQ(s.pool, nullptr);
    ASSERT_EQ(s.error_lines.size(), 4u);
    EXPECT_EQ(s.error_lines[0], "DB init attempt 1 failed: Not a directory (os error 20)");
}

TEST_F(StartUpTest, ColumnUpgradesFillAnOldDatabase)
{
    // This test never calls start, which otherwise makes the folders.
    std::filesystem::create_directories(data);
    query(db, "CREATE TABLE nodes (id TEXT PRIMARY KEY, type TEXT, title TEXT, Zone TEXT);"
              "CREATE TABLE contents (node_id TEXT PRIMARY KEY);"
              "CREATE TABLE books (id TEXT PRIMARY KEY, title TEXT);"
              "INSERT INTO nodes (id, type, title) VALUES ('n', 'part', 'N');"
              "INSERT INTO books (id, title) VALUES ('b', 'B');");
    // Opening the pool directly keeps the migrations out, so the columns found below come from the
    // upgrades alone.
    auto pool = ok(platform::sql::Pool::open(database_options(data)));
    auto lease = ok(pool.acquire());
    run_column_upgrades(*lease);
    run_column_upgrades(*lease); // a second run changes nothing
    // SQLite appends added columns at the end, so this list also fixes the order in which they are
    // added.
    EXPECT_EQ(query(db, "SELECT group_concat(name, ',') FROM pragma_table_info('nodes')"),
              "id,type,title,Zone,book_id,deleted_at,subtype\n"); // "zone" is taken in another case
    EXPECT_EQ(query(db, "SELECT group_concat(name, ',') FROM pragma_table_info('books')"),
              "id,title,master_context,daily_word_goal,settings_json,cover_front_path,cover_back_path,blurb,"
              "author_bio,spine_color,last_active_node_id,last_cursor_offset,last_opened_at,lock_hash,lock_salt,"
              "book_type,deleted_at\n");
    // Book 'b' was inserted before these columns existed; it must read their defaults, not null.
    EXPECT_EQ(query(db, "SELECT book_type, spine_color, settings_json, daily_word_goal FROM books"),
              "novel|#0e0e0f|{}|0\n");
    EXPECT_EQ(query(db, "SELECT group_concat(name, ',') FROM pragma_table_info('contents')"), "node_id,deleted_at\n");
}

TEST(BuiltinMigrations, CarryTheDigestsOfTheirTexts)
{
    // The digests come from the build; a stale or wrong one would refuse every database.
    for (const auto& migration : builtin_migrations())
        EXPECT_EQ(migration.checksum, platform::sql::sha384(migration.sql)) << "migration " << migration.version;
}

} // namespace
} // namespace folvane::commands::db
