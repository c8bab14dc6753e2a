/*
 * Tests how the reading position is reported, persisted and resumed, and how the recent books
 * reach the menu. A report stays in memory until persist_cursor_state writes it; the resume
 * commands then answer from the database and leave out a node that is trashed or not in the book.
 * DbApp starts a whole application on a temporary directory and waits for its database, so a test
 * can mix commands with direct SQL through the pool. The menu tests change rows by SQL and must
 * call refresh_recent_books before they look at the menu.
 */
#include "folvane/commands/db/cursor.hpp"
#include "folvane/commands/db/db_commands.hpp"
#include "folvane/menu/app_menu.hpp"
#include "platform/sql/testing/support.hpp"
#include "test_app.hpp"

using namespace folvane;
using lib::Json;
using lib::testing::RunningApp;
using platform::sql::testing::ok;
using platform::sql::testing::TempDir;

namespace {

lib::Application db_app()
{
    auto app = lib::testing::application_with(
        {commands::db::commands(), commands::db::cursor_commands(), menu::commands()}, commands::db::start_database);
    // Without the installed menu bar, the recent books tests would have no "file.open_recent"
    // entry to look up.
    app.install_menu = menu::install_app_menu;
    return app;
}

// The directory must stay declared before the application: the constructor passes its path to the
// application, and in reverse order of destruction the application goes first.
struct DbApp {
    DbApp()
        : app(db_app(), dir.path())
    {
        // The pool must not be used until this wait is over. The check after it is an EXPECT
        // because the ASSERT macros return from the function, which a constructor does not allow.
        commands::db::wait_for_database(app.shell->handle());
        EXPECT_EQ(app.call("is_db_ready").payload, true);
        // The menu bar starts locked; the lock status read opens it where no password is set.
        menu::apply_menu_lock(app.shell->handle(), false);
    }
    platform::sql::Pool& pool() { return **app.state().pool(); }
    // For calls that should succeed: a refusal is recorded as a test failure, yet the payload is
    // still returned. Tests that expect a refusal use app.call and look at the reply themselves.
    Json call(std::string cmd, Json args = Json::object())
    {
        auto reply = app.call(std::move(cmd), std::move(args));
        EXPECT_TRUE(reply.ok) << reply.payload.dump();
        return reply.payload;
    }
    TempDir dir;
    RunningApp app;
};

// The offset is taken as Json so that a test can also send values of the wrong type.
Json cursor(std::string book, std::string node, Json offset)
{
    return {{"bookId", std::move(book)}, {"nodeId", std::move(node)}, {"offset", std::move(offset)}};
}

std::string setting(platform::sql::Pool& pool, const char* key)
{
    return ok(ok(pool.fetch_one("SELECT value FROM settings WHERE key = ?", {key})).get<std::string>("value"));
}

} // namespace

TEST(Cursor, NothingToPersistBeforeTheFirstReport)
{
    DbApp db;
    EXPECT_EQ(db.call("persist_cursor_state"), Json());
    EXPECT_EQ(setting(db.pool(), "last_opened_book"), "");
    EXPECT_EQ(db.call("get_last_opened_book"), Json());
}

TEST(Cursor, PersistAndResumeRoundTrip)
{
    DbApp db;
    auto node = ok(ok(db.pool().fetch_one("SELECT id FROM nodes WHERE book_id = 'demo_book' AND type = 'section' "
                                          "ORDER BY position LIMIT 1"))
                       .get<std::string>("id"));
    db.call("update_cursor_state", cursor("other", "x", 1));
    // UINT64_MAX is above the largest signed 64-bit integer, which is the most an SQLite INTEGER
    // holds, so this checks that such an offset survives storage and comes back unchanged.
    db.call("update_cursor_state", cursor("demo_book", node, UINT64_MAX)); // the later report wins whole
    db.call("persist_cursor_state");
    auto last = db.call("get_last_opened_book");
    EXPECT_EQ(last["book_id"], "demo_book");
    EXPECT_EQ(last["node_id"], node);
    EXPECT_FALSE(last["node_title"].get<std::string>().empty());
    EXPECT_EQ(last["cursor_offset"], UINT64_MAX);

    // A node in the trash is not resumed; the book still is.
    ok(db.pool().execute("UPDATE nodes SET deleted_at = '2026-01-01' WHERE id = ?", {node}));
    last = db.call("get_last_opened_book");
    EXPECT_EQ(last["book_id"], "demo_book");
    EXPECT_EQ(last["node_id"], "");
    EXPECT_EQ(last["node_title"], "");
}

