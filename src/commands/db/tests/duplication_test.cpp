/*
 * Copies single nodes and whole books through the command interface and compares the resulting
 * rows and files with their source. Each test fills a fresh StoreApp with the fixture books, bends
 * a few rows by direct SQL into states the commands must cope with, runs duplicate_node or
 * duplicate_book, and reads the database back as text. As copies get new ids, the helpers describe
 * nodes and lore by title and parent title, so two books can be compared as strings. Failure tests
 * take a snapshot first and expect it unchanged; triggers force errors in the middle of a copy.
 */
#include "store_app.hpp"

#include <regex>

using namespace folvane;
using namespace folvane::commands::testing;
namespace fs = std::filesystem;

namespace {

// The third group must begin with 4 and the fourth with 8, 9, a or b, the version and variant
// marks of a random UUID. Only lower-case hex matches.
const std::regex uuid_v4(R"([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})");

// "title|parent title|position|collapsed|word goal|zone|subtype|content|words" per live
// node of the book: the outline with ids replaced by what they point at.
std::string outline(StoreApp& s, const std::string& book)
{
    // The test for a trashed document stands in the join and not in WHERE, so a node without a
    // live document still gives a row, with NULL content and count. Sorting by title and position
    // gives both books the same order, which sorting by id would not.
    return s.sqlite("SELECT n.type, n.title, p.title, n.position, n.collapsed, n.word_goal, n.zone, n.subtype, "
                    "c.content, c.word_count FROM nodes n LEFT JOIN nodes p ON p.id = n.parent_id "
                    "LEFT JOIN contents c ON c.node_id = n.id AND c.deleted_at IS NULL "
                    "WHERE n.book_id = '" + book + "' AND n.deleted_at IS NULL "
                    "ORDER BY n.title, n.position");
}

std::string lore(StoreApp& s, const std::string& book)
{
    // The parent appears by title, so nesting can be compared although the ids differ. The order
    // rests on title alone, so give the items of one book distinct titles.
    return s.sqlite("SELECT l.title, l.type, l.content, l.position, p.title FROM lore_items l "
                    "LEFT JOIN lore_items p ON p.id = l.parent_id WHERE l.book_id = '" + book + "' ORDER BY l.title");
}

// Runs a plain INSERT and replaces nothing. The content is the title wrapped in a paragraph, and
// std::nullopt as the parent makes a root item.
void upsert_lore(StoreApp& s, const std::string& book, const std::string& id, const std::string& title,
                 std::optional<std::string> parent, int position)
{
    ok(s.pool().execute("INSERT INTO lore_items (id, book_id, parent_id, title, type, content, position) "
                        "VALUES (?, ?, ?, ?, 'folder', ?, ?)",
                        {id, book, parent, title, "<p>" + title + "</p>", position}));
}

void write_file(const fs::path& path, const std::string& bytes)
{
    // An output stream doesn't create missing folders, so they are made first. The stream below is
    // a temporary and closes at the end of its statement, so the bytes are written out before the
    // next command reads the file.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(NodeDuplication, TheCopyFollowsTheSourceWithItsLiveSubtree)
{
    StoreApp s;
    add_fixture_books(s);
    s.save("S1", "<p>one</p>", 1);
    s.save("S2", "<p>two two</p>", 2);
    s.call("delete_node", {{"id", "S3"}});
    // Collapsed and a NULL goal are set together because the copy treats them differently:
    // collapsed goes back to 0, while the NULL goal must stay NULL and not turn into 0.
    ok(s.pool().execute("UPDATE nodes SET collapsed = 1, word_goal = NULL WHERE id IN ('C1', 'S1')"));
    ok(s.pool().execute("UPDATE contents SET deleted_at = 'x' WHERE node_id = 'S2'")); // a trashed document

    EXPECT_EQ(s.call("duplicate_node", {{"id", "C1"}}), Json());
    // The copy sits at 1 under Part One; Chapter Two moved from 1 to 2.
    EXPECT_EQ(s.sqlite("SELECT title, position FROM nodes WHERE parent_id = 'P1' ORDER BY position"),
              "Chapter One|0\nChapter One Copy|1\nChapter Two|2\n");
    // The command answers with null, so the new id has to be looked up by the title the copy was
    // given.
    const auto copy = s.sqlite("SELECT id FROM nodes WHERE title = 'Chapter One Copy'");
    // The query output ends in a newline. It is cut off because the pattern must match the whole
    // string and the id is pasted into later SQL.
    const auto copy_id = copy.substr(0, copy.size() - 1);
    EXPECT_TRUE(std::regex_match(copy_id, uuid_v4)) << copy_id;
    // Children keep title and position, start expanded; the trashed S3 and S2's trashed
    // document stay behind.
    EXPECT_EQ(s.sqlite("SELECT n.title, n.position, n.collapsed, n.word_goal, c.content, c.word_count FROM nodes n "
                       "LEFT JOIN contents c ON c.node_id = n.id WHERE n.parent_id = '" + copy_id + "' ORDER BY n.position"),
              "Scene 1|0|0|NULL|<p>one</p>|1\nScene 2|1|0|0|NULL|NULL\n");
    EXPECT_EQ(s.sqlite("SELECT collapsed, word_goal FROM nodes WHERE id = '" + copy_id + "'"), "0|NULL\n");
    // One stamp for every row of the copy, nodes and documents alike.
    EXPECT_EQ(s.sqlite("SELECT COUNT(DISTINCT t) FROM (SELECT created_at AS t FROM nodes WHERE id = '" + copy_id
                       + "' OR parent_id = '" + copy_id + "' UNION ALL SELECT updated_at FROM nodes WHERE parent_id = '"
                       + copy_id + "' UNION ALL SELECT c.updated_at FROM contents c JOIN nodes n ON n.id = c.node_id "
                       "WHERE n.parent_id = '" + copy_id + "')"),
              "1\n");
}

TEST(NodeDuplication, ShiftsOnlyTheRightSiblings)
{
    StoreApp s;
    add_fixture_books(s);
    // The preface is a root of another zone, placed at 5 to leave a gap. Its later move to 6 shows
    // that roots are shifted by one and not renumbered.
    s.call("add_front_matter_node", {{"id", "F1"}, {"bookId", "b1"}, {"subtype", "preface"}, {"title", "Preface"},
                                     {"position", 5}, {"now", fixture_now}});
    s.add_node("b1", "S5", "section", "Twin", "C1", 1); // shares S2's position
    // Scene 2 is at 1, so its copy goes to 2 and only siblings with a position above 1 move. Twin
    // shares position 1 and stays, while Scene 3 ends at 3.
    s.call("duplicate_node", {{"id", "S2"}});
    EXPECT_EQ(s.sqlite("SELECT title, position FROM nodes WHERE parent_id = 'C1' ORDER BY position, title"),
              "Scene 1|0\nScene 2|1\nTwin|1\nScene 2 Copy|2\nScene 3|3\n");

    // A top-level node moves the later roots of every zone of its book, and no other book.
    s.call("duplicate_node", {{"id", "P1"}});
    EXPECT_EQ(s.sqlite("SELECT title, position, zone FROM nodes WHERE parent_id IS NULL AND book_id IN ('b1', 'b2') "
                       "ORDER BY book_id, position"),
              "Part One|0|body\nPart One Copy|1|body\nPart Two|2|body\nPreface|6|front_matter\nOther Part|0|body\n");
}

TEST(NodeDuplication, AMissingOrTrashedNodeChangesNothing)
{
    StoreApp s;
    add_fixture_books(s);
    s.call("delete_node", {{"id", "C2"}});
    // Taken after C2 was trashed, so it covers just the two refused calls. Ids would reveal a
    // leftover copy, and positions a sibling that was shifted before the refusal.
    const auto before = s.sqlite("SELECT id, position FROM nodes ORDER BY id");
    EXPECT_EQ(s.fail("duplicate_node", {{"id", "nobody"}}), "Node not found");
    EXPECT_EQ(s.fail("duplicate_node", {{"id", "C2"}}), "Node not found");
    EXPECT_EQ(s.sqlite("SELECT id, position FROM nodes ORDER BY id"), before);
}

TEST(NodeDuplication, AFailureDeepDownLeavesNothingBehind)
{
    StoreApp s;
    add_fixture_books(s);
    // The id condition spares the fixture's own S4 and refuses only a copy of it. Scene 4 lies two
    // levels below P1, so the error comes from deep inside the subtree, and the unchanged snapshot
    // means that the whole call is undone, shifted siblings included.
    ok(s.pool().execute("CREATE TRIGGER refuse_grandchild BEFORE INSERT ON nodes WHEN NEW.title = 'Scene 4' "
                        "AND NEW.id != 'S4' BEGIN SELECT RAISE(ABORT, 'refused for the test'); END"));
    const auto before = s.sqlite("SELECT id, position FROM nodes ORDER BY id");
    s.fail_in_database("duplicate_node", {{"id", "P1"}}, "refused for the test");
    EXPECT_EQ(s.sqlite("SELECT id, position FROM nodes ORDER BY id"), before);
}

TEST(NodeDuplication, UnreadableColumnsTakeTheirDefaults)
{
    StoreApp s;
    add_fixture_books(s);
    // X'00' is a blob where text is expected. The copy falls back to the zone "body" for it, while
    // the NULL subtype is a valid value and stays NULL.
    ok(s.pool().execute("UPDATE nodes SET zone = X'00', subtype = NULL WHERE id = 'S1'"));
    s.call("duplicate_node", {{"id", "S1"}});
    EXPECT_EQ(s.sqlite("SELECT zone, subtype FROM nodes WHERE title = 'Scene 1 Copy'"), "body|NULL\n");
}

TEST(BookDuplication, TheCopyEqualsTheOriginalApartFromIdsAndTimes)
{
    StoreApp s;
    add_fixture_books(s);
    s.save("S1", "<p>Ünïcödé — text</p>", 3);
    s.save("S4", "<p>four</p>", 1);
    s.call("save_book_settings", {{"id", "b1"}, {"language", "de"}, {"wordGoal", 90000}});
    // The source is locked and in the trash at once. The copy must keep the lock, so hash and salt
    // are compared below, but must come out live, with deleted_at cleared.
    ok(s.pool().execute("UPDATE books SET blurb = 'A blurb', author_bio = 'Bio', lock_hash = 'h', lock_salt = 's', "
                        "deleted_at = 'trashed' WHERE id = 'b1'"));
    // A book copy keeps the collapsed state, unlike a node copy, which starts expanded. The
    // outline includes that column, so resetting it here would make the two outlines differ.
    ok(s.pool().execute("UPDATE nodes SET collapsed = 1, subtype = 'epigraph' WHERE id = 'C2'"));
    // Three levels of nesting, People, Anna and Anna's past, so a parent id has to be translated
    // for an item that is itself a child.
    upsert_lore(s, "b1", "L1", "People", std::nullopt, 0);
    upsert_lore(s, "b1", "L2", "Anna", "L1", 1);
    upsert_lore(s, "b1", "L3", "Anna's past", "L2", 2);

    const auto book = s.call("duplicate_book", {{"id", "b1"}, {"newId", "b9"}, {"now", "2030-01-01T00:00:00.000Z"}});
    EXPECT_EQ(book["id"], "b9");
    EXPECT_EQ(book["title"], "The Long Road (Copy)");
    EXPECT_EQ(book["created_at"], "2030-01-01T00:00:00.000Z");
    EXPECT_EQ(book["updated_at"], "2030-01-01T00:00:00.000Z");
    EXPECT_EQ(book["is_locked"], true);

    // These columns must be carried over unchanged. Title, times and deleted_at are left out
    // because the copy sets its own, and they are checked separately.
    const std::string same_columns = "author, word_goal, daily_word_goal, cover_color, master_context, settings_json, "
                                     "blurb, author_bio, spine_color, language, book_type, lock_hash, lock_salt, "
                                     "last_active_node_id, last_cursor_offset";
    EXPECT_EQ(s.sqlite("SELECT " + same_columns + " FROM books WHERE id = 'b9'"),
              s.sqlite("SELECT " + same_columns + " FROM books WHERE id = 'b1'"));
    EXPECT_EQ(s.sqlite("SELECT deleted_at, last_opened_at FROM books WHERE id = 'b9'"), "NULL|NULL\n"); // live
    EXPECT_EQ(outline(s, "b9"), outline(s, "b1"));
    EXPECT_EQ(lore(s, "b9"), lore(s, "b1"));
    // Fresh ids throughout, pointing only into the copy.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes a JOIN nodes b ON a.id = b.id WHERE a.book_id = 'b9'"
                       " AND b.book_id = 'b1'"),
              "0\n");
    // The inner join skips a parent id that matches no row. The outline comparison above covers
    // that case, since the parent title would then read NULL.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes n JOIN nodes p ON p.id = n.parent_id WHERE n.book_id = 'b9' "
                       "AND p.book_id != 'b9'"),
              "0\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM lore_items l JOIN lore_items p ON p.id = l.parent_id "
                       "WHERE l.book_id = 'b9' AND p.book_id != 'b9'"),
              "0\n");
    // One distinct value equal to the passed time shows that the nodes are stamped from the "now"
    // argument, not from a clock read for each row.
    EXPECT_EQ(s.sqlite("SELECT COUNT(DISTINCT created_at) || '|' || MIN(created_at) FROM nodes WHERE book_id = 'b9'"),
              "1|2030-01-01T00:00:00.000Z\n");

    // A copy of the copy is marked once more.
    EXPECT_EQ(s.call("duplicate_book", {{"id", "b9"}, {"newId", "b10"}, {"now", fixture_now}})["title"],
              "The Long Road (Copy) (Copy)");
}

