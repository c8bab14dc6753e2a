/*
 * Runs the outline commands of the store against a small fixture and checks both their answers and
 * the rows they leave. Each test starts its own StoreApp, fills it with the fixture books, then
 * calls commands by name with Json arguments. Where a refused or failed command must change
 * nothing, the rows are rendered as text before and after and the two texts compared. Direct SQL
 * sets up states the commands would not produce, such as a live node under a trashed parent, a
 * node that is its own parent, or a trigger that makes one update fail midway.
 */
#include "store_app.hpp"

using namespace folvane;
using namespace folvane::commands::testing;

namespace {

// "id|parent|position|type" per node of the book, by id; what the tree tests compare.
std::string tree(StoreApp& s, const std::string& book = "b1")
{
    // Trashed nodes are listed too, since the query does not look at deleted_at. Each row ends in
    // a newline and a missing parent prints as NULL, which the expected texts rely on.
    return s.sqlite("SELECT id, parent_id, position, type FROM nodes WHERE book_id = '" + book + "' ORDER BY id");
}

// The columns text goes into the SELECT as it stands, so expressions work as well: quote(title)
// tells an empty title from NULL. Trashed rows are found like live ones.
std::string row_of(StoreApp& s, const std::string& id, const std::string& columns)
{
    return s.sqlite("SELECT " + columns + " FROM nodes WHERE id = '" + id + "'");
}

// The parent is a Json so that nullptr can ask for the root level and a string for a node.
Json move(const std::string& id, Json parent, std::int64_t position)
{
    return {{"id", id}, {"newParentId", std::move(parent)}, {"newPosition", position}};
}

Json convert(const std::string& id, const std::string& type, Json parent, std::int64_t position)
{
    return {{"id", id}, {"newType", type}, {"newParentId", std::move(parent)}, {"newPosition", position}};
}

// Both move_node and convert_and_move_node must give this same text.
constexpr const char* cycle_refused = "Invalid move: a node cannot be placed under itself or one of its descendants";

} // namespace

TEST(NodeTree, GetNodesListsTheLiveOutlineAndNamesTheOpenBook)
{
    StoreApp s;
    add_fixture_books(s);
    // An unknown book gives an empty list, not an error, and still becomes the open book.
    EXPECT_EQ(s.call("get_nodes", {{"bookId", "nobody"}}), Json::array());
    EXPECT_EQ(s.app.state().open_book_id(), "nobody");

    s.save("S1", "<p>a b c</p>", 3);
    // 2 is neither 0 nor 1; the check on nodes[1] below wants such a value read as true.
    ok(s.pool().execute("UPDATE nodes SET collapsed = 2 WHERE id = 'C1'"));
    // This trashes S4 along with its parent C2. The next statement revives S4 alone, so the
    // listing must hold a node whose parent is absent from it.
    s.call("delete_node", {{"id", "C2"}});
    ok(s.pool().execute("UPDATE nodes SET deleted_at = NULL WHERE id = 'S4'")); // live under a trashed parent
    const auto nodes = s.call("get_nodes", {{"bookId", "b1"}});
    EXPECT_EQ(s.app.state().open_book_id(), "b1");
    std::vector<std::string> ids;
    for (const auto& n : nodes)
        ids.push_back(n["id"]);
    // Ordered by position alone: the siblings of all parents interleave.
    EXPECT_EQ(ids, (std::vector<std::string>{"P1", "C1", "S1", "S4", "S2", "P2", "S3"}));
    // Comparing the dumped text pins the order of the keys and the JSON types: collapsed is false
    // rather than 0, and a missing subtype is null rather than left out.
    EXPECT_EQ(nodes[2].dump(), "{\"id\":\"S1\",\"type\":\"section\",\"title\":\"Scene 1\",\"parent_id\":\"C1\","
                               "\"position\":0,\"collapsed\":false,\"word_goal\":0,\"created_at\":\""
                                   + std::string(fixture_now) + "\",\"updated_at\":\"" + fixture_now
                                   + "\",\"book_id\":\"b1\",\"word_count\":3,\"zone\":\"body\",\"subtype\":null}");
    EXPECT_EQ(nodes[1]["collapsed"], true);
    EXPECT_EQ(nodes[0]["parent_id"], nullptr);
}

