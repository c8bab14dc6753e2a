// Bad input to the manuscript store: each command family answers it with a clear text
// and leaves the database exactly as it was.
#include "store_app.hpp"

#include <limits>

using namespace folvane;
using namespace folvane::commands::testing;

namespace {

// Sends bad arguments to the store's commands and checks the exact error text, with a dump of the
// database before and after each call to show that nothing was written. Small builders make
// argument sets that are valid except for what a case changes, and tables of Refusal rows feed
// them to StoreApp::expect_refusal, all against one fixture book set per test. The last test goes
// the other way: it writes a loop and a very deep chain straight into the tables, past the
// commands' checks, and expects the commands to cope with them.
constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();

// Arguments for add_node. The defaults are valid, so a case spoils one thing at a time: node("X",
// "section", "C1", -1) is wrong in its position alone. A null parent asks for a place at the top
// level, and parent is a Json so that it can be either null or an id.
Json node(const std::string& id, const std::string& type, Json parent, std::int64_t position,
          const std::string& book = "b1", const std::string& now = fixture_now)
{
    return {{"id", id}, {"nodeType", type}, {"title", "t"}, {"parentId", std::move(parent)}, {"position", position},
            {"bookId", book}, {"now", now}};
}

Json store_refusals_move(const std::string& id, Json parent, std::int64_t position)
{
    return {{"id", id}, {"newParentId", std::move(parent)}, {"newPosition", position}};
}

// Like a move, but with a new type, so the hierarchy check has to judge the node by the type it is
// about to get, not by the one it has.
Json store_refusals_convert(const std::string& id, const std::string& type, Json parent, std::int64_t position)
{
    return {{"id", id}, {"newType", type}, {"newParentId", std::move(parent)}, {"newPosition", position}};
}

// Only builds the arguments; StoreApp::save also sends them and expects success. The content is
// the same valid text in each case, so a refusal comes from the node, the count, the time or the
// day.
Json save(const std::string& node, std::int64_t words, const std::string& now = fixture_now,
          const std::string& today = "2026-01-02")
{
    return {{"nodeId", node}, {"content", "<p>text</p>"}, {"wordCount", words}, {"now", now}, {"today", today}};
}

// Both goals default to 0, which is valid, so the bad id cases fail on the id alone.
Json book(const std::string& id, std::int64_t goal = 0, std::int64_t daily = 0)
{
    return {{"id", id},          {"title", "T"},       {"author", ""},          {"now", fixture_now},
            {"coverColor", "#000"}, {"wordGoal", goal}, {"dailyWordGoal", daily}};
}

// The start and end counts are fixed at 100 and 110, which makes 10 the matching number of written
// words; the case with -10 changes only that.
Json session(const std::string& started, const std::string& ended, std::int64_t seconds, std::int64_t written)
{
    return {{"bookId", "b1"},     {"startedAt", started}, {"endedAt", ended},         {"durationSecs", seconds},
            {"wordsStart", 100},  {"wordsEnd", 110},      {"wordsWritten", written}, {"pomodoros", 1}};
}

// Member order is the order of the braces in the tables. The error is a std::string, not a
// literal, because some texts are put together at run time, from a prefix or from the temporary
// folder's path.
struct Refusal {
    const char* command;
    Json args;
    std::string error;
};

} // namespace