TEST(BookDuplication, TrashedNodesStayAndTheirLiveChildrenMoveToTheRoot)
{
    StoreApp s;
    add_fixture_books(s);
    s.save("S2", "<p>kept?</p>", 1);
    // Direct SQL trashes just these two rows, which leaves live scenes under a trashed chapter.
    ok(s.pool().execute("UPDATE nodes SET deleted_at = 'x' WHERE id IN ('C1', 'S1')")); // S2, S3 stay live
    ok(s.pool().execute("UPDATE contents SET deleted_at = 'x' WHERE node_id = 'S2'"));
    s.call("duplicate_book", {{"id", "b1"}, {"newId", "b9"}, {"now", fixture_now}});
    // C1 is not copied, so Scene 2 and Scene 3 have no parent to point at and become roots. Scene
    // 4 keeps Chapter Two, whose own parent was copied as well.
    EXPECT_EQ(s.sqlite("SELECT n.title, p.title FROM nodes n LEFT JOIN nodes p ON p.id = n.parent_id "
                       "WHERE n.book_id = 'b9' ORDER BY n.title"),
              "Chapter Two|Part One\nPart One|NULL\nPart Two|NULL\nScene 2|NULL\nScene 3|NULL\nScene 4|Chapter Two\n");
    // Scene 2 itself is copied, but its document was trashed and stays behind, so the copy has no
    // contents row.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents c JOIN nodes n ON n.id = c.node_id WHERE n.book_id = 'b9'"),
              "0\n");
}