TEST(NodeTree, AddFrontMatterRenameSubtypeCollapse)
{
    StoreApp s;
    add_fixture_books(s);
    s.call("add_front_matter_node", {{"id", "F1"}, {"bookId", "b1"}, {"subtype", "dedication"}, {"title", "For"},
                                     {"position", 4}, {"now", fixture_now}});
    EXPECT_EQ(row_of(s, "F1", "type, parent_id, position, zone, subtype, collapsed, word_goal"),
              "section|NULL|4|front_matter|dedication|0|0\n");
    EXPECT_EQ(row_of(s, "S1", "zone"), "body\n");

    // The time is stored exactly as sent, with its +01:00 offset and no conversion to UTC. An
    // empty title is accepted and stays an empty string.
    s.call("rename_node", {{"id", "S1"}, {"title", ""}, {"now", "2026-03-04T05:06:07+01:00"}});
    EXPECT_EQ(row_of(s, "S1", "quote(title), updated_at"), "''|2026-03-04T05:06:07+01:00\n");

    // No time is sent here, so the command stamps the row itself and only the UTC ending can be
    // checked. A null subtype clears the column.
    s.call("update_node_subtype", {{"id", "F1"}, {"subtype", nullptr}});
    const auto subtype = row_of(s, "F1", "subtype, updated_at");
    EXPECT_TRUE(subtype.starts_with("NULL|") && subtype.ends_with("+00:00\n")) << subtype;

    s.call("set_collapsed", {{"id", "C1"}, {"collapsed", true}});
    // Folding a node is no edit: updated_at keeps the fixture's time.
    EXPECT_EQ(row_of(s, "C1", "collapsed, updated_at"), std::string("1|") + fixture_now + "\n");
    s.call("set_collapsed", {{"id", "C1"}, {"collapsed", false}});
    EXPECT_EQ(row_of(s, "C1", "collapsed"), "0\n");
}

