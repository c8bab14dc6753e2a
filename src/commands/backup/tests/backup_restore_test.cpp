// Backup list and restore: reading backups back, and never harming the book they replace.
#include "folvane/commands/backup/backup_restore.hpp"

#include "care_app.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace folvane::commands::backup {
namespace {

using namespace commands::testing;
namespace fs = std::filesystem;

// The reader turns the lines below the front block into a flat list in file order. A section's
// place holds the full heading lines above it, marks included, so that two sections of one title
// can be told apart by where they stand.
TEST(BackupLines, EachHeadingOpensATextOfItsOwn)
{
    using Place = std::vector<std::string>;
    const auto part = [](std::string title, std::string text) { return BackupSection{title, text, {}, "## "}; };
    const auto chapter = [](std::string title, std::string text, Place place = {}) {
        return BackupSection{title, text, place, "### "};
    };
    // The "places" case shows how a place is kept up: "In chapter" stands under "## P" and "###
    // C", but after "## Q" the section "Next part" has "## Q" alone, because a new part ends the
    // chapter too. In "deeper headings are text", a bare "####" without a title and a later "# y"
    // stay lines of the text.
    const struct {
        const char* name;
        const char* body;
        std::vector<BackupSection> sections;
    } cases[] = {
        {"the writer's layout", "# Book\n\n## Part\n\n<p>Its own</p>\n\n### Chapter\n\n#### Scene\n\nline one\nline two\n\n",
         {part("Part", "<p>Its own</p>"), chapter("Chapter", "", {"## Part"}),
          {"Scene", "line one\nline two", {"## Part", "### Chapter"}}}},
        {"places", "#### Front\nf\n## P\n#### In part\np\n### C\n#### In chapter\nc\n## Q\n#### Next part\nq",
         {{"Front", "f"}, part("P", ""), {"In part", "p", {"## P"}}, chapter("C", "", {"## P"}),
          {"In chapter", "c", {"## P", "### C"}}, part("Q", ""), {"Next part", "q", {"## Q"}}}},
        {"title trimmed", "####   Opening  \ntext\n###  Harbour \n", {{"Opening", "text"}, chapter("Harbour", "")}},
        {"a chapter's own text", "#### A\na\n### C\nits own\nlines\n#### B\nb",
         {{"A", "a"}, chapter("C", "its own\nlines"), {"B", "b", {"### C"}}}},
        {"deeper headings are text", "#### A\n##### x\n####\n# y", {{"A", "##### x\n####\n# y"}}},
        {"Windows line ends", "### C\r\nown\r\n#### A\r\none\r\ntwo\r\n",
         {chapter("C", "own"), {"A", "one\ntwo", {"### C"}}}},
        {"no heading", "# Book\n\nloose text\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_backup_lines(c.body), c.sections) << c.name;
}

// The first fault met is the one reported, with its reason after a fixed beginning. In the last
// case the front block and the title line are in order, so the stray byte \xff alone can cause the
// refusal.
TEST(BackupLines, AFileWithoutItsFrontBlockOrTitleIsNoBackup)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "it does not begin with a front block"},
        {"#### Scene\nHello\n", "it does not begin with a front block"},
        {"---\ntitle: T\nauthor: A\n", "its front block is not closed"},
        {"---\ntitle: T\nauthor: A\nbackup: now\n---\n\n# T\n", "its front block has no \"trigger: \" line"},
        {"---\ntitle: T\nauthor: A\nbackup: now\ntrigger: manual\n---\n\n#### Scene\n", "it has no title line"},
        {"---\ntitle: T\xff\nauthor: A\nbackup: now\ntrigger: manual\n---\n\n# T\n", "it is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        auto parsed = parse_backup_file(c.text);
        // The parse must have failed before its error is read, hence ASSERT and not EXPECT.
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error(), std::string("The file is not a backup of a book: ") + c.why);
    }
    // A front block and a title are enough for the parser, with Windows line ends too: a book
    // without sections gives an empty list, not an error. It is the restore that turns down a
    // backup matching no section.
    auto empty_book = parse_backup_file("---\r\ntitle: T\r\nauthor: A\r\nbackup: now\r\ntrigger: manual\r\n---\r\n\r\n# T\r\n");
    ASSERT_TRUE(empty_book);
    EXPECT_TRUE(empty_book->empty());
}