TEST(Cursor, EachBookKeepsWhereItWasLeft)
{
    DbApp db;
    const auto sections = ok(db.pool().fetch_all("SELECT id FROM nodes WHERE book_id = 'demo_book' AND "
                                                 "type = 'section' ORDER BY position LIMIT 2"));
    ASSERT_EQ(sections.size(), 2u);
    // The second section is used so that an answer falling back to the book's first section would
    // not pass.
    const auto node = ok(sections[1].get<std::string>("id"));
    ok(db.pool().execute("INSERT INTO books (id, title, author, created_at, updated_at) VALUES ('b2', 'B', '', '', '')"));
    db.call("update_cursor_state", cursor("demo_book", node, 42));
    // Persisting here is needed because a later report replaces the one in memory: without it, the
    // report for b2 would wipe out the demo book's position before it was written.
    db.call("persist_cursor_state");
    db.call("update_cursor_state", cursor("b2", "gone", 7));
    db.call("persist_cursor_state");

    // The demo book was left first, at its second section; the last opened book is b2.
    auto demo = db.call("get_book_position", {{"bookId", "demo_book"}});
    EXPECT_EQ(demo["node_id"], node);
    EXPECT_EQ(demo["cursor_offset"], 42);
    EXPECT_EQ(db.call("get_last_opened_book")["book_id"], "b2");
    // A section that is no node of the book's is no position in it.
    auto b2 = db.call("get_book_position", {{"bookId", "b2"}});
    EXPECT_EQ(b2["book_id"], "b2");
    EXPECT_EQ(b2["node_id"], "");
    EXPECT_EQ(db.call("get_book_position", {{"bookId", "no-such-book"}}), Json());
}

TEST(Cursor, UnknownOrEmptyBooksAreRememberedButNotResumed)
{
    DbApp db;
    for (const char* book : {"", "no-such-book"}) {
        db.call("update_cursor_state", cursor(book, "n", 3));
        db.call("persist_cursor_state");
        // The setting keeps the reported id even though no such book exists; it is the read that
        // finds nothing to resume and answers null.
        EXPECT_EQ(setting(db.pool(), "last_opened_book"), book);
        EXPECT_EQ(db.call("get_last_opened_book"), Json());
    }
}

TEST(Cursor, OffsetMustBeAnUnsignedInteger)
{
    DbApp db;
    // A negative number, a fraction, a number as text and null are refused, and the message names
    // the argument. Zero is the lowest offset accepted.
    for (Json bad : {Json(-1), Json(1.5), Json("3"), Json()}) {
        auto reply = db.app.call("update_cursor_state", cursor("b", "n", bad));
        EXPECT_FALSE(reply.ok) << bad.dump();
        EXPECT_TRUE(reply.payload.get<std::string>().starts_with("invalid args `offset`")) << reply.payload;
    }
    EXPECT_EQ(db.call("update_cursor_state", cursor("b", "n", 0)), Json());
}

TEST(RecentBooks, TheEightMostRecentlyOpenedLiveBooks)
{
    DbApp db;
    // Days 10 to 21 all have two digits, so the dates sort correctly as text. b11 is the newest
    // but is trashed below, which leaves b10 down to b3 as the eight; b2, b1 and b0 fall off the
    // end.
    for (int i = 0; i < 12; ++i)
        ok(db.pool().execute("INSERT INTO books (id, title, author, created_at, updated_at, last_opened_at) "
                             "VALUES (?, ?, '', '', '', ?)",
                             {"b" + std::to_string(i), "Book " + std::to_string(i),
                              "2026-01-" + std::to_string(10 + i)}));
    ok(db.pool().execute("UPDATE books SET deleted_at = 'x' WHERE id = 'b11'"));
    db.call("refresh_recent_books");
    auto items = db.app.shell->menu()->find("file.open_recent")->children;
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items.front().id, "file.open_recent.b10");
    EXPECT_EQ(items.back().id, "file.open_recent.b3");
}

// The demo book exists here but has never been opened, so it does not count as recent and the
// placeholder item is shown.
TEST(RecentBooks, NoneOpenedShowsTheEmptyItem)
{
    DbApp db;
    db.call("refresh_recent_books");
    auto items = db.app.shell->menu()->find("file.open_recent")->children;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, "file.open_recent_empty");
}

TEST(Cursor, APersistThatIsNotWrittenSaysSo)
{
    // Each trigger makes one of the two writes fail. The WHEN clause limits the second trigger to
    // this one key, so other settings can still be inserted.
    const struct {
        const char* name;
        const char* trigger;
        const char* last_opened; // the setting after the refused persist
    } cases[] = {
        {"the book's row", "CREATE TRIGGER refuse BEFORE UPDATE ON books BEGIN SELECT RAISE(ABORT, 'no cursor'); END",
         "demo_book"},
        {"the setting", "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'last_opened_book' "
                        "BEGIN SELECT RAISE(ABORT, 'no cursor'); END",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case keeps the first trigger out of the second case; both are
        // named "refuse" and could not exist side by side.
        DbApp db;
        ok(db.pool().execute(c.trigger));
        db.call("update_cursor_state", cursor("demo_book", "n", 5));
        auto reply = db.app.call("persist_cursor_state", Json::object());
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.payload, "Could not save the cursor because of a database error; the error log has the details");
        // The statement that was not refused is still written.
        EXPECT_EQ(setting(db.pool(), "last_opened_book"), c.last_opened);
    }
}