TEST(NodeTree, PositionListsAreAllOrNothing)
{
    StoreApp s;
    add_fixture_books(s);
    EXPECT_EQ(s.call("set_node_positions", {{"positions", Json::array()}}), Json());
    // Both entry forms; the later entry for an id wins; updated_at stays.
    s.call("set_node_positions",
           {{"positions", Json::parse(R"([{"id": "S1", "position": 2}, ["S3", 0], ["S1", 5]])")}});
    // S1 is listed twice, first with 2 and then with 5. Entries are applied in order, so 5 is what
    // remains.
    EXPECT_EQ(row_of(s, "S1", "position, updated_at"), std::string("5|") + fixture_now + "\n");
    EXPECT_EQ(row_of(s, "S3", "position"), "0\n");

    // A failing entry undoes the entries before it.
    ok(s.pool().execute("CREATE TRIGGER refuse_s4 BEFORE UPDATE OF position ON nodes WHEN NEW.id = 'S4' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // S4 is the middle entry of the list sent next. S2 gets its 9 before the trigger fires, so an
    // equal tree afterwards shows that the write to S2 was rolled back.
    const auto before = tree(s);
    EXPECT_EQ(s.fail("set_node_positions", {{"positions", Json::parse(R"([["S2", 9], ["S4", 9], ["S1", 9]])")}}),
              "Could not reorder the outline because of a database error; the error log has the details");
    // The caller gets a general sentence while the log keeps the detail. 1811 is SQLite's extended
    // code for a constraint raised by a trigger.
    EXPECT_NE(read_file(s.dir.path() / "logs" / "app_errors.log").find("[set_node_positions] error returned from "
                                                                      "database: (code: 1811) refused"),
              std::string::npos);
    EXPECT_EQ(tree(s), before);

    // In turn: a pair without a position, a position sent as text, an object without a position, a
    // pair with a third element, a numeric id, and a string in place of the list. All of them fail
    // while the arguments are read, so no row is touched.
    for (const char* bad : {R"([["S1"]])", R"([["S1", "2"]])", R"([{"id": "S1"}])", R"([["S1", 1, 2]])",
                            R"([{"id": 1, "position": 1}])", R"("S1")"}) {
        const auto error = s.fail("set_node_positions", {{"positions", Json::parse(bad)}});
        EXPECT_TRUE(error.starts_with("invalid args `positions`")) << error;
    }
    EXPECT_EQ(tree(s), before);
}

TEST(NodeTree, DeleteTrashesTheLiveSubtreeLevelByLevel)
{
    StoreApp s;
    add_fixture_books(s);
    s.save("S1", "<p>one</p>", 1);
    s.save("S4", "<p>four</p>", 1);
    // S2 is already in the trash and gets a live child, U2, in the next statement. The walk
    // follows live nodes only, so it stops at S2 and never gets to U2.
    ok(s.pool().execute("UPDATE nodes SET deleted_at = 'earlier' WHERE id = 'S2'"));
    ok(s.pool().execute("INSERT INTO nodes (id, type, title, parent_id, position, created_at, updated_at, book_id) "
                        "VALUES ('U2', 'section', 'under trashed', 'S2', 0, '', '', 'b1')"));

    const auto ids = s.call("delete_node", {{"id", "P1"}});
    // Parents come before children: P1, then its chapters, then the sections of both chapters. S2
    // is missing because this call did not trash it.
    EXPECT_EQ(ids, (Json{"P1", "C1", "C2", "S1", "S3", "S4"}));
    // The whole subtree shares one deleted_at value, and the join below shows that the two saved
    // contents rows carry the same one.
    EXPECT_EQ(s.sqlite("SELECT COUNT(DISTINCT deleted_at) FROM nodes WHERE id IN ('P1','C1','C2','S1','S3','S4')"),
              "1\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents c JOIN nodes n ON n.id = c.node_id "
                       "WHERE c.deleted_at = n.deleted_at"),
              "2\n");
    // The older stamp survives, so S2 still belongs to its own, earlier deletion.
    EXPECT_EQ(row_of(s, "S2", "deleted_at"), "earlier\n");
    EXPECT_EQ(row_of(s, "U2", "deleted_at"), "NULL\n");
    EXPECT_EQ(row_of(s, "P1", "updated_at"), std::string(fixture_now) + "\n");
    EXPECT_EQ(s.call("get_nodes", {{"bookId", "b1"}}).size(), 2u); // P2 and U2

    // Parent links that form a cycle end the walk.
    ok(s.pool().execute("UPDATE nodes SET parent_id = 'Q1' WHERE id = 'Q1'"));
    // Q1 is now its own child. It is reported once, and its other child D1 is still found.
    EXPECT_EQ(s.call("delete_node", {{"id", "Q1"}}), (Json{"Q1", "D1"}));
}

TEST(NodeMoves, AcrossParentsRenumbersBehindAndOpensTheSlot)
{
    StoreApp s;
    add_fixture_books(s);
    // S1 leaves slot 0 of C1, so S2 goes from 1 to 0 and S3 from 2 to 1. In C2 it takes slot 0,
    // which pushes S4 from 0 to 1.
    s.call("move_node", move("S1", "C2", 0));
    EXPECT_EQ(tree(s), "C1|P1|0|chapter\nC2|P1|1|chapter\nP1|NULL|0|part\nP2|NULL|1|part\n"
                       "S1|C2|0|section\nS2|C1|0|section\nS3|C1|1|section\nS4|C2|1|section\n");
    EXPECT_TRUE(row_of(s, "S1", "updated_at").ends_with("+00:00\n"));
}

TEST(NodeMoves, WithinTheSameParentNothingIsRenumbered)
{
    StoreApp s;
    add_fixture_books(s);
    s.add_node("b1", "C3", "chapter", "Chapter Three", "P1", 2);
    // The slot left behind is not closed: C2 keeps 1 and position 0 stays empty. Opening slot 2
    // still pushes C3 from 2 to 3.
    s.call("move_node", move("C1", "P1", 2));
    EXPECT_EQ(s.sqlite("SELECT id, position FROM nodes WHERE parent_id = 'P1' ORDER BY id"), "C1|2\nC2|1\nC3|3\n");
    // A position beyond the siblings is stored as sent and shifts nobody.
    s.call("move_node", move("S1", "C2", 99));
    EXPECT_EQ(s.sqlite("SELECT id, position FROM nodes WHERE parent_id = 'C2' ORDER BY id"), "S1|99\nS4|0\n");
}

TEST(NodeMoves, RefusalsChangeNothing)
{
    StoreApp s;
    add_fixture_books(s);
    // Both books are in the snapshot because some cases aim at Q1, which lives in b2.
    const auto before = tree(s) + tree(s, "b2");
    // Several cases break more than one rule and so pin the order of the checks. P1 under C1 is
    // also a wrong level, yet the cycle is what gets reported. C1 under Q1 would be a valid level,
    // so only the book check can refuse it.
    struct Case {
        const char* command;
        Json args;
        std::string error;
    } cases[] = {
        {"move_node", move("P1", "P2", 0), "Invalid hierarchy: a part cannot be placed here"},
        {"move_node", move("C1", nullptr, 0), "Invalid hierarchy: a chapter cannot be placed here"},
        {"move_node", move("C1", "C2", 0), "Invalid hierarchy: a chapter cannot be placed here"},
        {"move_node", move("S1", "P2", 0), "Invalid hierarchy: a section cannot be placed here"},
        {"move_node", move("S1", "missing", 0), "Node not found: missing"},
        {"move_node", move("missing", nullptr, 0), "Node not found: missing"},
        {"move_node", move("P1", "C1", 0), cycle_refused},
        {"move_node", move("C1", "C1", 0), cycle_refused},
        {"move_node", move("C1", "Q1", 0), "Invalid move: the new parent belongs to another book"},
        {"convert_and_move_node", convert("P1", "section", "C1", 0), cycle_refused},
        {"convert_and_move_node", convert("P1", "chapter", "P1", 0), cycle_refused},
        {"convert_and_move_node", convert("C1", "section", "S1", 0), cycle_refused},
        {"convert_and_move_node", convert("S1", "chapter", "Q1", 0),
         "Invalid move: the new parent belongs to another book"},
        {"convert_and_move_node", convert("C1", "section", "C2", 0),
         "Cannot convert: this chapter has sections. Move or delete them first."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.fail(c.command, c.args), c.error) << c.args.dump();
        EXPECT_EQ(tree(s) + tree(s, "b2"), before) << c.args.dump();
    }
    // A conversion refused at its last step also takes back the sections it had retyped.
    ok(s.pool().execute("CREATE TRIGGER refuse_c1 BEFORE UPDATE OF parent_id ON nodes WHEN NEW.id = 'C1' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger refuses the change of C1's own parent, which comes after its sections have been
    // turned into chapters. The equal trees below show that one transaction covers both steps.
    EXPECT_EQ(s.fail("convert_and_move_node", convert("C1", "part", nullptr, 2)),
              "Could not convert the node because of a database error; the error log has the details");
    EXPECT_EQ(tree(s) + tree(s, "b2"), before);
}

TEST(NodeMoves, ConvertingAChapterToAPartAndBackToASection)
{
    StoreApp s;
    add_fixture_books(s);
    ok(s.pool().execute("UPDATE nodes SET deleted_at = 'x' WHERE id = 'S3'"));
    // C1 becomes a root at 1, so P2 moves from 1 to 2 and C2 closes up from 1 to 0. The live
    // sections S1 and S2 rise to chapters, while the trashed S3 keeps its type and position.
    s.call("convert_and_move_node", convert("C1", "part", nullptr, 1));
    EXPECT_EQ(tree(s), "C1|NULL|1|part\nC2|P1|0|chapter\nP1|NULL|0|part\nP2|NULL|2|part\n"
                       "S1|C1|0|chapter\nS2|C1|1|chapter\nS3|C1|2|section\nS4|C2|0|section\n");
    EXPECT_EQ(tree(s, "b2"), "D1|Q1|0|chapter\nQ1|NULL|0|part\n"); // another book's root is not shifted

    // A chapter whose children are all in the trash can become a section.
    s.call("delete_node", {{"id", "S4"}});
    // S1 became a chapter in the conversion above, which is why it can now hold a section.
    s.call("convert_and_move_node", convert("C2", "section", "S1", 0));
    EXPECT_EQ(row_of(s, "C2", "type, parent_id, position"), "section|S1|0\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE parent_id = 'P1'"), "0\n");
}