// All cases share one database. That works only because a refused call changes nothing: the id X
// is used again and again and must still be free each time.
TEST(StoreRefusals, OutlineWrites)
{
    StoreApp s;
    add_fixture_books(s);
    // Start of the text for a type that does not nest; the type that follows is the moved or added
    // node's own, not its parent's.
    const std::string hierarchy = "Invalid hierarchy: a ";
    // Some rows fix which check answers first. X under X is "not found", because X does not exist
    // yet when its parent is looked up. A section may stand under a chapter, so D1 is refused only
    // for belonging to book b2. C1 under S1 is both a loop and a bad nesting, and the loop is
    // reported; under S4, outside its own branch, the nesting is. In set_node_positions a good
    // pair precedes the bad one, so the unchanged dump shows that the list is applied whole or not
    // at all.
    const Refusal cases[] = {
        // a node under itself, under another book, or where its type does not nest
        {"add_node", node("X", "section", "X", 0), "Node not found: X"},
        {"add_node", node("X", "section", "D1", 0), "Invalid move: the new parent belongs to another book"},
        {"add_node", node("X", "section", "missing", 0), "Node not found: missing"},
        {"add_node", node("X", "chapter", "S1", 0), hierarchy + "chapter cannot be placed here"},
        {"add_node", node("X", "section", nullptr, 0), hierarchy + "section cannot be placed here"},
        {"add_node", node("X", "section", "P1", 0), hierarchy + "section cannot be placed here"},
        {"add_node", node("X", "part", "P1", 0), hierarchy + "part cannot be placed here"},
        {"add_node", node("X", "scene", "C1", 0), "Unknown node type: scene"},
        {"add_node", node("X", "section", "C1", 0, "nobook"), "Book not found: nobook"},
        {"add_node", node("S1", "section", "C1", 0), "A node with the id S1 already exists"},
        // positions are integers from 0 to a million; times are times
        {"add_node", node("X", "section", "C1", huge), "Invalid position: 9223372036854775807"},
        {"add_node", node("X", "section", "C1", -1), "Invalid position: -1"},
        {"add_node", node("X", "section", "C1", 1'000'001), "Invalid position: 1000001"},
        {"add_node", node("X", "section", "C1", 0, "b1", "garbage"), "Invalid time: garbage"},
        {"add_front_matter_node",
         {{"id", "F"}, {"bookId", "nobook"}, {"subtype", "toc"}, {"title", "t"}, {"position", 0}, {"now", fixture_now}},
         "Book not found: nobook"},
        {"add_front_matter_node",
         {{"id", "F"}, {"bookId", "b1"}, {"subtype", "toc"}, {"title", "t"}, {"position", huge}, {"now", fixture_now}},
         "Invalid position: 9223372036854775807"},
        {"set_node_positions", {{"positions", Json::parse(R"([["S1", 1], ["S2", -2]])")}}, "Invalid position: -2"},
        {"set_node_positions", {{"positions", Json::parse(R"([["S1", 1], ["nope", 0]])")}}, "Node not found: nope"},
        {"move_node", store_refusals_move("S1", "C2", huge), "Invalid position: 9223372036854775807"},
        {"move_node", store_refusals_move("C1", "S1", 0), "Invalid move: a node cannot be placed under itself or one of its descendants"},
        {"move_node", store_refusals_move("C1", "S4", 0), hierarchy + "chapter cannot be placed here"},
        {"move_node", store_refusals_move("S1", nullptr, 0), hierarchy + "section cannot be placed here"},
        {"move_node", store_refusals_move("nope", "C1", 0), "Node not found: nope"},
        {"convert_and_move_node", store_refusals_convert("S1", "chapter", "C2", 0), hierarchy + "chapter cannot be placed here"},
        {"convert_and_move_node", store_refusals_convert("S1", "volume", "C2", 0), "Unknown node type: volume"},
        {"convert_and_move_node", store_refusals_convert("P1", "chapter", "P2", 0),
         "Cannot convert: this part has chapters below it. Move or delete them first."},
        {"convert_and_move_node", store_refusals_convert("S1", "section", "C2", -1), "Invalid position: -1"},
        // ids that name nothing
        {"rename_node", {{"id", "nope"}, {"title", "x"}, {"now", fixture_now}}, "Node not found: nope"},
        {"rename_node", {{"id", "S1"}, {"title", "x"}, {"now", "yesterday"}}, "Invalid time: yesterday"},
        {"update_node_subtype", {{"id", "nope"}, {"subtype", "toc"}}, "Node not found: nope"},
        {"set_collapsed", {{"id", "nope"}, {"collapsed", true}}, "Node not found: nope"},
        {"delete_node", {{"id", "nope"}}, "Node not found: nope"},
        {"duplicate_node", {{"id", "nope"}}, "Node not found"},
    };
    // The whole error text is compared, so rewording a message means changing its row here. The
    // trace in expect_refusal prints the command and arguments of a failing row.
    for (const auto& c : cases)
        s.expect_refusal(c.command, c.args, c.error);
}

