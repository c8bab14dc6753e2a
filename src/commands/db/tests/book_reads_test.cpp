// The readiness check and the book reads over a started database.
#include "folvane/commands/db/book_reads.hpp"

#include "db_test_support.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace folvane::commands::db {
namespace {

using testing::ok;

// Runs the readiness answer and the book reads against a real database started in a temporary
// directory. The fixture starts it before the test body and keeps its pool; the tests then shape
// the rows with plain SQL and call the read functions directly. A started database already holds
// the demo book, so the expectations count it in. The directory is declared ahead of the pool
// because members are destroyed in reverse order, which releases the fixture's hold on the pool
// first.
class BookReads : public ::testing::Test {
protected:
    void SetUp() override
    {
        pool = testing::start(dir.path()).pool;
        ASSERT_NE(pool, nullptr);
    }

    void sql(const std::string& text) { ok(pool->execute_script(text)); }

    platform::sql::testing::TempDir dir;
    std::shared_ptr<platform::sql::Pool> pool;
};

TEST(IsDbReady, AnswersWhetherThePoolSlotIsFilled)
{
    EXPECT_EQ(is_db_ready(false).dump(), "false");
    EXPECT_EQ(is_db_ready(true).dump(), "true");
}

TEST_F(BookReads, AFreshDatabaseListsTheDemoBook)
{
    // Comparing the raw text rather than parsed JSON also pins the field order and which empty
    // fields are null and which are "".
    EXPECT_EQ(ok(get_books(*pool)),
              R"([{"id":"demo_book","title":"Getting Started with Folvane","author":"Folvane Team",)"
              R"("created_at":"2026-03-24T00:00:00.000Z","updated_at":"2026-03-24T00:00:00.000Z","word_goal":0,)"
              R"("daily_word_goal":0,"cover_color":"#5c8fb8","master_context":"","settings_json":"{}",)"
              R"("cover_front_path":null,"cover_back_path":null,"blurb":"","author_bio":"","spine_color":"#0e0e0f",)"
              R"("language":"en","book_type":"novel","is_locked":false}])");
}

// The demo book's 2026 date sorts it between the rows of 2030 and 2020. The trashed row is dated
// 2031, so it would lead the list if it were not filtered out. An empty lock_hash reads as
// unlocked.
TEST_F(BookReads, ListsLiveBooksNewestFirstWithTheirLockFlags)
{
    sql("INSERT INTO books (id, title, created_at, updated_at, lock_hash) VALUES"
        " ('old', 'Old', 'c', '2020-01-01T00:00:00Z', ''),"
        " ('new', 'New', 'c', '2030-01-01T00:00:00Z', 'hash'),"
        " ('gone', 'Gone', 'c', '2031-01-01T00:00:00Z', NULL);"
        "UPDATE books SET deleted_at = 'now' WHERE id = 'gone';");
    const auto books = platform::shell::Json::parse(ok(get_books(*pool)));
    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& b : books)
        seen.emplace_back(b.at("id").get<std::string>(), b.at("is_locked").get<bool>());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                        {"new", true}, {"demo_book", false}, {"old", false}}));

    sql("UPDATE books SET deleted_at = 'now'");
    EXPECT_EQ(ok(get_books(*pool)), "[]");
}

TEST_F(BookReads, GetBookFindsTrashedBooksAndAnswersNullForUnknownIds)
{
    sql("UPDATE books SET deleted_at = 'now' WHERE id = 'demo_book'");
    const auto trashed = ok(get_book(*pool, "demo_book"));
    EXPECT_EQ(trashed.at("title"), "Getting Started with Folvane");
    EXPECT_EQ(ok(get_book(*pool, "nope")).dump(), "null");
    // The id is bound, never spliced into the statement.
    EXPECT_EQ(ok(get_book(*pool, "x' OR '1'='1")).dump(), "null");
}

TEST_F(BookReads, AnUnreadableStoredValueFailsTheWholeRead)
{
    // SQLite lets this number column hold text that is no number, so the insert succeeds and the
    // read fails on the type. One such row fails the whole list, while the demo book still loads
    // by its own id.
    sql("INSERT INTO books (id, title, created_at, updated_at, word_goal) VALUES ('bad', 'B', 'c', 'u', 'lots')");
    const std::string text
        = "error occurred while decoding column \"word_goal\": mismatched types; expected INTEGER, found TEXT";
    const auto list = get_books(*pool);
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error(), text);
    const auto one = load_book(*pool, "bad");
    ASSERT_FALSE(one.has_value());
    EXPECT_EQ(one.error(), text);
    EXPECT_TRUE(ok(load_book(*pool, "demo_book")).has_value());
}

} // namespace
} // namespace folvane::commands::db