TEST(BackupLines, WordsAreRunsOfNonSpace)
{
    EXPECT_EQ(count_words(""), 0);
    EXPECT_EQ(count_words(" \t\n"), 0);
    EXPECT_EQ(count_words("<p>two words</p>"), 2);
    EXPECT_EQ(count_words("a\u00a0b\u3000c  d"), 4);
}

struct RestoreTest : ::testing::Test {
    void SetUp() override
    {
        add_fixture_books(s);
        // Word counts as the restore counts them, so a round trip keeps them too.
        s.save("S1", "<p>Once upon a time</p>", 4);
        // The JSON has no white space in it, so by the restore's way of counting it is a single
        // word.
        s.save("S3", R"({"type":"doc","content":[{"type":"paragraph"}]})", 1);
        s.save("S4", "<p>The end.</p>", 2);
    }
    // Takes in deleted_at as well as the texts, so comparing two results also shows a row put into
    // or out of the trash. The fixed order makes the two strings comparable.
    std::string contents()
    {
        return s.sqlite("SELECT node_id, content, word_count, deleted_at FROM contents ORDER BY node_id");
    }
    std::string backup()
    {
        return s.call("create_backup", {{"bookId", "b1"}, {"triggeredBy", "manual"}}).get<std::string>();
    }
    Json restore(const fs::path& path)
    {
        return s.call("restore_from_backup", {{"backupPath", path.string()}, {"bookId", "b1"}});
    }
    std::string fail_restore(const fs::path& path)
    {
        return s.fail("restore_from_backup", {{"backupPath", path.string()}, {"bookId", "b1"}});
    }
    // Puts a file where the book's own backups lie, without a row in the backup log, so a restore
    // gets past the check of the place and judges the bytes. Binary mode keeps those bytes as
    // given, and the unnamed stream is closed at the end of its statement, before a caller reads
    // the file.
    fs::path write_in_backups(const std::string& name, const std::string& text)
    {
        const auto folder = s.dir.path() / "backups" / "b1";
        fs::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
    CareApp s;
};

TEST_F(RestoreTest, TheBackedUpTextsComeBackAndNothingElseChanges)
{
    // Both calls come before the backup, so it is taken from a book that has been deleted and
    // brought back.
    s.call("delete_book", {{"id", "b1"}});
    s.call("restore_book", {{"id", "b1"}});
    const auto path = backup();

    s.save("S1", "<p>Rewritten</p>", 1);
    s.save("S2", "<p>New scene</p>", 2); // the backup has no text for it
    s.call("clear_section_content", {{"nodeId", "S4"}});
    s.call("delete_node", {{"id", "S3"}});
    // Read after the delete, so the comparison at the end holds the restore to the state the
    // delete left, not to the one at the time of the backup.
    const auto s3 = s.sqlite("SELECT content, deleted_at FROM contents WHERE node_id = 'S3'");

    EXPECT_EQ(restore(path), nullptr);
    // S1 gets its count of 4 back in place of the 1 saved with the rewrite, and the cleared S4 is
    // filled again. S2 keeps its new text: a section the backup has no text for is left alone, not
    // emptied.
    EXPECT_EQ(s.sqlite("SELECT node_id, content, word_count FROM contents WHERE node_id IN ('S1', 'S2', 'S4') "
                       "ORDER BY node_id"),
              "S1|<p>Once upon a time</p>|4\nS2|<p>New scene</p>|2\nS4|<p>The end.</p>|2\n");
    EXPECT_EQ(s.sqlite("SELECT content, deleted_at FROM contents WHERE node_id = 'S3'"), s3); // already as backed up
}

TEST_F(RestoreTest, DamagedBackupsChangeNothing)
{
    const auto path = backup();
    auto text = read_file(path);
    const auto before = contents();
    // The first 20 bytes end before the closing line of the front block, since "---", "title: "
    // and "author: " with their line ends fill them even for an empty title. "latin1.md" is a
    // whole backup with one bad byte near its end, so the entire file has to be checked before a
    // text is written.
    const struct {
        const char* name;
        std::string text;
        std::string error_start;
    } cases[] = {
        {"cut.md", text.substr(0, 20), "The file is not a backup of a book: its front block is not closed"},
        {"no-front.md", text.substr(text.find("# ")), "The file is not a backup of a book: it does not begin"},
        {"binary.md", std::string("\x89PNG\r\n\x1a\n\xff\xfe", 10), "The backup file "},
        {"latin1.md", text + "caf\xe9\n", "The backup file "},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(fail_restore(write_in_backups(c.name, c.text)).starts_with(c.error_start)) << c.name;
        EXPECT_EQ(contents(), before) << c.name;
    }
    // The path lies among the book's backups, so the place is accepted and the answer is the
    // system's own for a file that is not there.
    EXPECT_EQ(fail_restore(s.dir.path() / "backups" / "b1" / "missing.md"), "No such file or directory (os error 2)");
    EXPECT_EQ(contents(), before);
}

TEST_F(RestoreTest, OnlyTheBooksOwnBackupsAreRead)
{
    const auto path = backup();
    const auto outside = s.dir.path() / "elsewhere.md";
    // The copy has the same bytes as a backup that would be accepted, so its place is the only
    // ground for refusing it.
    fs::copy_file(path, outside);
    EXPECT_EQ(fail_restore(outside), "The path " + outside.string() + " is not a backup of this book");
    // Read as plain text, this path begins with the book's backup folder, but its two ".." steps
    // lead to the copy outside. Comparing beginnings without resolving the steps would let it
    // through.
    const auto escaping = s.dir.path() / "backups" / "b1" / ".." / ".." / "elsewhere.md";
    EXPECT_EQ(fail_restore(escaping), "The path " + escaping.string() + " is not a backup of this book");
    // Another book's backup would empty this book: refused, and the book keeps its texts.
    EXPECT_EQ(s.fail("restore_from_backup", {{"backupPath", path}, {"bookId", "b2"}}),
              "The path " + path + " is not a backup of this book");
}

TEST_F(RestoreTest, FolderFormAndItsFiles)
{
    const auto chosen = s.dir.path() / "chosen";
    fs::create_directories(chosen);
    // With this setting a backup is a folder tree instead of one file, and create_backup answers
    // with the root of that tree.
    s.call("save_setting", {{"key", "backup_folder"}, {"value", chosen.string()}});
    const fs::path root = backup();
    std::ofstream(root / "notes.txt") << "ignored";
    // The backup has already made "Part One"; a stream creates no folders, so without it nothing
    // would be written here. The texts read after the restore hold no word of either added file.
    std::ofstream(root / "Part One" / "Scene 2.MD") << "ignored too";

    s.save("S1", "<p>Rewritten</p>", 1);
    EXPECT_EQ(restore(root), nullptr);
    // The folder form holds the Markdown form of each text.
    EXPECT_EQ(s.sqlite("SELECT node_id, content, word_count FROM contents WHERE node_id LIKE 'S%' ORDER BY node_id"),
              "S1|Once upon a time|4\n"
              "S3|{\"type\":\"doc\",\"content\":[{\"type\":\"paragraph\"}]}|1\n"
              "S4|The end.|2\n");

    // A folder chosen earlier stays readable through the backup log.
    s.call("save_setting", {{"key", "backup_folder"}, {"value", ""}});
    EXPECT_EQ(restore(root), nullptr);
    // Only the root of a backup in folder form can be restored. A folder inside it is refused,
    // although it holds texts of the same book.
    EXPECT_EQ(fail_restore(root / "Part One"),
              "The path " + (root / "Part One").string() + " is a folder, not a backup of this book");
}

TEST_F(RestoreTest, ListIsTheNewestFiftyOfTheBook)
{
    // The minutes are padded to two digits so that the times sort as text in the order they pass:
    // "00:09" comes before "00:10", while "00:9" would not. The number i is also the size, which
    // ties a listed row to its insert.
    for (int i = 0; i < 60; ++i)
        ok(s.pool().execute("INSERT INTO backup_log (id, book_id, file_path, trigger, created_at, size_bytes) "
                            "VALUES (?, 'b1', 'f', 'auto', ?, ?)",
                            {"id" + std::to_string(i), "2026-01-01T00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00+01:00", i}));
    auto list = s.call("get_backup_list", {{"bookId", "b1"}});
    // The entry at index 49 is read below, so a shorter list has to end the test here.
    ASSERT_EQ(list.size(), 50u);
    // Comparing the dumped text fixes the names and the order of the keys as well as the values.
    EXPECT_EQ(list[0].dump(), R"({"id":"id59","file_path":"f","trigger":"auto","created_at":"2026-01-01T00:59:00+01:00",)"
                              R"("size_bytes":59})");
    // Newest first, index 0 is id59 and index 49 is id10, since 59 - 49 = 10; id0 to id9 fall off
    // the end.
    EXPECT_EQ(list[49]["id"], "id10");
    EXPECT_EQ(s.call("get_backup_list", {{"bookId", "b2"}}), Json::array());
}

// Book t: Part > Chapter One > Scene, Chapter Two > Scene, and a Coda of its own title.
struct TwinScenes : ::testing::Test {
    void SetUp() override
    {
        s.create_book("t", "Twins");
        s.add_node("t", "P", "part", "Part", nullptr, 0);
        s.add_node("t", "C1", "chapter", "Chapter One", "P", 0);
        s.add_node("t", "C2", "chapter", "Chapter Two", "P", 1);
        s.add_node("t", "A", "section", "Scene", "C1", 0);
        s.add_node("t", "B", "section", "Scene", "C2", 0);
        s.add_node("t", "Z", "section", "Coda", "C2", 1);
        write("first text", "second text", "coda text");
        // The second book repeats the path Part > Chapter One > Scene, so titles and places alone
        // cannot keep a restore of t away from it.
        s.create_book("u", "Another");
        s.add_node("u", "UP", "part", "Part", nullptr, 0);
        s.add_node("u", "UC", "chapter", "Chapter One", "UP", 0);
        s.add_node("u", "US", "section", "Scene", "UC", 0);
        s.save("US", "<p>another book's scene</p>", 3);
    }
    // Three saves after setting the counter to 0 stay well short of the tenth. The count of 2 fits
    // the texts the tests pass, such as "first text" and "edited 1".
    void write(const std::string& a, const std::string& b, const std::string& z)
    {
        // No tenth save: an automatic backup would change the database behind a case.
        s.call("save_setting", {{"key", "save_counter_t"}, {"value", "0"}});
        s.save("A", "<p>" + a + "</p>", 2);
        s.save("B", "<p>" + b + "</p>", 2);
        s.save("Z", "<p>" + z + "</p>", 2);
    }
    // The rows are sorted in the inner query because group_concat is given no order of its own.
    // The result reads A|B|Z and ends with the shell's line end, which the expected strings carry
    // too.
    std::string texts() { return s.sqlite("SELECT group_concat(content, '|') FROM (SELECT content FROM contents "
                                          "WHERE node_id IN ('A', 'B', 'Z') ORDER BY node_id)"); }
    std::string backup(const std::string& book = "t")
    {
        return s.call("create_backup", {{"bookId", book}, {"triggeredBy", "manual"}}).get<std::string>();
    }
    CareApp s;
};

TEST_F(TwinScenes, EachSectionTakesItsOwnTextAndRefusedBackupsChangeNothing)
{
    const std::string written = "<p>first text</p>|<p>second text</p>|<p>coda text</p>\n";
    const fs::path path = backup();
    // Kept in memory because the cases below overwrite the file itself, and the loop writes it
    // back from here.
    const auto whole = read_file(path);
    // Copies of the book's backup, cut where a crash could cut them, in place of it.
    const auto cut = [&](std::size_t length) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
        return path;
    };
    // "# Twins" and its line end are 8 bytes, so this is the offset just after the title line. The
    // next offset falls behind "sec" in "<p>second text</p>", in the middle of a line.
    const auto title_end = whole.find("# Twins\n") + 8;
    const auto inside_second = whole.find("second") + 3;
    const auto incomplete = [&](std::size_t length) {
        return "The backup " + path.string() + " is incomplete: it holds " + std::to_string(length) + " of the "
            + std::to_string(whole.size()) + " bytes written";
    };
    const fs::path other = backup("u");
    const auto day_folder = path.parent_path();
    const auto unlogged = day_folder / "copy-cut-after-the-title.md";
    std::ofstream(unlogged, std::ios::binary) << whole.substr(0, title_end);
    // Copies the backup log knows nothing of: no written size tells that they were cut.
    const auto unlogged_cut = day_folder / "copy-cut-inside-a-section.md";
    std::ofstream(unlogged_cut, std::ios::binary) << whole.substr(0, inside_second);
    const auto strays = day_folder / "another-books-backup.md";
    // The other book's backup now lies in this book's folder, so its place no longer gives it away
    // and only what the file says of its book can.
    fs::copy_file(other, strays);

