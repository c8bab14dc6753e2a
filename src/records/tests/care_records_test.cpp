// Lore, trash, backup, print and lock records: their rows and their JSON forms.
#include "folvane/records/backup_entry.hpp"
#include "folvane/records/default_zone.hpp"
#include "folvane/records/json_codec.hpp"
#include "folvane/records/lock_status.hpp"
#include "folvane/records/lore_item.hpp"
#include "folvane/records/print_data.hpp"
#include "folvane/records/row_codec.hpp"
#include "folvane/records/trashed_book.hpp"
#include "folvane/records/trashed_node.hpp"
#include "folvane/records/unlock_result.hpp"

#include "platform/sql/pool.hpp"
#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

namespace folvane::records {
namespace {

namespace sql = platform::sql;

class CareRecords : public ::testing::Test {
protected:
    std::vector<sql::Row> rows(const std::string& select) { return sql::testing::ok(pool->fetch_all(select)); }

    sql::testing::TempDir dir;
    std::optional<sql::Pool> pool = sql::testing::ok(sql::Pool::open({.connect = {.file = dir / "c.db"}}));
};

constexpr const char* kLoreSelect
    = "SELECT id, book_id, parent_id, title, type as lore_type, content, position, created_at, updated_at "
      "FROM lore_items ORDER BY position";

TEST_F(CareRecords, LoreItemsReadNullsAndWriteInFieldOrder)
{
    ASSERT_TRUE(pool->execute_script(
        "CREATE TABLE lore_items (id TEXT, book_id TEXT, parent_id TEXT, title TEXT, type TEXT, content TEXT,"
        " position INTEGER, created_at TEXT, updated_at TEXT);"
        "INSERT INTO lore_items VALUES ('l1', 'b', NULL, 'Ann', 'character', 'c', -2147483648, NULL, 'u'),"
        " ('l2', 'b', 'l1', 'Home', 'location', '', 2147483647, 'c', NULL);"));
    const auto items = read_rows(rows(kLoreSelect), lore_item_from_row);
    ASSERT_TRUE(items.has_value()) << items.error().text();
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ(write_json((*items)[0]),
              R"({"id":"l1","book_id":"b","parent_id":null,"title":"Ann","lore_type":"character","content":"c",)"
              R"("position":-2147483648,"created_at":null,"updated_at":"u"})");
    EXPECT_EQ(lore_item_to_json((*items)[1]).at("parent_id"), "l1");
    EXPECT_EQ(from_json<LoreItem>(lore_item_to_json((*items)[1])), (*items)[1]);

    const auto copies = read_rows(
        rows("SELECT id, parent_id, title, type as lore_type, content, position FROM lore_items"), lore_copy_from_row);
    ASSERT_TRUE(copies.has_value()) << copies.error().text();
    EXPECT_EQ((*copies)[1], (LoreCopyRow{"l2", "l1", "Home", "location", "", 2147483647}));
}

TEST_F(CareRecords, StrictRowsFailTheWholeQuery)
{
    ASSERT_TRUE(pool->execute_script(
        "CREATE TABLE lore_items (id TEXT, book_id TEXT, parent_id TEXT, title TEXT, type TEXT, content TEXT,"
        " position INTEGER, created_at TEXT, updated_at TEXT);"
        "INSERT INTO lore_items VALUES ('ok', 'b', NULL, 't', 'item', '', 0, NULL, NULL),"
        " ('big', 'b', NULL, 't', 'item', '', 2147483648, NULL, NULL);"));
    const auto lore = read_rows(rows(kLoreSelect), lore_item_from_row);
    ASSERT_FALSE(lore.has_value()) << "no partial list";
    EXPECT_NE(lore.error().text().find("position"), std::string::npos) << lore.error().text();

    const struct {
        const char* name;
        std::string select;
        std::function<std::optional<sql::Error>(const sql::Row&)> read;
        const char* column;
    } cases[] = {
        {"REAL size", "SELECT 'i' AS id, 'f' AS file_path, 'manual' AS trigger, 'c' AS created_at, 1.5 AS size_bytes",
         [](const sql::Row& r) { auto x = backup_entry_from_row(r); return x ? std::nullopt : std::optional(x.error()); },
         "size_bytes"},
        {"INTEGER title of a trashed node",
         "SELECT 'n' AS id, 'section' AS node_type, 5 AS title, NULL AS book_id, NULL AS parent_id, 'd' AS deleted_at",
         [](const sql::Row& r) { auto x = trashed_node_from_row(r); return x ? std::nullopt : std::optional(x.error()); },
         "title"},
        {"trashed book without deleted_at", "SELECT 'b' AS id, 't' AS title, 'a' AS author, NULL AS cover_color",
         [](const sql::Row& r) { auto x = trashed_book_from_row(r); return x ? std::nullopt : std::optional(x.error()); },
         "deleted_at"},
        {"TEXT position of a lore copy",
         "SELECT 'l' AS id, NULL AS parent_id, 't' AS title, 'item' AS lore_type, '' AS content, '3' AS position",
         [](const sql::Row& r) { auto x = lore_copy_from_row(r); return x ? std::nullopt : std::optional(x.error()); },
         "position"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = c.read(rows(c.select).at(0));
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->text().find(c.column), std::string::npos) << error->text();
    }
}

TEST_F(CareRecords, TrashAndBackupRowsTakeTheirNullReadings)
{
    const auto book = trashed_book_from_row(
        rows("SELECT 'b' AS id, 'T' AS title, NULL AS author, NULL AS cover_color, 'd' AS deleted_at").at(0));
    ASSERT_TRUE(book.has_value()) << book.error().text();
    EXPECT_EQ(trashed_book_to_json(*book).dump(),
              R"({"id":"b","title":"T","author":"","cover_color":null,"deleted_at":"d"})");

    const auto node = trashed_node_from_row(rows("SELECT 'n' AS id, 'chapter' AS node_type, 'C' AS title, 'b' AS "
                                                 "book_id, NULL AS parent_id, 'd' AS deleted_at, 1 AS extra")
                                                .at(0));
    ASSERT_TRUE(node.has_value()) << node.error().text();
    EXPECT_EQ(trashed_node_to_json(*node).dump(),
              R"({"id":"n","node_type":"chapter","title":"C","book_id":"b","parent_id":null,"deleted_at":"d"})");

    const auto entry = backup_entry_from_row(
        rows("SELECT 'i' AS id, '/b.md' AS file_path, 'auto' AS trigger, 'c' AS created_at, NULL AS size_bytes").at(0));
    ASSERT_TRUE(entry.has_value()) << entry.error().text();
    EXPECT_EQ(backup_entry_to_json(*entry).dump(),
              R"({"id":"i","file_path":"/b.md","trigger":"auto","created_at":"c","size_bytes":0})");
    EXPECT_EQ(write_json(std::vector<BackupEntry>{}), "[]");
}

TEST_F(CareRecords, ZoneFallsBackToBodyOnlyWhenUnreadable)
{
    const auto row = rows("SELECT 'front_matter' AS a, NULL AS b, 7 AS c, CAST(x'ff' AS TEXT) AS d").at(0);
    EXPECT_EQ(default_zone(row.get<std::string>("a")), "front_matter");
    EXPECT_EQ(default_zone(row.get<std::string>("b")), "");
    EXPECT_EQ(default_zone(row.get<std::string>("c")), "body");
    EXPECT_EQ(default_zone(row.get<std::string>("d")), "body");
}

TEST(ResultRecords, KeysInTheirOwnOrder)
{
    EXPECT_EQ(lock_status_to_json({true, true, 30}), R"({"locked":true,"has_password":true,"lockout_remaining_secs":30})");
    EXPECT_EQ(unlock_result_to_json({false, 18446744073709551615ull, 5}),
              R"({"success":false,"lockout_remaining_secs":18446744073709551615,"failures":5})");
    EXPECT_EQ(print_data_to_json({"<p>\"x\"</p>", "T", "B"}).dump(),
              R"({"content_html":"<p>\"x\"</p>","title":"T","book_title":"B"})");
}

} // namespace
} // namespace folvane::records