TEST(StoreRefusals, ContentsAndBooks)
{
    StoreApp s;
    add_fixture_books(s);
    // Gives S1 a stored text and count, so that a refused save which wrote anyway would show in
    // the dump.
    s.save("S1", "<p>kept</p>", 1);
    // Limits are probed one step beyond: 1000000001 words, or 5001 characters, where the search
    // tests accept 5000. The search limit counts characters as typed, before escaping doubles each
    // "%". 2026-02-30 has the form of a date but is no day. The title sent along with broken
    // settingsJson must not be stored either. For the backup folder, "backups/../books" is judged
    // by where it leads, while the message repeats the path as it was given. The paths come from
    // s, so s has to be built before this table.
    const Refusal cases[] = {
        // word counts from 0 to a billion; the page's own time and day
        {"save_content", save("S1", 9'223'372'036'854'775'000), "Invalid word count: 9223372036854775000"},
        {"save_content", save("S1", -5), "Invalid word count: -5"},
        {"save_content", save("S1", 1'000'000'001), "Invalid word count: 1000000001"},
        {"save_content", save("S1", 3, "garbage"), "Invalid time: garbage"},
        {"save_content", save("S1", 3, fixture_now, "garbage"), "Invalid date: garbage"},
        {"save_content", save("S1", 3, fixture_now, "2026-02-30"), "Invalid date: 2026-02-30"},
        {"save_content", save("nope", 3), "Node not found: nope"},
        {"clear_section_content", {{"nodeId", "nope"}}, "Node not found: nope"},
        // books
        {"create_book",
         {{"id", "b1"}, {"title", "Again"}, {"author", ""}, {"now", fixture_now}, {"coverColor", "#000"}},
         "A book with the id b1 already exists"},
        {"create_book", {{"id", "b3"}, {"title", "T"}, {"author", ""}, {"now", "now"}, {"coverColor", "#000"}},
         "Invalid time: now"},
        {"delete_book", {{"id", "nope"}}, "Book not found: nope"},
        {"touch_book", {{"id", "nope"}, {"now", fixture_now}}, "Book not found: nope"},
        {"update_master_context", {{"id", "nope"}, {"context", "c"}}, "Book not found: nope"},
        {"save_book_settings", {{"id", "nope"}, {"title", "x"}}, "Book not found: nope"},
        {"duplicate_book", {{"id", "nope"}, {"newId", "b9"}, {"now", fixture_now}}, "Book not found"},
        {"duplicate_book", {{"id", "b1"}, {"newId", "b2"}, {"now", fixture_now}}, "A book with the id b2 already exists"},
        {"duplicate_book", {{"id", "b1"}, {"newId", "b9"}, {"now", "later"}}, "Invalid time: later"},
        // ids that would leave or rename the book's folders, goals below nothing, settings that are no JSON
        {"create_book", book("../../x"), "Invalid book id: ../../x"},
        {"create_book", book(""), "Invalid book id: "},
        {"create_book", book("a/b"), "Invalid book id: a/b"},
        {"create_book", book(std::string(65, 'a')), "Invalid book id: " + std::string(65, 'a')},
        {"create_book", book("b3", -1), "Invalid word goal: -1"},
        {"create_book", book("b3", 0, -500), "Invalid word goal: -500"},
        {"duplicate_book", {{"id", "b1"}, {"newId", ".."}, {"now", fixture_now}}, "Invalid book id: .."},
        {"save_book_settings", {{"id", "b1"}, {"wordGoal", -3}}, "Invalid word goal: -3"},
        {"save_book_settings", {{"id", "b1"}, {"dailyWordGoal", -1}}, "Invalid word goal: -1"},
        {"save_book_settings", {{"id", "b1"}, {"title", "kept?"}, {"settingsJson", "{not json"}},
         "Invalid settings: not a JSON object"},
        {"save_book_settings", {{"id", "b1"}, {"settingsJson", "[1]"}}, "Invalid settings: not a JSON object"},
        // a part holds no text
        {"save_content", save("P1", 3), "Only chapters and sections hold text: P1 is a part"},
        // what a writing session stores: its times and its counts
        {"log_writing_session", session("garbage", fixture_now, 60, 10), "Invalid time: garbage"},
        {"log_writing_session", session(fixture_now, "2026-13-01T00:00:00Z", 60, 10),
         "Invalid time: 2026-13-01T00:00:00Z"},
        {"log_writing_session", session(fixture_now, fixture_now, -60, 10), "Invalid duration: -60"},
        {"log_writing_session", session(fixture_now, fixture_now, 60, -10), "Invalid word count: -10"},
        // a search text longer than any query, ten megabytes pasted
        {"search_book", {{"bookId", "b1"}, {"query", std::string(10u << 20, 'x')}},
         "The search text is too long: 10485760 characters, at most 5000"},
        {"search_book", {{"bookId", "b1"}, {"query", std::string(5'001, '%')}},
         "The search text is too long: 5001 characters, at most 5000"},
        {"save_setting", {{"key", "backup_folder"}, {"value", "/etc"}}, "The backup folder cannot be a system folder: /etc"},
        // backups written among the program's own files: only its own backup folder is for them
        {"save_setting", {{"key", "backup_folder"}, {"value", s.dir.path().string()}},
         s.dir.path().string() + " is one of the program's own files"},
        {"save_setting", {{"key", "backup_folder"}, {"value", (s.dir.path() / "logs").string()}},
         (s.dir.path() / "logs").string() + " is one of the program's own files"},
        {"save_setting", {{"key", "backup_folder"}, {"value", (s.dir.path() / "backups" / ".." / "books").string()}},
         (s.dir.path() / "backups" / ".." / "books").string() + " is one of the program's own files"},
        {"save_setting", {{"key", "backup_folder"}, {"value", "../../etc"}},
         "The backup folder must be an absolute path: ../../etc"},
        {"create_backup", {{"bookId", "nope"}, {"triggeredBy", "manual"}}, "Book not found: nope"},
    };
    for (const auto& c : cases)
        s.expect_refusal(c.command, c.args, c.error);
}

// What older data may hold: a node that is its own parent, and a chain ten thousand
// deep. Neither can be made through the commands any more; both must still end.
TEST(StoreRefusals, LoopsAndDeepChainsInTheDataEnd)
{
    // Both shapes go in through the pool with plain SQL, since the commands would refuse them.
    StoreApp s;
    add_fixture_books(s);
    // S1 leaves C1 and becomes its own child, so a walk down from S1 that did not remember visited
    // nodes would meet S1 again without end.
    ok(s.pool().execute("UPDATE nodes SET parent_id = 'S1' WHERE id = 'S1'"));
    s.call("duplicate_node", {{"id", "S1"}});
    // Exactly one copy: the loop was entered once and not followed round.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE title = 'Scene 1 Copy'"), "1\n");
    EXPECT_EQ(s.sqlite("PRAGMA integrity_check"), "ok\n");

    constexpr int depth = 10'000;
    // Row n becomes node k<n>, a section under k<n-1>; k1 hangs below C2. The recursion stops at n
    // < depth, so the last step is from 9999 to 10000 and exactly depth nodes are inserted.
    ok(s.pool().execute("WITH RECURSIVE chain(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM chain WHERE n < ?) "
                        "INSERT INTO nodes (id, type, title, parent_id, position, created_at, updated_at, book_id) "
                        "SELECT 'k' || n, 'section', 'link ' || n, CASE WHEN n = 1 THEN 'C2' ELSE 'k' || (n - 1) END, "
                        "0, '', '', 'b1' FROM chain",
                        {depth}));
    // Text at the very bottom shows below whether each command reached the last link or stopped on
    // the way.
    s.save("k10000", "<p>the bottom</p>", 2);
    s.call("duplicate_node", {{"id", "k1"}});
    // Original and copy make 20000 links. The pattern is open at the end, so a top link copied as
    // "link 1 Copy", the way Scene 1 was, still counts.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM nodes WHERE title LIKE 'link %'"), std::to_string(2 * depth) + "\n");
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents WHERE content = '<p>the bottom</p>'"), "2\n");
    // The deep chain is backed up and trashed whole as well.
    const auto path = s.call("create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}).get<std::string>();
    // The heading has four marks at a depth of ten thousand, so its level does not grow with the
    // nesting. The content appears with its markup, as stored.
    EXPECT_NE(read_file(path).find("#### link 10000\n\n<p>the bottom</p>\n\n"), std::string::npos);
    // The answer has one entry for each trashed node. It is depth, not twice that, because the
    // copy is a separate chain and stays. The cast avoids comparing a signed with an unsigned
    // number.
    EXPECT_EQ(s.call("delete_node", {{"id", "k1"}}).size(), static_cast<std::size_t>(depth));
}