TEST(BookDuplication, CoversAreCopiedUnderTheirFixedNames)
{
    StoreApp s;
    add_fixture_books(s);
    const auto folder = s.dir.path() / "books" / "b1";
    write_file(folder / "cover-back-1.PNG", "back bytes");
    // The front path names a file that was never written and the back path a real one, so a single
    // call covers both cases. A missing cover becomes NULL and doesn't fail the copy.
    ok(s.pool().execute("UPDATE books SET cover_front_path = ?, cover_back_path = ? WHERE id = 'b1'",
                        {(folder / "gone.jpg").string(), (folder / "cover-back-1.PNG").string()}));
    ok(s.pool().execute("UPDATE books SET cover_front_path = ? WHERE id = 'b2'", {(folder / "cover-back-1.PNG").string()}));

    const auto book = s.call("duplicate_book", {{"id", "b1"}, {"newId", "b9"}, {"now", fixture_now}});
    // The number in the source name is dropped but its extension is kept, letter case included:
    // cover-back-1.PNG becomes cover-back.PNG.
    const auto copied = s.dir.path() / "books" / "b9" / "cover-back.PNG";
    EXPECT_EQ(book["cover_front_path"], nullptr); // its file is gone
    EXPECT_EQ(book["cover_back_path"], copied.string());
    EXPECT_EQ(read_file(copied), "back bytes");

    // A front cover without an extension becomes cover-front.jpg.
    write_file(folder / "noext", "front bytes");
    ok(s.pool().execute("UPDATE books SET cover_front_path = ? WHERE id = 'b1'", {(folder / "noext").string()}));
    EXPECT_EQ(s.call("duplicate_book", {{"id", "b1"}, {"newId", "b8"}, {"now", fixture_now}})["cover_front_path"],
              (s.dir.path() / "books" / "b8" / "cover-front.jpg").string());

    // No cover paths: no folder.
    ok(s.pool().execute("UPDATE books SET cover_front_path = NULL WHERE id = 'b2'"));
    s.call("duplicate_book", {{"id", "b2"}, {"newId", "b7"}, {"now", fixture_now}});
    EXPECT_FALSE(fs::exists(s.dir.path() / "books" / "b7"));
}