    const struct {
        const char* name;
        // A function rather than a path, because cut() damages the shared backup file: that must
        // happen when its own case runs, not while the table is built.
        std::function<fs::path()> make;
        std::string error; // empty: the restore succeeds
    } cases[] = {
        {"the folder of the book's backups", [&] { return day_folder; },
         "The path " + day_folder.string() + " is a folder, not a backup of this book"},
        {"cut after its title line", [&] { return cut(title_end); }, incomplete(title_end)},
        {"cut inside a section", [&] { return cut(inside_second); }, incomplete(inside_second)},
        {"a copy without sections", [&] { return unlogged; },
         "The backup " + unlogged.string() + " matches no section of this book"},
        {"another book's backup", [&] { return other; },
         "The path " + other.string() + " is not a backup of this book"},
        {"an unlogged copy cut inside a section", [&] { return unlogged_cut; },
         "The backup " + unlogged_cut.string() + " is damaged: it ends inside a line of text"},
        {"another book's backup among this book's", [&] { return strays; },
         "The backup " + strays.string() + " is a backup of another book: Another"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts must differ from the backup before each try; otherwise a restore that wrongly
        // wrote them back would leave no trace.
        write("edited 1", "edited 2", "edited 3");
        // The dump covers the whole database, so a refused restore may not leave a new row in the
        // backup log either. It is taken after the edits, which are meant to stay.
        const auto dump = s.sqlite(".dump");
        const auto at = c.make();
        EXPECT_EQ(s.fail("restore_from_backup", {{"backupPath", at.string()}, {"bookId", "t"}}), c.error);
        EXPECT_EQ(s.sqlite(".dump"), dump);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
    }

    // Unchanged: nothing to write, nothing written.
    write("first text", "second text", "coda text");
    // An equal dump afterwards also means that no "before-restore" backup was logged: one is made
    // only when there is something to replace.
    const auto dump = s.sqlite(".dump");
    EXPECT_EQ(s.call("restore_from_backup", {{"backupPath", path.string()}, {"bookId", "t"}}), nullptr);
    EXPECT_EQ(s.sqlite(".dump"), dump);

    // Edited since: each Scene takes the text it had, the one of its own chapter.
    write("edited 1", "edited 2", "edited 3");
    EXPECT_EQ(s.call("restore_from_backup", {{"backupPath", path.string()}, {"bookId", "t"}}), nullptr);
    EXPECT_EQ(texts(), written);
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM contents WHERE node_id = 'US'"), "1\n");
}

TEST_F(TwinScenes, ARestoreCanBeUndoneAndFallsBackToTitlesOfTheirOwn)
{
    // Taken while the chapters still have their first titles, so the places it records are
    // "Chapter One" and "Chapter Two".
    const auto path = backup();
    write("edited 1", "edited 2", "edited 3");
    // The chapters are renamed since: the Scenes lost their places and share a title,
    // so they keep the texts they have; the Coda is found by its title alone.
    s.call("rename_node", {{"id", "C1"}, {"title", "Opening"}, {"now", fixture_now}});
    s.call("rename_node", {{"id", "C2"}, {"title", "Closing"}, {"now", fixture_now}});
    EXPECT_EQ(s.call("restore_from_backup", {{"backupPath", path}, {"bookId", "t"}}), nullptr);
    EXPECT_EQ(texts(), "<p>edited 1</p>|<p>edited 2</p>|<p>coda text</p>\n");

    // The restore backed up what it replaced: restoring that undoes it.
    const auto before = s.sqlite("SELECT file_path FROM backup_log WHERE book_id = 't' AND trigger = 'before-restore'");
    // The shell ends a row with a line end, so one line end means one logged path. The call below
    // cuts that last character off to get the path itself.
    ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 1) << before;
    EXPECT_EQ(s.call("restore_from_backup", {{"backupPath", before.substr(0, before.size() - 1)}, {"bookId", "t"}}),
              nullptr);
    // This backup was made after the renaming, so its places fit the chapters as they are now.
    // Both Scenes match again and hold the same texts already, and the Coda goes back to "edited
    // 3".
    EXPECT_EQ(texts(), "<p>edited 1</p>|<p>edited 2</p>|<p>edited 3</p>\n");
    // Undoing is a restore like the first and backs up what it replaces too, which makes the
    // second row.
    EXPECT_EQ(s.sqlite("SELECT COUNT(*) FROM backup_log WHERE book_id = 't' AND trigger = 'before-restore'"), "2\n");
    EXPECT_EQ(s.fail("restore_from_backup", {{"backupPath", path}, {"bookId", "nobody"}}), "Book not found: nobody");
}

