#include "folvane/commands/backup/backup_writer.hpp"
#include "folvane/commands/backup/backup_lane.hpp"
#include "folvane/commands/backup/backup_markdown.hpp"
#include "folvane/commands/backup/git_commit.hpp"
#include "folvane/records/backup_rows.hpp"
#include "folvane/store/store_checks.hpp"

#include "store_app.hpp"

#include <limits>
#include <regex>

using namespace folvane;
using namespace folvane::commands::testing;
namespace fs = std::filesystem;

namespace {

const std::regex local_time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.(\d{3}|\d{6}|\d{9}))?[+-]\d\d:\d\d)");

// The worked example: The Long Road by Anonymous, part One, chapter Start, section Scene.
void add_long_road(StoreApp& s, const std::string& id = "b1")
{
    s.create_book(id, "The Long Road");
    s.add_node(id, id + "p", "part", "One", nullptr, 0);
    s.add_node(id, id + "c", "chapter", "Start", id + "p", 0);
    s.add_node(id, id + "s", "section", "Scene", id + "c", 0);
    s.save(id + "s", "  Hello  ", 1);
}

std::string backup(StoreApp& s, const std::string& book, const std::string& trigger)
{
    return s.call("create_backup", {{"bookId", book}, {"triggeredBy", trigger}}).get<std::string>();
}

std::string fixture_text()
{
    return read_file(fs::path(FOLVANE_BACKUP_FIXTURES) / "the-long-road-manual.md");
}

// The fixture with its backup line set to `time`.
std::string expected_file(const std::string& time)
{
    auto text = fixture_text();
    const std::string line = "backup: 2025-01-31T14:05:00.123+01:00";
    text.replace(text.find(line), line.size(), "backup: " + time);
    return text;
}

std::string git(const fs::path& repo, std::vector<std::string> args)
{
    args.insert(args.begin(), "git");
    std::string out;
    const auto status = commands::backup::run_program(args, repo, std::chrono::seconds(30), &out);
    EXPECT_EQ(status, 0) << "git " << args[1];
    return out;
}

} // namespace

// The writer streams the outline from one query; the text must be the one the
// in-memory renderer makes from the same rows, read as the writer once read them.
TEST(BackupWriter, AStreamedBackupOfALongBookIsTheRenderedOne)
{
    StoreApp s;
    s.create_book("b1", "A Long \"Book\"", "Some One");
    s.call("add_front_matter_node", {{"id", "fm"}, {"bookId", "b1"}, {"subtype", "dedication"}, {"title", "For"},
                                     {"position", 0}, {"now", fixture_now}});
    s.save("fm", "\n  <p>For you</p>\u00a0", 3);
    int saved = 0;
    for (int p = 0; p < 3; ++p) {
        const auto part = "p" + std::to_string(p);
        s.add_node("b1", part, "part", "Part " + std::to_string(p), nullptr, p + 1);
        for (int c = 0; c < 4; ++c) {
            const auto chapter = part + "c" + std::to_string(c);
            s.add_node("b1", chapter, "chapter", "Chapter " + std::to_string(c), part, 3 - c); // reversed
            for (int n = 0; n < 10; ++n) {
                const auto section = chapter + "s" + std::to_string(n);
                s.add_node("b1", section, "section", n % 3 ? "Scene" : "Sc\u00e8ne " + std::to_string(n), chapter, n);
                if (n == 7)
                    continue; // no text
                s.call("save_setting", {{"key", "save_counter_b1"}, {"value", "0"}}); // no automatic backups
                s.save(section, "<p>" + std::string(200 + n, 'a' + static_cast<char>(n)) + "</p>\n", n + 1);
                ++saved;
            }
        }
    }
    s.call("delete_node", {{"id", "p1c2"}}); // trashed nodes are backed up too
    s.save("p0c0s0", "   ", 0);              // white space only: a blank save over 10 characters, refused
    const fs::path path = backup(s, "b1", "manual");
    const auto written = read_file(path);

    std::vector<commands::backup::BackupNode> nodes;
    for (const auto& row : ok(s.pool().fetch_all("SELECT id, type, title, parent_id, position FROM nodes "
                                                  "WHERE book_id = 'b1' ORDER BY position, rowid")))
        nodes.push_back(ok(records::backup_node_from_row(row)));
    commands::backup::ContentsMap contents;
    for (const auto& row : ok(s.pool().fetch_all("SELECT node_id, content FROM contents WHERE content != ''")))
        contents.emplace(ok(row.get<std::string>("node_id")), ok(row.get<std::string>("content")));
    const auto time_line = written.substr(written.find("backup: ") + 8);
    const auto time = time_line.substr(0, time_line.find('\n'));
    EXPECT_EQ(written, commands::backup::backup_markdown(nodes, contents, "A Long \"Book\"", "Some One", time, "manual"));
    EXPECT_EQ(s.sqlite("SELECT size_bytes FROM backup_log"), std::to_string(written.size()) + "\n");
    std::size_t sections = 0;
    for (auto at = written.find("\n#### "); at != std::string::npos; at = written.find("\n#### ", at + 1))
        ++sections;
    EXPECT_EQ(sections, 3u * 4u * 10u + 1u); // every section, the trashed chapter's too
    EXPECT_EQ(saved, 3 * 4 * 9);
}