TEST(BookDuplication, AFailureLeavesNoRowAndNoFile)
{
    StoreApp s;
    add_fixture_books(s);
    const auto folder = s.dir.path() / "books" / "b1";
    write_file(folder / "cover-front-1.jpg", "front");
    // A real cover gives the copy a file to write, without which the check for a leftover folder
    // at the end would prove little.
    ok(s.pool().execute("UPDATE books SET cover_front_path = ? WHERE id = 'b1'", {(folder / "cover-front-1.jpg").string()}));
    // The trigger below fires on the copy of a lore item, so the book needs at least one. Without
    // this row the copy would succeed.
    upsert_lore(s, "b1", "L1", "People", std::nullopt, 0);
    const auto before = s.sqlite("SELECT (SELECT COUNT(*) FROM books), (SELECT COUNT(*) FROM nodes), "
                                 "(SELECT COUNT(*) FROM contents), (SELECT COUNT(*) FROM lore_items)");

    EXPECT_EQ(s.fail("duplicate_book", {{"id", "nobody"}, {"newId", "b9"}, {"now", fixture_now}}), "Book not found");
    // A taken id fails before any file is written; the other book's folder stays as it is.
    EXPECT_EQ(s.fail("duplicate_book", {{"id", "b1"}, {"newId", "b2"}, {"now", fixture_now}}),
              "A book with the id b2 already exists");
    EXPECT_FALSE(fs::exists(s.dir.path() / "books" / "b2"));

    // Limited to b9, so it refuses rows of the copy alone. The totals then show that book, nodes
    // and contents are undone along with the lore.
    ok(s.pool().execute("CREATE TRIGGER refuse_lore BEFORE INSERT ON lore_items WHEN NEW.book_id = 'b9' "
                        "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END"));
    s.fail_in_database("duplicate_book", {{"id", "b1"}, {"newId", "b9"}, {"now", fixture_now}}, "refused for the test");
    EXPECT_EQ(s.sqlite("SELECT (SELECT COUNT(*) FROM books), (SELECT COUNT(*) FROM nodes), "
                       "(SELECT COUNT(*) FROM contents), (SELECT COUNT(*) FROM lore_items)"),
              before);
    // The database can't roll back files, so this is checked on its own. It holds whether the
    // covers are written before or after the refused row.
    EXPECT_FALSE(fs::exists(s.dir.path() / "books" / "b9"));
}
