/*
 * Drives the book and settings commands by name through a running application and checks both
 * their replies and the stored rows. A test sends JSON arguments, then reads the tables with SQL
 * of its own, so a command that answers well but stores the wrong thing still fails. Expected rows
 * are text with "|" between columns and a newline after each row. Each test builds its own
 * StoreApp, and the last one builds it without a ready database to see which commands refuse to
 * run.
 */
#include "store_app.hpp"

#include <regex>

using namespace folvane;
using namespace folvane::commands::testing;

namespace {

// Times the program stamps itself end in "+00:00", while times sent by the caller are stored as
// sent, with their "Z". The fraction may be missing or have 3, 6 or 9 digits.
const std::regex utc_time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.(\d{3}|\d{6}|\d{9}))?\+00:00)");

} // namespace

// The second book sends an empty author, which is stored as empty and not replaced by a default.
// The "now" that is sent fills both created_at and updated_at.
TEST(Books, CreateStoresTheSentFieldsTheDefaultsAndTheStartingContext)
{
    StoreApp s;
    s.create_book("b1", "Tom & \"Jerry\"");
    s.call("create_book", {{"id", "b2"}, {"title", "Goals"}, {"author", ""}, {"now", "2026-05-06T07:08:09.010Z"},
                           {"coverColor", "#123456"}, {"wordGoal", 500}, {"dailyWordGoal", 1000}});
    EXPECT_EQ(s.sqlite("SELECT id, author, created_at, updated_at, word_goal, daily_word_goal, cover_color, "
                       "settings_json, blurb, author_bio, spine_color, book_type, language, deleted_at "
                       "FROM books WHERE id IN ('b1', 'b2') ORDER BY id"),
              "b1|Anonymous|2026-01-02T03:04:05.678Z|2026-01-02T03:04:05.678Z|0|0|#c8a96e|{}|||#0e0e0f|novel|en|NULL\n"
              "b2||2026-05-06T07:08:09.010Z|2026-05-06T07:08:09.010Z|500|1000|#123456|{}|||#0e0e0f|novel|en|NULL\n");
    const auto book = s.call("get_book", {{"id", "b1"}});
    // The title has quotes and an ampersand, which must reach the context unescaped. This check
    // ties the command to starting_master_context; the literal text below then pins what that
    // function returns.
    EXPECT_EQ(book["master_context"], commands::db::starting_master_context("Tom & \"Jerry\""));
    EXPECT_EQ(book["is_locked"], false);
    EXPECT_EQ(commands::db::starting_master_context("T"),
              "---\n# T — Master Context\n\n## Core Thesis\n[Write your book's central argument here]\n\n"
              "## Key Concepts\n[Define your terminology]\n\n## Tone & Style\n[Describe the writing style]\n\n"
              "## AI Assistant Rules\nChallenge arguments. Find logical gaps.\n"
              "Do NOT agree blindly. Do NOT invent references.\n---");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = 'b1'"), "0\n");
}

// The second create must fail without overwriting: the first title stays, and the log gets a line
// with the command's name and the same message the caller received.
TEST(Books, ADuplicateIdFailsIsLoggedAndLeavesTheFirstBook)
{
    StoreApp s;
    s.create_book("b1", "First");
    const auto error = s.fail("create_book", {{"id", "b1"}, {"title", "Second"}, {"author", ""}, {"now", fixture_now},
                                              {"coverColor", "#000"}});
    EXPECT_EQ(error, "A book with the id b1 already exists");
    EXPECT_EQ(s.sqlite("SELECT title FROM books WHERE id = 'b1'"), "First\n");
    const auto log = read_file(s.dir.path() / "logs" / "app_errors.log");
    EXPECT_NE(log.find("] [create_book] " + error + "\n"), std::string::npos) << log;
}

TEST(Books, TrashTouchWordCountAndMasterContext)
{
    StoreApp s;
    add_fixture_books(s);
    s.call("delete_book", {{"id", "b2"}});
    const auto stamp = s.sqlite("SELECT deleted_at FROM books WHERE id = 'b2'");
    // The query output ends in a newline, which has to be cut off because regex_match must match
    // the whole string.
    EXPECT_TRUE(std::regex_match(stamp.substr(0, stamp.size() - 1), utc_time)) << stamp;
    EXPECT_EQ(s.call("get_book", {{"id", "b2"}})["title"], "Other Book"); // a trashed book still loads

    s.call("touch_book", {{"id", "b1"}, {"now", "2027-01-01T00:00:00.000Z"}});
    EXPECT_EQ(s.sqlite("SELECT updated_at FROM books WHERE id = 'b1'"), "2027-01-01T00:00:00.000Z\n");

    EXPECT_EQ(s.call("get_book_word_count", {{"bookId", "b1"}}), 0);
    s.save("S1", "<p>one two</p>", 2);
    s.save("S4", "<p>three</p>", 3);
    s.save("C2", "<p>chapter text</p>", 5); // any node with a content row counts
    // A page the program writes is no words of the book's; a page the writer writes is.
    for (const auto& [id, kind, words] : {std::tuple{"F1", "copyright", 7}, {"F2", "toc", 16}, {"F3", "preface", 4}}) {
        s.call("add_front_matter_node", {{"id", id}, {"bookId", "b1"}, {"subtype", kind}, {"title", kind},
                                         {"position", 2}, {"now", fixture_now}});
        s.save(id, "<p>words</p>", words);
    }
    EXPECT_EQ(s.call("get_book_word_count", {{"bookId", "b1"}}), 14);
    s.call("delete_node", {{"id", "S4"}});
    EXPECT_EQ(s.call("get_book_word_count", {{"bookId", "b1"}}), 11);
    EXPECT_EQ(s.call("get_book_word_count", {{"bookId", "nobody"}}), 0);

    s.call("update_master_context", {{"id", "b1"}, {"context", ""}});
    // quote() prints an empty text as '' and a missing value as NULL, so this proves that clearing
    // the context stores an empty text.
    EXPECT_EQ(s.sqlite("SELECT quote(master_context) FROM books WHERE id = 'b1'"), "''\n");
}