// What the walk from the root level reaches, and no more: a node whose parent is in
// another book (whose id sorts after, among or before this book's ids), and nodes whose
// parents form a cycle, are left out; siblings of one position follow the age of their
// rows; the texts are the nodes' own.
TEST(BackupWriter, TheBackupHoldsWhatTheOutlineReaches)
{
    StoreApp s;
    s.create_book("b1", "Reached");
    s.create_book("b2", "Elsewhere");
    s.add_node("b2", "x", "chapter", "Of b2", nullptr, 0);
    s.add_node("b2", "d", "chapter", "Also of b2", nullptr, 1);
    s.add_node("b2", "a", "chapter", "First of b2", nullptr, 2);
    s.add_node("b1", "c", "chapter", "Chapter", nullptr, 1);
    s.add_node("b1", "late", "section", "Late", "c", 0);
    s.add_node("b1", "first", "section", "First", "c", 1);
    s.add_node("b1", "second", "section", "Second", "c", 2);
    s.add_node("b1", "root", "part", "Root", nullptr, 0);
    // The oldest of the three last; the two younger ones at one position.
    ok(s.pool().execute("UPDATE nodes SET position = CASE id WHEN 'late' THEN 5 ELSE 2 END WHERE parent_id = 'c'"));
    const auto insert = [&](const std::string& id, const std::string& parent) {
        ok(s.pool().execute("INSERT INTO nodes (id, type, title, parent_id, position, created_at, updated_at, book_id) "
                            "VALUES (?, 'section', ?, ?, 0, ?, ?, 'b1')",
                            {id, "Stray " + id, parent, fixture_now, fixture_now}));
    };
    insert("stray", "x");
    insert("stray-among", "d");
    insert("stray-before", "a");
    insert("loop-a", "c");
    insert("loop-b", "loop-a");
    ok(s.pool().execute("UPDATE nodes SET parent_id = 'loop-b' WHERE id = 'loop-a'"));
    for (const auto* id : {"late", "first", "second", "stray", "stray-among", "stray-before", "loop-a", "loop-b"})
        s.save(id, std::string("<p>text of ") + id + "</p>", 3);
    s.save("c", "", 0); // an empty text writes no text lines

    const auto written = read_file(backup(s, "b1", "manual"));
    const auto body = written.substr(written.find("\n# Reached\n\n") + 12);
    EXPECT_EQ(body, "## Root\n\n### Chapter\n\n#### First\n\n<p>text of first</p>\n\n#### Second\n\n<p>text of "
                    "second</p>\n\n#### Late\n\n<p>text of late</p>\n\n");
}