// Book h: Book One (a part with a text of its own, as imports make them) > The Harbour (a chapter typed into)
// > Scene, and Quiet (a chapter without text) > Scene and a section titled like the
// chapter's own file in a backup folder.
struct OwnTexts : ::testing::Test {
    void SetUp() override
    {
        s.create_book("h", "Tidewater", "Mara Quill");
        s.add_node("h", "P", "part", "Book One", nullptr, 0);
        s.add_node("h", "C", "chapter", "The Harbour", "P", 0);
        s.add_node("h", "S", "section", "Scene", "C", 0);
        s.add_node("h", "Q", "chapter", "Quiet", "P", 1);
        s.add_node("h", "T", "section", "Scene", "Q", 0);
        s.add_node("h", "U", "section", "(chapter text)", "Q", 1);
        write("part", "chapter", "scene", "odd");
    }
    // Q and T get no text here, which gives the tests a chapter and a section without one. A
    // second call finds the row of P already there, so its insert becomes an update of the
    // content.
    void write(const std::string& p, const std::string& c, const std::string& sc, const std::string& u)
    {
        s.call("save_setting", {{"key", "save_counter_h"}, {"value", "0"}}); // no automatic backups
        // A part holds a text only as an import leaves it: the editor writes none.
        ok(s.pool().execute("INSERT INTO contents (node_id, content, word_count, updated_at) VALUES ('P', ?, 2, ?) "
                            "ON CONFLICT(node_id) DO UPDATE SET content = excluded.content",
                            {"<p>" + p + " text</p>", fixture_now}));
        s.save("C", "<p>" + c + " text</p>", 2);
        s.save("S", "<p>" + sc + " text</p>", 2);
        s.save("U", "<p>" + u + " text</p>", 2);
    }
    // T is asked for although it has no text: it is missing from the expected strings, and a
    // restore that gave it an empty row would show up as "T=".
    std::string texts()
    {
        return s.sqlite("SELECT node_id || '=' || content FROM contents WHERE node_id IN ('P', 'C', 'S', 'T', 'U') "
                        "ORDER BY node_id");
    }
    std::string backup() { return s.call("create_backup", {{"bookId", "h"}, {"triggeredBy", "manual"}}); }
    Json restore(const std::string& path) { return s.call("restore_from_backup", {{"backupPath", path}, {"bookId", "h"}}); }
    CareApp s;
};

