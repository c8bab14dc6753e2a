// Deleting a book for good after its title is confirmed: every row it owns, its folders.
#include "care_app.hpp"

#include <gtest/gtest.h>

namespace folvane::commands::testing {
namespace {

// Checks that deleting a book for good takes its rows and two of its folders, and that a refusal
// takes nothing. SetUp gives b1 a row in each table that rows_of_b1 counts, plus folders on disk.
// Each test then calls the command and compares the counts before and after, so a new table owned
// by a book needs both a row in SetUp and a count in rows_of_b1.
struct PermanentDeletionTest : ::testing::Test {
    void SetUp() override
    {
        add_fixture_books(s);
        s.save("S1", "<p>one two</p>", 2);
        s.call("delete_node", {{"id", "S2"}}); // a trashed content row goes too
        auto& pool = s.pool();
        ok(pool.execute("INSERT INTO contents (node_id, content, word_count, updated_at) VALUES ('S2', 'x', 1, 't')"));
        // The session names only node S1 and the message names only the session, so neither row
        // carries the book's id. They can be found only by following the chain from the book's
        // nodes.
        ok(pool.execute("INSERT INTO sessions (id, created_at, node_id) VALUES ('chat', 't', 'S1')"));
        ok(pool.execute("INSERT INTO messages (id, session_id, role, content, created_at) "
                        "VALUES ('m', 'chat', 'user', 'hi', 't')"));
        ok(pool.execute("INSERT INTO backup_log (id, book_id, file_path, trigger, created_at) "
                        "VALUES ('log', 'b1', 'f', 'manual', 't')"));
        ok(pool.execute("INSERT INTO lore_items (id, book_id, title, type) VALUES ('lore', 'b1', 'Ann', 'character')"));
        ok(pool.execute("INSERT INTO sessions_log (id, book_id, started_at, created_at, updated_at) "
                        "VALUES ('w', 'b1', 't', 't', 't')"));
        // The assets folder is made so that a test can show it stays.
        for (const char* folder : {"backups/b1/2026-01-02", "books/b1", "assets/b1"})
            std::filesystem::create_directories(s.dir.path() / folder);
    }
    // One line of eight counts parted by bars. The session, message, log and lore counts have no
    // filter, so a row left behind by any book would show. Texts of the demo nodes are left out.
    std::string rows_of_b1()
    {
        return s.sqlite("SELECT (SELECT COUNT(*) FROM books WHERE id = 'b1'), "
                        "(SELECT COUNT(*) FROM nodes WHERE book_id = 'b1'), (SELECT COUNT(*) FROM contents WHERE node_id NOT LIKE 'demo%'), "
                        "(SELECT COUNT(*) FROM sessions), (SELECT COUNT(*) FROM messages), "
                        "(SELECT COUNT(*) FROM backup_log), (SELECT COUNT(*) FROM lore_items), "
                        "(SELECT COUNT(*) FROM sessions_log)");
    }
    CareApp s;
};

TEST_F(PermanentDeletionTest, RefusalsLeaveTheBookWhole)
{
    const auto before = rows_of_b1();
    // One book, its eight nodes, the texts of S1 and S2, then one row in each of the other five
    // tables.
    EXPECT_EQ(before, "1|8|2|1|1|1|1|1\n");
    // The title must match exactly: a trailing space, a small first letter and an empty text are
    // each refused.
    for (const char* typed : {"The Long Road ", "the Long Road", ""})
        EXPECT_EQ(s.fail("delete_book_permanent", {{"id", "b1"}, {"confirmedTitle", typed}}),
                  "Confirmed title does not match book title");
    EXPECT_EQ(s.fail("delete_book_permanent", {{"id", "nope"}, {"confirmedTitle", "x"}}), "Book not found");
    EXPECT_EQ(rows_of_b1(), before);
}

TEST_F(PermanentDeletionTest, LiveBookGoesWithAllItOwns)
{
    // A second save under a date of its own gives the daily progress a second row and brings the
    // save counter to 2, which the checks below rely on.
    s.save("S4", "<p>four</p>", 1, "2026-01-03");
    EXPECT_EQ(s.call("delete_book_permanent", {{"id", "b1"}, {"confirmedTitle", "The Long Road"}}), nullptr);
    EXPECT_EQ(rows_of_b1(), "0|0|0|0|0|0|0|0\n");
    EXPECT_FALSE(std::filesystem::exists(s.dir.path() / "backups/b1"));
    EXPECT_FALSE(std::filesystem::exists(s.dir.path() / "books/b1"));
    EXPECT_TRUE(std::filesystem::exists(s.dir.path() / "assets/b1"));
    // Writing history outlives the book: both progress rows and the save counter are still there
    // after the deletion.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM daily_progress"), "2\n");
    EXPECT_EQ(s.sqlite("SELECT value FROM settings WHERE key = 'save_counter_b1'"), "2\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = 'b2'"), "2\n");
}

TEST_F(PermanentDeletionTest, BookWithoutFoldersOrRowsIsNoProblem)
{
    EXPECT_EQ(s.call("delete_book_permanent", {{"id", "b2"}, {"confirmedTitle", "Other Book"}}), nullptr);
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = 'b2'"), "0\n");
    // Called directly, the function accepts an unknown id and succeeds without touching b1,
    // whereas the command answers "Book not found".
    auto deleted = trash::delete_book_permanently(s.app.shell->handle(), s.pool(), "no-such-book");
    EXPECT_TRUE(deleted.has_value());
    EXPECT_EQ(rows_of_b1(), "1|8|2|1|1|1|1|1\n");
}

} // namespace
} // namespace folvane::commands::testing