// Ids that begin with the same bytes, as long as the sorting of the ids looks at first,
// are told apart by the rest of them: each node under its own parent, and a parent of
// another book with the same beginning leads nowhere.
TEST(BackupWriter, IdsWithTheSameBeginningFindTheirOwnParents)
{
    StoreApp s;
    s.create_book("b1", "Shared");
    s.create_book("b2", "Elsewhere");
    s.add_node("b2", "shared-prefix-c", "part", "Of b2", nullptr, 0);
    s.add_node("b1", "shared-prefix-b", "part", "Part B", nullptr, 1);
    s.add_node("b1", "shared-prefix-a", "part", "Part A", nullptr, 0);
    s.add_node("b1", "shared-prefix", "part", "Part P", nullptr, 2);
    s.add_node("b1", "shared-prefix-b-1", "chapter", "Chapter B1", "shared-prefix-b", 0);
    s.add_node("b1", "shared-prefix-a-1", "chapter", "Chapter A1", "shared-prefix-a", 0);
    s.add_node("b1", "shared-prefix-p", "chapter", "Chapter P", "shared-prefix", 0);
    ok(s.pool().execute("INSERT INTO nodes (id, type, title, parent_id, position, created_at, updated_at, book_id) "
                        "VALUES ('shared-prefix-stray', 'chapter', 'Stray', 'shared-prefix-c', 0, ?, ?, 'b1')",
                        {fixture_now, fixture_now}));

    const auto written = read_file(backup(s, "b1", "manual"));
    const auto body = written.substr(written.find("\n# Shared\n\n") + 11);
    EXPECT_EQ(body, "## Part A\n\n### Chapter A1\n\n## Part B\n\n### Chapter B1\n\n## Part P\n\n### Chapter P\n\n");
}

// Siblings follow their positions as the database orders them, whatever the values'
// types: the numbers by value (integers past a double's exact ones and reals beside them
// too), then the texts and then the blobs by their bytes; equal positions by age. The
// order to match is the sqlite3 shell's.
TEST(BackupWriter, SiblingsFollowPositionsOfEveryType)
{
    StoreApp s;
    s.create_book("b1", "Ordered");
    s.add_node("b1", "p", "part", "Part", nullptr, 0);
    using platform::sql::Value;
    const Value positions[] = {
        2, 1.5, 1, -0.5, -1, "x", "", "X", "xa", "\u00e9", Value::blob({}), Value::blob({std::byte{0}}),
        Value::blob({std::byte{0xff}, std::byte{1}}), std::numeric_limits<std::int64_t>::max(), 9.3e18,
        9223372036854775806.0, std::int64_t{4503599627370497}, 4503599627370496.5, 1e300, -9.3e18,
        std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0, 2, "x", 1.5,
    };
    int n = 0;
    for (const auto& position : positions) {
        const auto id = "c" + std::to_string(n++);
        ok(s.pool().execute("INSERT INTO nodes (id, type, title, parent_id, position, created_at, updated_at, book_id) "
                            "VALUES (?, 'chapter', ?, 'p', ?, ?, ?, 'b1')",
                            {id, id, position, fixture_now, fixture_now}));
    }
    std::string expected = "## Part\n\n";
    const auto titles = s.sqlite("SELECT title FROM nodes WHERE parent_id = 'p' ORDER BY position, rowid");
    for (std::size_t at = 0, end = 0; (end = titles.find('\n', at)) != std::string::npos; at = end + 1)
        expected += "### " + titles.substr(at, end - at) + "\n\n";
    const auto written = read_file(backup(s, "b1", "manual"));
    EXPECT_EQ(written.substr(written.find("\n# Ordered\n\n") + 12), expected);
}

