/*
 * Drives the lore commands by name against a real database, then checks both the answers and the
 * stored rows. LoreApp registers the lore commands, adds the fixture books and offers short forms
 * for saving an item and listing the stored ids. Tests that depend on time stamps or on a failing
 * delete first prepare the table with direct SQL, since the commands offer no way to do so. Each
 * test builds its own LoreApp.
 */
#include "folvane/commands/lore/lore.hpp"
#include "store_app.hpp"

using namespace folvane;
using namespace folvane::commands::testing;

namespace {

struct LoreApp : StoreApp {
    LoreApp()
        : StoreApp(true, {commands::lore::commands()})
    {
        add_fixture_books(*this);
    }

    // The parent is a Json value so that nullptr can stand for a top item. The content is made
    // from the title, which lets a test predict it.
    void upsert(const std::string& id, Json parent, const std::string& title = "T", int position = 0,
                const std::string& book = "b1")
    {
        call("upsert_lore_item", {{"id", id}, {"bookId", book}, {"parentId", std::move(parent)}, {"title", title},
                                  {"loreType", "folder"}, {"content", "<p>" + title + "</p>"}, {"position", position}});
    }
    // The inner query sorts the ids, so the joined text does not depend on the order of insertion.
    // The result ends in a line break: "A,B,C\n".
    std::string ids() { return sqlite("SELECT group_concat(id, ',') FROM (SELECT id FROM lore_items ORDER BY id)"); }
};

} // namespace

TEST(Lore, ItemsAreListedFlatByPosition)
{
    LoreApp s;
    // A book without notes answers with an empty array, not null.
    EXPECT_EQ(s.call("get_lore_items", {{"bookId", "b1"}}), Json::array());
    // Positions 5, 1 and 3 are saved out of order, so the answer must be L2, L3, L1 and cannot
    // pass by following insertion or id order.
    s.upsert("L1", nullptr, "People", 5);
    s.upsert("L2", "L1", "Anna", 1);
    s.call("upsert_lore_item", {{"id", "L3"}, {"bookId", "b1"}, {"title", "Docks"}, {"loreType", "location"},
                                {"content", ""}, {"position", 3}}); // parentId absent
    const auto items = s.call("get_lore_items", {{"bookId", "b1"}});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]["id"], "L2");
    // This is L3, whose parentId was left out of the call; it reads back as null.
    EXPECT_EQ(items[1]["parent_id"], nullptr);
    EXPECT_EQ(items[1]["lore_type"], "location");
    const auto stamp = items[0]["created_at"].get<std::string>();
    // Comparing the dumped text also pins the order of the keys. The stamp is taken from the
    // answer because it depends on the clock, and a new item has the same one in both fields.
    EXPECT_EQ(items[0].dump(), "{\"id\":\"L2\",\"book_id\":\"b1\",\"parent_id\":\"L1\",\"title\":\"Anna\","
                               "\"lore_type\":\"folder\",\"content\":\"<p>Anna</p>\",\"position\":1,\"created_at\":\""
                                   + stamp + "\",\"updated_at\":\"" + stamp + "\"}");
}

TEST(Lore, AnUpsertOfAKnownIdKeepsBookAndCreationTime)
{
    LoreApp s;
    s.upsert("L1", nullptr);
    s.upsert("L2", nullptr);
    // CURRENT_TIMESTAMP counts whole seconds, so an update made at once could leave the same text.
    // A marker word makes a changed and a kept stamp easy to tell apart.
    ok(s.pool().execute("UPDATE lore_items SET created_at = 'then', updated_at = 'then' WHERE id = 'L1'"));
    // Book b2 exists, so the call is accepted, yet the row must stay in b1.
    s.call("upsert_lore_item", {{"id", "L1"}, {"bookId", "b2"}, {"parentId", "L2"}, {"title", "New"},
                                {"loreType", "character"}, {"content", "c"}, {"position", 7}});
    EXPECT_EQ(s.sqlite("SELECT book_id, parent_id, title, type, content, position, created_at, updated_at != 'then' "
                       "FROM lore_items WHERE id = 'L1'"),
              "b1|L2|New|character|c|7|then|1\n");
    // The argument rules: a position beyond 32 bits, a parent or a book that names nothing.
    EXPECT_NE(s.fail("upsert_lore_item", {{"id", "L9"}, {"bookId", "b1"}, {"title", "t"}, {"loreType", "x"},
                                          {"content", ""}, {"position", 2147483648LL}})
                  .find("i32"),
              std::string::npos);
    // Everything but the book and the parent is valid here, so a refusal can only come from those
    // two.
    const auto item = [](const char* book, Json parent) {
        return Json{{"id", "L9"}, {"bookId", book}, {"parentId", std::move(parent)}, {"title", "t"},
                    {"loreType", "x"}, {"content", ""}, {"position", 0}};
    };
    s.expect_refusal("upsert_lore_item", item("b1", "nobody"), "Lore item not found: nobody");
    s.expect_refusal("upsert_lore_item", item("nobook", nullptr), "Book not found: nobook");
    // L1 exists, which leaves the book as the one wrong argument.
    s.expect_refusal("upsert_lore_item", item("nobook", "L1"), "Book not found: nobook");
}