// A key without a row answers null, while a key saved with an empty value answers "". The count of
// 1 shows that the second save replaced the row instead of adding one.
TEST(Settings, ReadWriteAndOverwrite)
{
    StoreApp s;
    EXPECT_EQ(s.call("get_setting", {{"key", "never_saved"}}), Json());
    s.call("save_setting", {{"key", "k"}, {"value", ""}});
    EXPECT_EQ(s.call("get_setting", {{"key", "k"}}), "");
    s.call("save_setting", {{"key", "k"}, {"value", "second"}});
    EXPECT_EQ(s.sqlite("SELECT COUNT(*), value FROM settings WHERE key = 'k'"), "1|second\n");
}

TEST(Settings, TheApplicationLockKeysAreRefused)
{
    StoreApp s;
    // Written through the pool because save_setting refuses this key. It is an UPDATE, so it
    // relies on the started database already having the row; otherwise the final check for
    // "stored-hash" would fail.
    ok(s.pool().execute("UPDATE settings SET value = 'stored-hash' WHERE key = 'app_lock_hash'"));
    for (const char* key : {"app_lock_hash", "app_lock_salt", "app_lock_anything"}) {
        EXPECT_EQ(s.fail("get_setting", {{"key", key}}),
                  std::string("The setting \"") + key + "\" belongs to the application lock");
        EXPECT_EQ(s.fail("save_setting", {{"key", key}, {"value", ""}}),
                  std::string("The setting \"") + key + "\" belongs to the application lock");
    }
    EXPECT_EQ(s.sqlite("SELECT value FROM settings WHERE key = 'app_lock_hash'"), "stored-hash\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM settings WHERE key = 'app_lock_anything'"), "0\n");
    s.call("save_setting", {{"key", "app_lockx"}, {"value", "1"}}); // only the prefix with "_" is kept back
}

TEST(BookSettings, OnlyTheGivenFieldsChangeWithOneTime)
{
    StoreApp s;
    s.create_book("b1", "Title");
    const auto row = [&] {
        return s.sqlite("SELECT title, author, word_goal, daily_word_goal, settings_json, language, updated_at "
                        "FROM books WHERE id = 'b1'");
    };
    const auto before = row();
    // A null argument counts as not given. With no field given the command returns before it
    // writes, so even updated_at stays the same.
    s.call("save_book_settings", {{"id", "b1"}, {"title", nullptr}, {"wordGoal", nullptr}, {"language", nullptr}});
    EXPECT_EQ(row(), before);

    s.call("save_book_settings", {{"id", "b1"}, {"settingsJson", "{\"a\":1}"}});
    auto after = row();
    EXPECT_TRUE(after.starts_with("Title|Anonymous|0|0|{\"a\":1}|en|")) << after;
    EXPECT_NE(after, before);

    // An empty title and a goal of 0 are values, not omissions, so they are written. The author
    // and the settings JSON are not sent and must keep what they had.
    s.call("save_book_settings",
           {{"id", "b1"}, {"title", ""}, {"wordGoal", 0}, {"dailyWordGoal", 250}, {"language", "de"}});
    after = row();
    EXPECT_TRUE(after.starts_with("|Anonymous|0|250|{\"a\":1}|de|")) << after;
    // updated_at is the last column, so the stamp starts after the last "|". The 2 taken from the
    // length stands for that "|" and the closing newline.
    const auto stamp = after.substr(after.rfind('|') + 1, after.size() - after.rfind('|') - 2);
    EXPECT_TRUE(std::regex_match(stamp, utc_time)) << stamp;
}

TEST(Store, CommandsBeforeTheDatabaseIsReady)
{
    StoreApp s(false);
    // The arguments are well formed, so the missing database is what makes these commands fail,
    // not argument parsing. The open book checked at the end is set by a call in this list,
    // although that call fails.
    for (const auto& [cmd, args] : std::vector<std::pair<std::string, Json>>{
             {"get_setting", {{"key", "k"}}},
             {"get_nodes", {{"bookId", "b"}}},
             {"delete_node", {{"id", "n"}}},
             {"move_node", {{"id", "n"}, {"newPosition", 0}}},
             {"save_content",
              {{"nodeId", "n"}, {"content", ""}, {"wordCount", 0}, {"now", fixture_now}, {"today", "2026-01-02"}}},
             {"create_backup", {{"bookId", "b"}, {"triggeredBy", "manual"}}},
         })
        EXPECT_EQ(s.fail(cmd, args), "database not initialized") << cmd;
    // A settings call that gives no field runs no statement and so needs no database.
    EXPECT_EQ(s.call("save_book_settings", {{"id", "b"}}), Json());
    // The outline read names the open book even before the database is ready.
    EXPECT_EQ(s.app.state().open_book_id(), "b");
}