// A node the walk reaches whose id or title does not read as a text fails the backup;
// one it does not reach does not. A node whose id is NULL is written without a text: a
// text stored for a NULL id belongs to no node.
TEST(BackupWriter, ANodeThatDoesNotReadFailsTheBackupWhereTheWalkMeetsIt)
{
    const std::string failed = "Could not back up the book because of a database error; the error log has the details";
    const struct {
        const char* name;
        const char* id;     // SQL of the odd node's id
        const char* title;  // and of its title
        const char* parent; // and of its parent
        std::string answer; // the backup's body, or its failure
    } cases[] = {
        {"a blob title", "'odd'", "x'00'", "'p'", failed},
        {"a title that is not UTF-8", "'odd'", "CAST(x'c328' AS TEXT)", "'p'", failed},
        {"a blob id", "x'6f6464'", "'Odd'", "'p'", failed},
        {"a blob title, not reached", "'odd'", "x'00'", "'elsewhere'", "## Part\n\npart text\n\n"},
        {"a NULL id", "NULL", "'Odd'", "NULL", "## Part\n\npart text\n\n### Odd\n\n"},
        {"a text id", "'odd'", "'Odd'", "'p'", "## Part\n\npart text\n\n### Odd\n\nodd text\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreApp s;
        s.create_book("b1", "Odd");
        s.add_node("b1", "p", "part", "Part", nullptr, 0);
        // Through the sqlite3 shell, which checks no foreign keys: texts of nodes that are not there.
        s.sqlite(std::string("INSERT INTO nodes (id, type, title, parent_id, position, created_at, updated_at, "
                             "book_id) VALUES (")
                 + c.id + ", 'chapter', " + c.title + ", " + c.parent + ", 1, 'x', 'x', 'b1'); "
                 + "INSERT INTO contents (node_id, content, word_count, updated_at) VALUES ('p', 'part text', 2, "
                   "'x'), ('odd', 'odd text', 2, 'x'), (x'6f6464', 'blob text', 2, 'x'), (NULL, 'no one''s text', "
                   "3, 'x');");
        if (c.answer == failed) {
            EXPECT_EQ(s.fail("create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}), c.answer);
        } else {
            const auto written = read_file(backup(s, "b1", "manual"));
            EXPECT_EQ(written.substr(written.find("\n# Odd\n\n") + 8), c.answer);
        }
    }
}

// The stored words of every section are in the backup, or there is no backup: a text
// that is not UTF-8 (a text's bytes or a blob's) cannot be written into a backup that a
// restore reads back, so the backup fails, naming the book and the section, and leaves no
// file, folder or log row behind. A blob of UTF-8 is kept as its words; a number stored
// there is a text already (the column makes it one). Each odd cell is the fault's
// fixture: the program writes only texts it has checked, so the sqlite3 shell writes it
// into a book the program made. Manual backups answer; automatic ones drop the failure.
TEST(BackupWriter, ASectionTextThatIsNotUtf8FailsTheBackupAndLeavesNothing)
{
    const std::string refused = "Could not back up the book \"The Long Road\": the text of the section \"Scene\" "
                                "is not UTF-8 text, so a backup cannot hold it";
    const struct {
        const char* name;
        const char* content; // SQL of the section's stored text
        const char* stored;  // its storage class
        const char* kept;    // the section's text in the backup; nullptr: the backup fails
    } cases[] = {
        {"a text that is not UTF-8", "CAST(x'48c328' AS TEXT)", "text", nullptr},
        {"a text with a lone surrogate", "CAST(x'41eda080' AS TEXT)", "text", nullptr},
        {"a blob that is not UTF-8", "x'ff00'", "blob", nullptr},
        {"a blob of UTF-8", "CAST('Gl\u00fcck auf' AS BLOB)", "blob", "Gl\u00fcck auf"},
        {"a number", "42", "text", "42"},
        {"an empty text", "''", "text", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreApp s;
        add_long_road(s);
        s.add_node("b1", "b1t", "section", "Other", "b1c", 1);
        s.save("b1t", "Fine", 1);
        s.sqlite(std::string("UPDATE contents SET content = ") + c.content + " WHERE node_id = 'b1s'");
        EXPECT_EQ(s.sqlite("SELECT typeof(content) FROM contents WHERE node_id = 'b1s'"), std::string(c.stored) + "\n");
        TempDir chosen;
        const auto files = [&] {
            std::vector<std::string> found;
            for (const auto& root : {s.dir.path() / "backups", chosen.path()})
                if (fs::exists(root))
                    for (const auto& entry : fs::recursive_directory_iterator(root))
                        if (!entry.is_directory() || root == chosen.path())
                            found.push_back(fs::relative(entry.path(), root).string());
            return found;
        };
        const std::string forms[] = {"file", "folder"};
        for (const auto& form : forms) {
            SCOPED_TRACE(form);
            s.call("save_setting", {{"key", "backup_folder"}, {"value", form == "file" ? "" : chosen.path().string()}});
            if (!c.kept) {
                EXPECT_EQ(s.fail("create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}), refused);
                EXPECT_EQ(files(), std::vector<std::string>());
                EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log"), "0\n");
                continue;
            }
            const fs::path path = backup(s, "b1", "manual");
            const auto scene = form == "file" ? read_file(path) : read_file(path / "One" / "Start" / "Scene.md");
            const auto expected = form == "file" ? "#### Scene\n\n" + std::string(c.kept) + (*c.kept ? "\n\n" : "")
                                                       + "#### Other\n\nFine\n\n"
                                                 : std::string(c.kept);
            EXPECT_TRUE(scene.ends_with(expected)) << scene;
        }
        if (c.kept)
            continue;
        // The tenth save of the book starts an automatic backup, which fails alike.
        s.call("save_setting", {{"key", "backup_folder"}, {"value", ""}});
        s.call("save_setting", {{"key", "save_counter_b1"}, {"value", "9"}});
        s.save("b1t", "Fine again", 2);
        const auto lane = commands::backup::BackupLane::of(s.app.shell->handle());
        EXPECT_TRUE(eventually([&] { return lane->idle() && lane->counts().ran == 1; }));
        EXPECT_EQ(files(), std::vector<std::string>());
        EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log"), "0\n");
        for (const auto& event : s.app.shell->emitted())
            EXPECT_NE(event.event, "backup-complete");
    }
}

// An outline deeper than the store's limit is refused whole; one at the limit is
// written to its last level.
TEST(BackupWriter, AnOutlineBelowTheDepthLimitIsRefused)
{
    const auto limit = static_cast<std::int64_t>(commands::backup::max_walk_depth);
    for (const auto depth : {limit, limit + 1}) {
        SCOPED_TRACE(depth);
        StoreApp s;
        s.create_book("b1", "Deep");
        ok(s.pool().execute("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < ?1) "
                            "INSERT INTO nodes (id, type, title, parent_id, position, created_at, updated_at, book_id) "
                            "SELECT 'd' || n, 'section', 'L' || n, CASE WHEN n > 1 THEN 'd' || (n - 1) END, 0, ?2, ?2, "
                            "'b1' FROM k",
                            {depth, fixture_now}));
        if (depth > limit) {
            EXPECT_EQ(s.fail("create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}), commands::db::too_deep("b1"));
            EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log"), "0\n");
            continue;
        }
        const auto written = read_file(backup(s, "b1", "manual"));
        EXPECT_TRUE(written.ends_with("#### L" + std::to_string(limit) + "\n\n")) << written.substr(written.size() - 40);
    }
}

TEST(BackupWriter, TheFileFormOfTheWorkedExample)
{
    StoreApp s;
    add_long_road(s);
    const auto path = backup(s, "b1", "manual");
    const auto row = s.sqlite("SELECT file_path, trigger, created_at, size_bytes, length(id) FROM backup_log");
    const auto created_at = row.substr(path.size() + 8, row.find('|', path.size() + 8) - path.size() - 8);
    EXPECT_TRUE(std::regex_match(created_at, local_time)) << created_at;
    const auto text = read_file(path);
    EXPECT_EQ(text, expected_file(created_at));
    EXPECT_EQ(row, path + "|manual|" + created_at + "|" + std::to_string(text.size()) + "|36\n");

    // backups/<book id>/<local day>/the-long-road-HH-MM-manual.md
    const fs::path file(path);
    EXPECT_EQ(file.parent_path().parent_path(), s.dir.path() / "backups" / "b1");
    EXPECT_EQ(file.parent_path().filename().string(), created_at.substr(0, 10));
    EXPECT_EQ(file.filename().string(), "the-long-road-" + created_at.substr(11, 2) + "-" + created_at.substr(14, 2)
                                            + "-manual.md");

    const auto events = s.app.shell->emitted();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, "backup-complete");
    EXPECT_EQ(events.back().payload, (Json{{"book_id", "b1"}, {"path", path}, {"created_at", created_at}}));
}

TEST(BackupWriter, BackupsInTheSameMinuteKeepTheirOwnFiles)
{
    StoreApp s;
    add_long_road(s);
    std::set<std::string> paths;
    for (int i = 0; i < 4; ++i)
        paths.insert(backup(s, "b1", "manual"));
    ASSERT_EQ(paths.size(), 4u);
    for (const auto& p : paths)
        EXPECT_TRUE(fs::is_regular_file(p)) << p;
    // The first keeps the plain name; later ones in its minute add the seconds, then a number.
    const std::regex name(R"(the-long-road-\d\d-\d\d(-\d\d)?-manual(-\d+)?\.md)");
    for (const auto& p : paths)
        EXPECT_TRUE(std::regex_match(fs::path(p).filename().string(), name)) << p;
    EXPECT_EQ(s.sqlite("SELECT COUNT(DISTINCT file_path) FROM backup_log"), "4\n");
}

TEST(BackupWriter, ThirtyAutomaticBackupsAreKeptAndManualOnesNever)
{
    StoreApp s;
    add_long_road(s);
    add_long_road(s, "b2");
    const auto first_manual = backup(s, "b1", "manual");
    const auto other_book = backup(s, "b2", "auto");
    std::vector<std::string> automatic;
    for (int i = 0; i < 30; ++i)
        automatic.push_back(backup(s, "b1", i % 2 ? "auto" : "shutdown"));
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log WHERE book_id = 'b1' AND trigger != 'manual'"), "30\n");
    EXPECT_TRUE(fs::exists(automatic.front()));

    automatic.push_back(backup(s, "b1", "auto")); // the 31st removes the oldest
    EXPECT_FALSE(fs::exists(automatic.front()));
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log WHERE file_path = '" + automatic.front() + "'"), "0\n");
    for (std::size_t i = 1; i < automatic.size(); ++i)
        EXPECT_TRUE(fs::exists(automatic[i])) << i;
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log WHERE book_id = 'b1' AND trigger != 'manual'"), "30\n");

    for (int i = 0; i < 3; ++i)
        backup(s, "b1", "manual");
    EXPECT_TRUE(fs::exists(first_manual));
    EXPECT_TRUE(fs::exists(other_book));
    EXPECT_EQ(s.sqlite("SELECT trigger, COUNT(*) FROM backup_log GROUP BY book_id, trigger ORDER BY book_id, trigger"),
              "auto|16\nmanual|4\nshutdown|14\nauto|1\n");

    // The database will not forget the oldest backup: its file stays with its row.
    const std::string oldest = automatic[1];
    ASSERT_TRUE(s.pool()
                    .execute("CREATE TRIGGER keep_log BEFORE DELETE ON backup_log "
                             "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END")
                    .has_value());
    s.fail_in_database("create_backup", {{"bookId", "b1"}, {"triggeredBy", "auto"}}, "refused for the test");
    EXPECT_TRUE(fs::exists(oldest));
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log WHERE file_path = '" + oldest + "'"), "1\n");
    // The backup itself is written and logged all the same.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log WHERE book_id = 'b1' AND trigger != 'manual'"), "31\n");
}

TEST(BackupWriter, TheFolderFormInAChosenFolder)
{
    StoreApp s;
    TempDir chosen;
    s.create_book("b1", "Tales: Vol. 1...");
    s.call("add_front_matter_node", {{"id", "fm"}, {"bookId", "b1"}, {"subtype", "dedication"}, {"title", "Dedication"},
                                     {"position", 0}, {"now", fixture_now}});
    s.add_node("b1", "p", "part", "Part/One", nullptr, 1);
    s.add_node("b1", "c", "chapter", "Start", "p", 0);
    s.add_node("b1", "s1", "section", "Scene?", "c", 0);
    s.add_node("b1", "s2", "section", "Scene*", "c", 1);
    s.add_node("b1", "s3", "section", "Empty", "c", 2);
    s.save("fm", "<p>For <em>you</em></p>", 2);
    s.save("s1", "<h2>One</h2><p>first</p>", 2);
    s.save("s2", "<p>second</p>", 1);
    s.call("save_setting", {{"key", "backup_folder"}, {"value", chosen.path().string()}});

    const auto path = backup(s, "b1", "manual");
    const fs::path root(path);
    EXPECT_EQ(root.filename().string(), "Tales- Vol. 1");
    EXPECT_EQ(root.parent_path().parent_path(), chosen.path());
    EXPECT_TRUE(std::regex_match(root.parent_path().filename().string(),
                                 std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)")));
    EXPECT_EQ(read_file(root / "Dedication.md"), "For _you_");
    EXPECT_EQ(read_file(root / "Part-One" / "Start" / "Scene-.md"), "## One\n\nfirst");
    EXPECT_EQ(read_file(root / "Part-One" / "Start" / "Scene- (2).md"), "second"); // same cleaned title
    EXPECT_TRUE(fs::is_regular_file(root / "Part-One" / "Start" / "Empty.md"));
    EXPECT_EQ(fs::file_size(root / "Part-One" / "Start" / "Empty.md"), 0u);
    EXPECT_FALSE(fs::exists(chosen.path() / ".folvane-write-test"));
    EXPECT_EQ(s.sqlite("SELECT size_bytes FROM backup_log"), "28\n"); // 9 + 13 + 6 + 0 bytes of section text
    EXPECT_FALSE(fs::exists(s.dir.path() / "backups"));

    // A second backup in the same second gets its own folder.
    const auto again = backup(s, "b1", "manual");
    EXPECT_NE(again, path);
    EXPECT_TRUE(fs::exists(fs::path(again) / "Dedication.md"));
}

TEST(BackupWriter, AnUnusableChosenFolderFallsBackWithAWarning)
{
    StoreApp s;
    add_long_road(s);
    TempDir data;
    // Each folder was fine when it was chosen, and is gone or replaced by a file since.
    struct Case {
        std::string value;
        bool replaced_by_file;
        std::string warning;
    } cases[] = {
        {(data.path() / "missing").string(), false,
         "Warning: Custom backup path does not exist or is not a directory: "},
        {(data.path() / "now a file").string(), true,
         "Warning: Custom backup path does not exist or is not a directory: "},
        {(s.dir.path() / "backups").string(), false, ""}, // the default folder itself: the file form, silently
    };
    for (const auto& c : cases) {
        fs::create_directories(c.value);
        s.call("save_setting", {{"key", "backup_folder"}, {"value", c.value}});
        if (!c.warning.empty()) {
            fs::remove(c.value);
            if (c.replaced_by_file)
                std::ofstream(c.value) << "x";
        }
        ::testing::internal::CaptureStderr();
        const auto path = backup(s, "b1", "manual");
        const auto err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.warning.empty() ? "" : c.warning + c.value + "\n");
        EXPECT_EQ(fs::path(path).parent_path().parent_path(), s.dir.path() / "backups" / "b1") << path;
    }
}

TEST(BackupWriter, RefusalsWriteNothing)
{
    StoreApp s;
    add_long_road(s);
    // Ids that create_book refuses, as a library from before it checked them may hold.
    for (const char* id : {"../escape", ""})
        ok(s.pool().execute("INSERT INTO books (id, title, author, created_at, updated_at) VALUES (?, 'Old', '', ?, ?)",
                            {id, fixture_now, fixture_now}));
    EXPECT_EQ(s.fail("create_backup", {{"bookId", "nobody"}, {"triggeredBy", "manual"}}),
              "Book not found: nobody");
    EXPECT_EQ(s.fail("create_backup", {{"bookId", "../escape"}, {"triggeredBy", "manual"}}),
              "The book id \"../escape\" cannot be used as a folder name");
    EXPECT_EQ(s.fail("create_backup", {{"bookId", ""}, {"triggeredBy", "manual"}}),
              "The book id \"\" cannot be used as a folder name");
    EXPECT_EQ(s.fail("create_backup", {{"bookId", "b1"}, {"triggeredBy", "a/b"}}),
              "The backup trigger \"a/b\" cannot be used in a file name");
    EXPECT_FALSE(fs::exists(s.dir.path() / "backups"));
    EXPECT_FALSE(fs::exists(s.dir.path() / "escape"));
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log"), "0\n");
}

TEST(BackupWriter, TheShutdownStepDropsItsOutcome)
{
    StoreApp s;
    add_long_road(s);
    const auto handle = s.app.shell->handle();
    commands::backup::write_backup_dropping_outcome(handle, *s.app.state().pool(), "b1", "shutdown");
    commands::backup::write_backup_dropping_outcome(handle, *s.app.state().pool(), "nobody", "shutdown");
    commands::backup::write_backup_dropping_outcome(handle, nullptr, "b1", "shutdown");
    EXPECT_EQ(s.sqlite("SELECT book_id, trigger FROM backup_log"), "b1|shutdown\n");
}

TEST(BackupGit, ACommitInADataFolderThatIsAWorkTree)
{
    ASSERT_TRUE(commands::backup::program_on_path("git")) << "the git program is missing (package git)";
    StoreApp s;
    add_long_road(s);
    const auto repo = s.dir.path();
    git(repo, {"init", "-q"});
    git(repo, {"config", "user.name", "Test"});
    git(repo, {"config", "user.email", "test@example.invalid"});
    git(repo, {"config", "commit.gpgsign", "false"});

    const auto path = backup(s, "b1", "auto");
    const auto created_at = s.sqlite("SELECT created_at FROM backup_log");
    EXPECT_EQ(git(repo, {"log", "--format=%s"}), "Backup: The Long Road - " + created_at);
    EXPECT_EQ(git(repo, {"show", "--name-only", "--format="}),
              fs::relative(path, repo).string() + "\n");

    // The folder form is never committed.
    TempDir chosen;
    s.call("save_setting", {{"key", "backup_folder"}, {"value", chosen.path().string()}});
    backup(s, "b1", "auto");
    EXPECT_EQ(git(repo, {"rev-list", "--count", "HEAD"}), "1\n");
}

TEST(BackupGit, ABrokenRepositoryNeverFailsTheBackup)
{
    StoreApp s;
    add_long_road(s);
    {
        std::ofstream(s.dir.path() / ".git") << "gitdir: /nonexistent/elsewhere\n";
    }
    const auto path = backup(s, "b1", "manual");
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_FALSE(commands::backup::commit_backup_file(s.dir.path(), path, "message"));
}
