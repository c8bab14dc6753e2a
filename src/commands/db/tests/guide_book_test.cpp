/*
 * Seeds the long guide book with seed_demo_book and checks its outline, its stored word counts and
 * how often it is written. The command returns the id of the guide, and a repeated call returns
 * the same id, even when that book is in the trash. A fresh StoreApp already holds the small book
 * demo_book under the same title, so totals over all books start at one. The last test saves into
 * a guide section and follows the words through the daily count and the book total, which depend
 * on the stored counts being right.
 */
#include "store_app.hpp"

using namespace folvane;
using namespace folvane::commands::testing;

namespace {

std::string counts(StoreApp& s, const std::string& book)
{
    // Gives books, parts, chapters, sections and documents, in that order. Contents rows are
    // reached through their node. Trashed rows count too, as deleted_at is not looked at.
    return s.sqlite("SELECT (SELECT COUNT(*) FROM books WHERE id = '" + book + "'), "
                    "(SELECT COUNT(*) FROM nodes WHERE book_id = '" + book + "' AND type = 'part'), "
                    "(SELECT COUNT(*) FROM nodes WHERE book_id = '" + book + "' AND type = 'chapter'), "
                    "(SELECT COUNT(*) FROM nodes WHERE book_id = '" + book + "' AND type = 'section'), "
                    "(SELECT COUNT(*) FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.book_id = '" + book + "')");
}

} // namespace

TEST(GuideBook, IsWrittenOnceBesideTheSmallDemoBook)
{
    StoreApp s;
    // The first start seeds the small demo book under the same title; it does not count.
    EXPECT_EQ(s.sqlite("SELECT id FROM books WHERE title = 'Getting Started with Folvane'"), "demo_book\n");
    const auto id = s.call("seed_demo_book").get<std::string>();
    EXPECT_NE(id, "demo_book");
    EXPECT_EQ(counts(s, id), "1|4|9|25|25\n");
    // The second call must find the first guide and return its id. The total of 2 below is the
    // small demo book and one guide.
    EXPECT_EQ(s.call("seed_demo_book"), id);
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM books"), "2\n");

    // The first 30 characters of master_context are exactly its heading line. The last column is a
    // comparison, which SQLite gives as 1 when both times are equal.
    EXPECT_EQ(s.sqlite("SELECT title, author, word_goal, daily_word_goal, cover_color, substr(master_context, 1, 30), "
                       "created_at = updated_at FROM books WHERE id = '" + id + "'"),
              "Getting Started with Folvane|Folvane Team|15000|500|#5c8fb8|# Getting Started with Folvane|1\n");
    // Every row of the seeding carries one time.
    EXPECT_EQ(s.sqlite("SELECT COUNT(DISTINCT t) FROM (SELECT created_at AS t FROM books WHERE id = '" + id
                       + "' UNION ALL SELECT created_at FROM nodes WHERE book_id = '" + id
                       + "' UNION ALL SELECT updated_at FROM nodes WHERE book_id = '" + id
                       + "' UNION ALL SELECT c.updated_at FROM contents c JOIN nodes n ON n.id = c.node_id "
                         "WHERE n.book_id = '" + id + "')"),
              "1\n");
}

TEST(GuideBook, OutlinePositionsAndStoredCounts)
{
    StoreApp s;
    const auto id = s.call("seed_demo_book").get<std::string>();
    EXPECT_EQ(s.sqlite("SELECT title, position FROM nodes WHERE book_id = '" + id + "' AND type = 'part' ORDER BY position"),
              "Your First Book|0\nWriting with AI|1\nWorking with Your Manuscript|2\nTips for Long-Form Writing|3\n");
    // Three chapters stand for the rest. Positions start again at 0 under each parent, and the
    // word counts are fixed numbers, so editing one of these texts means changing its number here
    // too.
    EXPECT_EQ(s.sqlite("SELECT p.title, n.title, n.position, c.word_count FROM nodes n JOIN nodes p ON p.id = n.parent_id "
                       "JOIN contents c ON c.node_id = n.id WHERE n.book_id = '" + id + "' AND p.title IN "
                       "('Research and Notes', 'The Editor', 'Keyboard Shortcuts') ORDER BY p.title, n.position"),
              "Keyboard Shortcuts|Editor shortcuts|0|93\nKeyboard Shortcuts|Navigation|1|154\n"
              "Research and Notes|The Lorebook panel|0|143\nResearch and Notes|Importing research|1|127\n"
              "The Editor|Formatting your text|0|139\nThe Editor|Page breaks and page count|1|137\n"
              "The Editor|Themes|2|127\n");
    // The stored counts are the editor's counts of the texts (the front-end's tests hold
    // the two together), so the first save of an untouched section moves no total.
    EXPECT_EQ(s.sqlite("SELECT SUM(c.word_count), MIN(n.collapsed), MAX(n.word_goal), MIN(n.zone), MAX(n.subtype IS NULL) "
                       "FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.book_id = '" + id + "'"),
              "3616|0|0|body|1\n");
    // Every document is section HTML that names the program; one holds the bulleted list.
    EXPECT_EQ(s.sqlite("SELECT SUM(content LIKE '<p>%</p>'), SUM(content LIKE '%Folvane%'), SUM(content LIKE '%<ul><li>%') "
                       "FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.book_id = '" + id + "'"),
              "25|25|1\n");
}

