// The row forms of the records: NULL readings, refusals and the lenient fallbacks.
#include "folvane/records/backup_rows.hpp"
#include "folvane/records/book.hpp"
#include "folvane/records/export_rows.hpp"
#include "folvane/records/id_rows.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/outline_node.hpp"
#include "folvane/records/recent_book.hpp"
#include "folvane/records/row_codec.hpp"
#include "folvane/records/search_hit.hpp"

#include "platform/sql/pool.hpp"
#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace folvane::records {
namespace {

namespace sql = platform::sql;

// The error text of a reader that should fail, or a note that it did not.
template <auto Reader>
std::string error_of(const sql::Row& row)
{
    // Reader is a template argument, so each instance has the same signature whatever record its
    // reader returns. That lets one table of std::function hold readers of different record types.
    auto r = Reader(row);
    return r ? std::string("(no error)") : r.error().text();
}

// Gives each test its own temporary directory and database, so tables created in one test are not
// seen by another.
class RecordRows : public ::testing::Test {
protected:
    // Most cases need no table: a SELECT of literals fixes both the column names and the storage
    // class of each value.
    sql::Row row(const std::string& select) { return sql::testing::ok(pool->fetch_one(select)); }

    // Must stay above pool: the pool's initializer uses dir, and members are destroyed in reverse
    // order, so the pool goes before the directory does.
    sql::testing::TempDir dir;
    std::optional<sql::Pool> pool = sql::testing::ok(sql::Pool::open({.connect = {.file = dir / "r.db"}}));
};

TEST_F(RecordRows, BookReadsNullsAndComputesTheLockFlag)
{
    // The INSERT names just three columns, so the others are NULL in each row. The three lock_hash
    // values are the cases that matter: NULL, empty and filled.
    ASSERT_TRUE(pool->execute_script(
        "CREATE TABLE books (id TEXT, title TEXT, author TEXT, created_at TEXT, updated_at TEXT, word_goal INTEGER,"
        " daily_word_goal INTEGER, cover_color TEXT, master_context TEXT, settings_json TEXT, cover_front_path TEXT,"
        " cover_back_path TEXT, blurb TEXT, author_bio TEXT, spine_color TEXT, language TEXT, book_type TEXT,"
        " lock_hash TEXT);"
        "INSERT INTO books (id, title, lock_hash) VALUES ('a', NULL, NULL), ('b', 'B', ''), ('c', 'C', 'h');"));
    // ORDER BY id fixes the order that the indexes 0, 1 and 2 below rely on.
    auto rows = pool->fetch_all("SELECT " + std::string(book_columns) + " FROM books ORDER BY id");
    ASSERT_TRUE(rows.has_value());
    const auto books = read_rows(*rows, book_from_row);
    ASSERT_TRUE(books.has_value()) << books.error().text();
    ASSERT_EQ(books->size(), 3u);
    EXPECT_EQ((*books)[0].title, "");                    // NULL text reads as empty
    EXPECT_EQ((*books)[0].word_goal, std::nullopt);      // NULL optional reads as absent
    // The flag is present even when the hash is NULL: an unlocked book reads as false, not as
    // absent.
    EXPECT_EQ((*books)[0].is_locked, std::optional(false));
    EXPECT_EQ((*books)[1].is_locked, std::optional(false)); // empty hash: not locked
    EXPECT_EQ((*books)[2].is_locked, std::optional(true));
    // Row form and JSON form agree.
    EXPECT_EQ(book_from_json(book_to_json((*books)[2])), (*books)[2]);
}

TEST_F(RecordRows, StrictReadersFailTheRowAtTheFirstBadColumn)
{
    // The literals choose the storage class: 1.5 is REAL, 'x' is TEXT and x'00' is a BLOB. The
    // Book row has text in word_goal and also lacks the columns after it; the error must name
    // word_goal, since reading stops at the first bad column.
    const struct {
        const char* name;
        std::function<std::string(const sql::Row&)> read;
        std::string select;
        std::string error;
    } cases[] = {
        {"NodeCopyRow with a REAL position", error_of<node_copy_from_row>,
         "SELECT 'n' AS id, 'section' AS type, 't' AS title, NULL AS parent_id, 1.5 AS position, 0 AS collapsed,"
         " NULL AS word_goal, 'body' AS zone, NULL AS subtype",
         "error occurred while decoding column \"position\": mismatched types; expected INTEGER, found REAL"},
        {"Book with text in word_goal and a missing column later", error_of<book_from_row>,
         "SELECT 'b' AS id, 't' AS title, 'a' AS author, 'c' AS created_at, 'u' AS updated_at, 'x' AS word_goal",
         "error occurred while decoding column \"word_goal\": mismatched types; expected INTEGER, found TEXT"},
        {"BackupNodeRow missing position", error_of<backup_node_from_row>,
         "SELECT 'n' AS id, 'part' AS type, 't' AS title, NULL AS parent_id", "no column found for name: position"},
        {"BookExportMeta with an integer author", error_of<book_meta_from_row>, "SELECT 't' AS title, 5 AS author",
         "error occurred while decoding column \"author\": mismatched types; expected TEXT, found INTEGER"},
        {"BookTitleAuthor with a blob title", error_of<book_title_author_from_row>,
         "SELECT x'00' AS title, 'a' AS author",
         "error occurred while decoding column \"title\": mismatched types; expected TEXT, found BLOB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the complete error text, so a change in its wording fails here too.
        EXPECT_EQ(c.read(row(c.select)), c.error);
    }
}

TEST_F(RecordRows, OutlineRowsKeepTheStoredCollapsedInteger)
{
    const auto node = outline_node_from_row(
        row("SELECT 'n' AS id, 'chapter' AS type, 'T' AS title, 'p' AS parent_id, 3 AS position, 2 AS collapsed,"
            " NULL AS word_goal, 'c' AS created_at, 'u' AS updated_at, 'b' AS book_id, 7 AS word_count,"
            " 'body' AS zone, NULL AS subtype, 'ignored' AS extra"));
    ASSERT_TRUE(node.has_value()) << node.error().text();
    // The row form keeps the integer 2 as stored; it becomes a boolean only in to_outline_node,
    // where 2 counts as true. The unknown column extra does not disturb the reading.
    EXPECT_EQ(node->collapsed, 2);
    EXPECT_TRUE(to_outline_node(*node).collapsed);
    EXPECT_EQ(node->word_goal, std::nullopt);
    const auto short_node = export_node_short_from_row(
        row("SELECT 'n' AS id, 'part' AS type, 'T' AS title, NULL AS parent_id, 1 AS position, 'x' AS subtype"));
    ASSERT_TRUE(short_node.has_value());
    EXPECT_EQ(short_node->subtype, std::optional<std::string>("x"));
}

TEST_F(RecordRows, LenientReadersFallBackField_by_field)
{
    // Puts several kinds of bad column in one row: an integer where text belongs, NULLs, a REAL
    // position, and no zone or parent_id column at all.
    const std::string select = "SELECT 'n' AS id, 5 AS type, 'T' AS title, NULL AS subtype, NULL AS content, 1.5 AS position";
    const ExportNode node = export_node_from_row(row(select));
    EXPECT_EQ(node.type, "");    // wrong class: fallback
    EXPECT_EQ(node.zone, "body"); // missing column: fallback
    EXPECT_EQ(node.content, std::nullopt);
    // 1.5 is not cut to 1; a value of the wrong class gives the fallback 0.
    EXPECT_EQ(node.position, 0);
    EXPECT_EQ(node.parent_id, std::nullopt);
    // Read in place, a row gives the same node, fallbacks and all.
    const std::string whole = "SELECT 'n' AS id, 'section' AS type, CAST(X'C328' AS TEXT) AS title, 'p' AS parent_id,"
                              " 'back_matter' AS zone, 'x' AS subtype, '{\"type\":\"doc\"}' AS content, 4 AS position";
    // The byte C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte, so the title
    // falls back to empty.
    EXPECT_EQ(export_node_from_row(row(whole)).title, ""); // not UTF-8: fallback
    for (const std::string& each : {select, whole}) {
        // Starts empty, so the check after the call also catches a callback that never ran.
        std::optional<ExportNode> in_place;
        ASSERT_TRUE(pool->each_row(each, {}, [&](const sql::RowView& r) {
            in_place = export_node_from_row(r);
            return true;
        }));
        ASSERT_TRUE(in_place) << each;
        // Reads the same SELECT again through fetch_one, so the view and the fetched row must
        // agree on the fallbacks as well as on the good values.
        EXPECT_EQ(*in_place, export_node_from_row(row(each))) << each;
    }

    const SearchHit top = search_hit_from_row(
        row("SELECT 'n' AS node_id, 'S' AS section_title, 'section' AS node_type, NULL AS content,"
            " NULL AS parent_title"));
    EXPECT_EQ(top.parent_title, std::optional<std::string>("")); // NULL reads as text: present
    EXPECT_EQ(top.content, "");
    const SearchHit broken = search_hit_from_row(row("SELECT 'n' AS node_id, 1 AS parent_title"));
    // Here parent_title is an integer, and the result is absent, in contrast to the NULL above,
    // which gives an empty but present text.
    EXPECT_EQ(broken.parent_title, std::nullopt);
    EXPECT_EQ(broken.section_title, "");

    EXPECT_EQ(recent_book_from_row(row("SELECT 'r' AS id, 42 AS title")), (RecentBook{"r", ""}));
}

TEST_F(RecordRows, IdRowsReadByNameOrPosition)
{
    // Comparing the result with plain text also checks success, since a result that holds an error
    // equals no value.
    EXPECT_EQ(id_from_row(row("SELECT 'x' AS id")), "x");
    EXPECT_EQ(first_text_from_row(row("SELECT 'y' AS whatever")), "y");
    // A row with no column names and no values, to reach the errors of both lookups: by position
    // the message gives the length and the index, by name it gives the missing column.
    const sql::Row empty(std::make_shared<const std::vector<std::string>>(), {});
    EXPECT_EQ(first_text_from_row(empty).error().text(), "column index out of bounds: the len is 0, but the index is 0");
    EXPECT_EQ(id_from_row(empty).error().text(), "no column found for name: id");
}

} // namespace
} // namespace folvane::records