TEST(Lore, DeletingTakesTheWholeSubtreeAndEndsOnCycles)
{
    LoreApp s;
    // C hangs under B, and B and D under A, so the deletion has to reach two levels down and leave
    // E, which stands apart.
    s.upsert("A", nullptr);
    s.upsert("B", "A");
    s.upsert("C", "B");
    s.upsert("D", "A");
    s.upsert("E", nullptr);
    EXPECT_EQ(s.call("delete_lore_item", {{"id", "A"}}), Json());
    EXPECT_EQ(s.ids(), "E\n");
    // Deleting an id that does not exist succeeds with null.
    EXPECT_EQ(s.call("delete_lore_item", {{"id", "nobody"}}), Json());

    // X and Y made each other's parent: the walk still ends, and both go.
    s.upsert("X", nullptr);
    // Y can only be saved once X exists, so the cycle is closed by saving X a second time.
    s.upsert("Y", "X");
    s.upsert("X", "Y");
    s.call("delete_lore_item", {{"id", "X"}});
    EXPECT_EQ(s.ids(), "E\n");
}

TEST(Lore, AFailedDeletionRemovesNothing)
{
    LoreApp s;
    s.upsert("A", nullptr);
    s.upsert("B", "A");
    s.upsert("C", "B");
    // A is deleted last, after C and B. The trigger therefore strikes when both are already gone
    // inside the transaction, and the check below shows that they come back.
    ok(s.pool().execute("CREATE TRIGGER refuse_a BEFORE DELETE ON lore_items WHEN OLD.id = 'A' "
                        "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END"));
    s.fail_in_database("delete_lore_item", {{"id", "A"}}, "refused for the test");
    EXPECT_EQ(s.ids(), "A,B,C\n");
}

TEST(Lore, PositionsAreSetInOrderAndLeaveUpdatedAtAlone)
{
    LoreApp s;
    s.upsert("a", nullptr);
    s.upsert("b", nullptr);
    ok(s.pool().execute("UPDATE lore_items SET updated_at = 'then'"));
    // The entry for "nobody" matches no row and does not fail the call.
    EXPECT_EQ(s.call("update_lore_positions", {{"positions", Json::array({Json::array({"a", 2}), Json::array({"b", 0}),
                                                                          Json::array({"nobody", 9})})}}),
              Json());
    EXPECT_EQ(s.sqlite("SELECT id, position, updated_at FROM lore_items ORDER BY id"), "a|2|then\nb|0|then\n");
    // An empty list is accepted and runs no update.
    EXPECT_EQ(s.call("update_lore_positions", {{"positions", Json::array()}}), Json());
    // Only the pair form is a lore position; the object form is refused before any statement.
    EXPECT_NE(s.fail("update_lore_positions",
                     {{"positions", Json::array({Json::array({"a", 5}), Json{{"id", "b"}, {"position", 1}}})}})
                  .find("a tuple of size 2"),
              std::string::npos);
    // The valid first entry asked for 5; the position is still 2 because the second entry stopped
    // the whole list.
    EXPECT_EQ(s.sqlite("SELECT position FROM lore_items WHERE id = 'a'"), "2\n");
}
