// The trash: listing, restoring nodes with their subtrees and books, purging by age.
#include "care_app.hpp"

#include <gtest/gtest.h>

#include <set>

namespace folvane::commands::testing {
namespace {

// Drives the trash commands through a whole program and reads the database back to see what they
// left. Tests trash entries with delete_node or delete_book, then use age or a direct update to
// move marks into the past, since a fresh mark is too young for cut_off. Listing, restoring and
// purging are then checked by the command's answer and by the rows that remain. The purges compare
// marks with the cut-off as text, so the two constants differ in their year, which decides before
// their endings matter.
constexpr const char* old_mark = "2000-01-01T00:00:00+00:00";
constexpr const char* cut_off = "2025-01-01T00:00:00.000Z";

struct TrashTest : ::testing::Test {
    void SetUp() override
    {
        add_fixture_books(s);
        s.save("S1", "<p>one two</p>", 2);
        s.save("S2", "<p>three</p>", 1);
    }
    // Marks the rows of `ids` as trashed long ago (their nodes and contents).
    void age(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids) {
            ok(s.pool().execute("UPDATE nodes SET deleted_at = ? WHERE id = ?", {old_mark, id}));
            ok(s.pool().execute("UPDATE contents SET deleted_at = ? WHERE node_id = ?", {old_mark, id}));
        }
    }
    CareApp s;
};

TEST_F(TrashTest, ChapterWithSectionsGoesAndComesBackWhole)
{
    s.call("delete_node", {{"id", "C1"}});
    auto trash = s.call("get_trash", {{"bookId", "b1"}});
    ASSERT_EQ(trash.size(), 1u) << trash.dump();
    EXPECT_EQ(trash[0]["id"], "C1");
    EXPECT_EQ(trash[0]["node_type"], "chapter");
    EXPECT_EQ(trash[0]["parent_id"], "P1");
    // Two rows, for S1 and S2, because SetUp saved text for no other section of the chapter.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents WHERE deleted_at IS NOT NULL"), "2\n");

    auto restored = s.call("restore_node", {{"id", "C1"}});
    ASSERT_EQ(restored.size(), 4u);
    EXPECT_EQ(restored[0], "C1");
    // The given node comes first, but the query for children has no ORDER BY, so the sections are
    // compared as a set.
    std::set<std::string> sections(restored.begin() + 1, restored.end());
    EXPECT_EQ(sections, (std::set<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE deleted_at IS NOT NULL"), "0\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents WHERE deleted_at IS NOT NULL"), "0\n");
    EXPECT_EQ(s.call("get_trash", {{"bookId", "b1"}}), Json::array());
}

TEST_F(TrashTest, RestoreGoesOnlyThroughTrashedChildren)
{
    s.call("delete_node", {{"id", "S3"}}); // trashed first, alone
    s.call("delete_node", {{"id", "C1"}}); // then its chapter
    // S3 now has a trashed parent, so only C1 is listed although the two were trashed separately.
    EXPECT_EQ(s.call("get_trash", {{"bookId", "b1"}}).size(), 1u);
    s.call("restore_node", {{"id", "C1"}});
    // Restoring C1 brought S3 along too: the walk looks at marks, not at when each node was
    // trashed.
    EXPECT_EQ(s.sqlite("SELECT id FROM nodes WHERE deleted_at IS NOT NULL"), "");

    // A trashed grandchild under a live child stays in the trash.
    s.call("delete_node", {{"id", "S4"}});
    // P1 is live itself and still comes back in the answer, because the walk takes its starting
    // node whatever the mark. An unknown id is echoed below for the same reason.
    EXPECT_EQ(s.call("restore_node", {{"id", "P1"}}), Json::array({"P1"}));
    EXPECT_EQ(s.sqlite("SELECT id FROM nodes WHERE deleted_at IS NOT NULL"), "S4\n");
    EXPECT_EQ(s.call("restore_node", {{"id", "nope"}}), Json::array({"nope"}));
}

TEST_F(TrashTest, BookGoesAndComesBack)
{
    s.call("delete_book", {{"id", "b2"}});
    auto trashed = s.call("get_trashed_books");
    ASSERT_EQ(trashed.size(), 1u);
    EXPECT_EQ(trashed[0]["id"], "b2");
    EXPECT_EQ(trashed[0]["cover_color"], "#c8a96e");
    // A trashed book is missing from the normal list.
    EXPECT_EQ(s.call("get_books").size(), 2u); // b1 and the demo book
    EXPECT_EQ(s.call("restore_book", {{"id", "b2"}}), nullptr);
    EXPECT_EQ(s.call("get_trashed_books"), Json::array());
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = 'b2'"), "2\n");
}

TEST_F(TrashTest, PurgeByAgeSparesLiveDescendantsAndYoungEntries)
{
    s.call("delete_node", {{"id", "C1"}});
    age({"C1", "S1", "S2", "S3"});
    s.call("restore_node", {{"id", "S2"}}); // live again, under the trashed chapter
    s.call("delete_node", {{"id", "S4"}});  // trashed now: too young
    // A mark equal to the cut-off is not older than it.
    ok(s.pool().execute("UPDATE nodes SET deleted_at = ? WHERE id = 'P2'", {cut_off}));

    // C1 is the only candidate, since its parent P1 is live. S1 and S3 go with it as trashed
    // children, S2 is live, S4 is too young, and P2's mark equals the cut-off, which the strict
    // comparison leaves out.
    EXPECT_EQ(s.call("empty_old_trash", {{"bookId", "b1"}, {"before", cut_off}}), 3); // C1, S1, S3
    EXPECT_EQ(s.sqlite("SELECT id FROM nodes WHERE book_id = 'b1' ORDER BY id"), "C2\nP1\nP2\nS2\nS4\n");
    // The restored section hangs under the nearest node that stays, and keeps its text.
    EXPECT_EQ(s.sqlite("SELECT parent_id, deleted_at IS NULL FROM nodes WHERE id = 'S2'"), "P1|1\n");
    EXPECT_EQ(s.sqlite("SELECT node_id, content FROM contents WHERE node_id NOT LIKE 'demo%' ORDER BY node_id"), "S2|<p>three</p>\n");
    // A second run finds nothing old enough.
    EXPECT_EQ(s.call("empty_old_trash", {{"bookId", "b1"}, {"before", cut_off}}), 0);
}

TEST_F(TrashTest, PurgeKeepsATrashedSectionOfAYoungChapter)
{
    s.call("delete_node", {{"id", "S1"}});
    age({"S1"});
    s.call("delete_node", {{"id", "C1"}}); // young chapter carries the old section
    // S1 is old but its parent is trashed, so it is no candidate of its own; C1 is one level up
    // and too young. All eight nodes stay.
    EXPECT_EQ(s.call("empty_old_trash", {{"bookId", "b1"}, {"before", cut_off}}), 0);
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = 'b1'"), "8\n");
}

// A cut-off is a UTC time, or nothing is purged: "~" sorts after every mark and took
// a section trashed a second before, with its text.
TEST_F(TrashTest, PurgesRefuseACutOffThatIsNoUtcTime)
{
    s.call("delete_node", {{"id", "S1"}});
    s.call("delete_book", {{"id", "b2"}});
    // A dump of the whole database, so that a change in any table would be noticed.
    const auto before = s.sqlite(".dump");
    const struct {
        const char* command;
        Json args;
    } purges[] = {
        {"empty_old_trash", {{"bookId", "b1"}}},
        {"empty_all_old_trash", Json::object()},
        {"empty_old_book_trash", Json::object()},
    };
    // Three commands with seven cut-offs each make 21 refusals. Besides plain non-times, the list
    // has a date without a time, a small "t", an offset other than zero and a day that February
    // does not have.
    for (const auto& purge : purges) {
        for (const std::string cut : {"~", "", "9999", "2025-01-01", "2025-01-01t00:00:00Z", "2025-01-01T00:00:00+01:00",
                                      "2025-02-30T00:00:00Z"}) {
            SCOPED_TRACE(std::string(purge.command) + " " + cut);
            // The table entry is const, so each round fills in the cut-off on a copy.
            auto args = purge.args;
            args["before"] = cut;
            EXPECT_EQ(s.fail(purge.command, args), "Invalid time: " + cut);
        }
    }
    EXPECT_EQ(s.sqlite(".dump"), before);
    // Both forms of UTC the page and the store write are cut-offs.
    EXPECT_EQ(s.call("empty_old_trash", {{"bookId", "b1"}, {"before", "2000-01-01T00:00:00+00:00"}}), 0);
    // The cut-off is accepted, but b2 was trashed just now and is younger than it.
    EXPECT_EQ(s.call("empty_old_book_trash", {{"before", cut_off}}), 0);
}

TEST_F(TrashTest, PurgeOfAllBooks)
{
    s.call("delete_node", {{"id", "S4"}});
    s.call("delete_node", {{"id", "D1"}});
    // D1 is not among the nodes of b1, so both going shows that the purge is not held to one book.
    // This command answers null, not a count.
    age({"S4", "D1"});
    EXPECT_EQ(s.call("empty_all_old_trash", {{"before", cut_off}}), nullptr);
    EXPECT_EQ(s.sqlite("SELECT id FROM nodes WHERE id IN ('S4', 'D1')"), "");
}

TEST_F(TrashTest, PermanentDeleteTakesOnlyTrashEntries)
{
    // A live node is refused, while an id that does not exist counts as already gone and gives
    // null.
    EXPECT_EQ(s.fail("permanent_delete_node", {{"id", "C1"}}), "The node is not in the trash");
    EXPECT_EQ(s.call("permanent_delete_node", {{"id", "nope"}}), nullptr);
    s.call("delete_node", {{"id", "C1"}});
    s.call("restore_node", {{"id", "S1"}});
    EXPECT_EQ(s.call("permanent_delete_node", {{"id", "C1"}}), nullptr);
    // S2 and S3 went with C1. S1 was restored before, so it stays and moves up to P1, the parent
    // of the deleted chapter.
    EXPECT_EQ(s.sqlite("SELECT id, parent_id FROM nodes WHERE id IN ('C1', 'S1', 'S2', 'S3')"), "S1|P1\n");
}

TEST_F(TrashTest, OldTrashedBooksGoWithTheirFolders)
{
    const auto data = s.dir.path();
    for (const char* folder : {"backups/b2/2026-01-02", "books/b2", "assets/b2", "backups/b1"})
        std::filesystem::create_directories(data / folder);
    s.call("delete_book", {{"id", "b2"}});
    s.call("delete_book", {{"id", "b1"}});
    // Only b2 is aged, and only in its books row, which is the mark this purge selects by. Book b1
    // is trashed too but keeps its fresh mark, so it must survive with its folder.
    ok(s.pool().execute("UPDATE books SET deleted_at = ? WHERE id = 'b2'", {old_mark}));

    EXPECT_EQ(s.call("empty_old_book_trash", {{"before", cut_off}}), 1);
    EXPECT_EQ(s.sqlite("SELECT id FROM books ORDER BY id"), "b1\ndemo_book\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE book_id = 'b2'"), "0\n");
    EXPECT_FALSE(std::filesystem::exists(data / "backups/b2"));
    EXPECT_FALSE(std::filesystem::exists(data / "books/b2"));
    EXPECT_TRUE(std::filesystem::exists(data / "assets/b2"));
    EXPECT_TRUE(std::filesystem::exists(data / "backups/b1"));
}

} // namespace
} // namespace folvane::commands::testing