TEST_F(OwnTexts, ABackupFileHoldsEveryTextUnderItsHeadingAndARestoreBringsThemBack)
{
    const auto path = backup();
    const auto file = read_file(path);
    // The comparison starts at the title because the front block holds the time of the backup.
    // "Quiet" has its heading although it has no text: without that line the sections after it
    // would be read as part of "The Harbour".
    EXPECT_EQ(file.substr(file.find("# Tidewater\n")),
              "# Tidewater\n\n"
              "## Book One\n\n<p>part text</p>\n\n"
              "### The Harbour\n\n<p>chapter text</p>\n\n"
              "#### Scene\n\n<p>scene text</p>\n\n"
              "### Quiet\n\n"
              "#### Scene\n\n"
              "#### (chapter text)\n\n<p>odd text</p>\n\n");
    const auto written = texts();
    write("new part", "new chapter", "new scene", "new odd");
    EXPECT_EQ(restore(path), nullptr);
    EXPECT_EQ(texts(), written);
    EXPECT_EQ(s.sqlite("SELECT word_count FROM contents WHERE node_id = 'C'"), "2\n");
}

TEST_F(OwnTexts, ABackupFolderHoldsAFileForEachOwnTextAndARestoreBringsThemBack)
{
    const auto chosen = s.dir.path() / "chosen";
    fs::create_directories(chosen);
    s.call("save_setting", {{"key", "backup_folder"}, {"value", chosen.string()}});
    const fs::path root = backup();
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root).string() + "=" + read_file(entry.path()));
    // A directory walk promises no order, so the list is sorted before it is compared with a fixed
    // one.
    std::sort(files.begin(), files.end());
    // The section titled "(chapter text)" gets the " (2)" even though Quiet has no text and so no
    // file of the plain name. The plain name stays kept for a chapter's own text, so a restore
    // cannot take the section's text for the chapter's.
    EXPECT_EQ(files, (std::vector<std::string>{
                         "Book One/(part text).md=part text",
                         "Book One/Quiet/(chapter text) (2).md=odd text",
                         "Book One/Quiet/Scene.md=",
                         "Book One/The Harbour/(chapter text).md=chapter text",
                         "Book One/The Harbour/Scene.md=scene text",
                     }));
    write("new part", "new chapter", "new scene", "new odd");
    // The empty "Scene.md" under Quiet belongs to T and gives it no row: the texts below list no
    // T.
    EXPECT_EQ(restore(root.string()), nullptr);
    // The folder form holds the Markdown form of each text.
    EXPECT_EQ(texts(), "C=chapter text\nP=part text\nS=scene text\nU=odd text\n");
}

TEST_F(OwnTexts, AnOlderBackupFileLeavesThePartsAndChaptersTextsAsTheyAre)
{
    const auto folder = s.dir.path() / "backups" / "h";
    // No backup has been made in this test, so the book's folder has to be created before a file
    // can be copied into it.
    fs::create_directories(folder);
    fs::copy_file(std::string(FOLVANE_BACKUP_FIXTURES) + "/harbour-older-backup.md", folder / "older.md");
    EXPECT_EQ(restore((folder / "older.md").string()), nullptr);
    // Only S takes a text from the file; P, C and U keep what SetUp wrote. A text the older file
    // does not give counts as absent, not as empty.
    EXPECT_EQ(texts(), "C=<p>chapter text</p>\nP=<p>part text</p>\nS=<p>The old scene text.</p>\nU=<p>odd text</p>\n");
}

} // namespace
} // namespace folvane::commands::backup