TEST(GuideBook, ATrashedGuideStillCountsAndAFailureWritesNothing)
{
    StoreApp s;
    // 154 is the stored count of the Navigation section under Keyboard Shortcuts, so the trigger
    // refuses that document in the middle of the seeding. If the text changes its length, this
    // number must follow, or the trigger no longer fires.
    ok(s.pool().execute("CREATE TRIGGER refuse_last BEFORE INSERT ON contents WHEN NEW.word_count = 154 "
                        "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END"));
    s.fail_in_database("seed_demo_book", Json::object(), "refused for the test");
    // Only the small demo book is left, so the guide's book row was undone together with its
    // nodes.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM books"), "1\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id != 'demo_book'"), "0\n");
    ok(s.pool().execute("DROP TRIGGER refuse_last"));

    const auto id = s.call("seed_demo_book").get<std::string>();
    // Deleting the book must not make room for a second guide: the next call still finds it and
    // returns the old id.
    s.call("delete_book", {{"id", id}});
    EXPECT_EQ(s.call("seed_demo_book"), id);
}

TEST(GuideBook, NeedsTheDatabase)
{
    // Started without a database, the command has to answer with an error and no id.
    StoreApp s(false);
    EXPECT_EQ(s.fail("seed_demo_book"), "database not initialized");
}

TEST(GuideBook, TheDayCountsOnlyTheWordsTypedIntoAGuideSection)
{
    // A guide section's stored count is the editor's count of its text (137). 18 typed make
    // 155: the day gains the 18, and the book's total moves by as much.
    StoreApp s;
    const auto id = s.call("seed_demo_book").get<std::string>();
    const auto node = s.sqlite("SELECT id FROM nodes WHERE book_id = '" + id + "' AND title = 'Page breaks and page count'");
    // Drops the newline that ends the query output, so that the bare id can be sent as nodeId.
    const auto section = node.substr(0, node.size() - 1);
    // Stands for one save from the editor. "base" is the count the editor had before the change;
    // passing null leaves baseWords out of the call entirely.
    const auto save = [&](std::int64_t words, Json base) {
        Json args{{"nodeId", section}, {"content", "<p>edited " + std::to_string(words) + "</p>"},
                  {"wordCount", words}, {"now", "2026-05-04T10:00:00Z"}, {"today", "2026-05-04"}};
        if (!base.is_null())
            args["baseWords"] = base;
        s.call("save_content", args);
    };
    // Read before the first save, so that the growth can be checked without fixing the guide's
    // full total here.
    const auto total = s.call("get_book_word_count", {{"bookId", id}}).get<std::int64_t>();
    save(155, 137);
    EXPECT_EQ(s.call("get_today_words", {{"today", "2026-05-04"}}), 18);
    EXPECT_EQ(s.call("get_book_word_count", {{"bookId", id}}), total + 18);
    // The next save counts from the one before; one without the editor's count, from the stored count.
    save(161, 155);
    // With no base given, the save counts from the stored 161, so 166 adds 5.
    save(166, nullptr);
    // The three saves add 155 - 137 = 18, 161 - 155 = 6 and 166 - 161 = 5, which makes 29 for the
    // day.
    EXPECT_EQ(s.call("get_today_words", {{"today", "2026-05-04"}}), 29);
    // A negative base is refused by name before it can distort the day's count.
    EXPECT_EQ(s.fail("save_content", {{"nodeId", section}, {"content", "x"}, {"wordCount", 1}, {"now", "2026-05-04T10:00:00Z"},
                                      {"today", "2026-05-04"}, {"baseWords", -3}}),
              "Invalid base word count: -3");
}
