// Backup list and restore: reading backups back, and never harming the book they replace.
#include "folvane/commands/backup/backup_restore.hpp"

#include "care_app.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace folvane::commands::backup {
namespace {

using namespace commands::testing;
namespace fs = std::filesystem;

TEST(BackupLines, SectionsAreTheTextsUnderFourHashHeadings)
{
    const struct {
        const char* name;
        const char* body;
        std::vector<BackupSection> sections;
    } cases[] = {
        {"the writer's layout", "# Book\n\n## Part\n\n### Chapter\n\n#### Scene\n\nline one\nline two\n\n",
         {{"Scene", "line one\nline two"}}},
        {"title trimmed", "####   Opening  \ntext", {{"Opening", "text"}}},
        {"chapter text dropped", "#### A\na\n### C\nlost\n#### B\nb", {{"A", "a"}, {"B", "b"}}},
        {"deeper headings are text", "#### A\n##### x\n####\n# y", {{"A", "##### x\n####\n# y"}}},
        {"Windows line ends", "#### A\r\none\r\ntwo\r\n", {{"A", "one\ntwo"}}},
        {"no section", "# Book\n\nloose text\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_backup_lines(c.body), c.sections) << c.name;
}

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
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error(), std::string("The file is not a backup of a book: ") + c.why);
    }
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
        s.save("S3", R"({"type":"doc","content":[{"type":"paragraph"}]})", 1);
        s.save("S4", "<p>The end.</p>", 2);
    }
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
    fs::path write_in_backups(const std::string& name, const std::string& text)
    {
        const auto folder = s.dir.path() / "backups" / "b1";
        fs::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
    CareApp s;
};

TEST_F(RestoreTest, TrashRoundTripThenBackupChangeAndRestoreGivesTheBackedUpState)
{
    s.call("delete_book", {{"id", "b1"}});
    s.call("restore_book", {{"id", "b1"}});
    const auto path = backup();
    const auto backed_up = contents();

    s.save("S1", "<p>Rewritten</p>", 1);
    s.save("S2", "<p>New scene</p>", 2);
    s.call("clear_section_content", {{"nodeId", "S4"}});
    s.call("delete_node", {{"id", "S3"}});
    ASSERT_NE(contents(), backed_up);

    EXPECT_EQ(restore(path), nullptr);
    EXPECT_EQ(contents(), backed_up);
}

TEST_F(RestoreTest, DamagedBackupsChangeNothing)
{
    const auto path = backup();
    auto text = read_file(path);
    const auto before = contents();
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
    EXPECT_EQ(fail_restore(s.dir.path() / "backups" / "b1" / "missing.md"), "No such file or directory (os error 2)");
    EXPECT_EQ(contents(), before);
}

TEST_F(RestoreTest, OnlyTheBooksOwnBackupsAreRead)
{
    const auto path = backup();
    const auto outside = s.dir.path() / "elsewhere.md";
    fs::copy_file(path, outside);
    EXPECT_EQ(fail_restore(outside), "The path " + outside.string() + " is not a backup of this book");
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
    s.call("save_setting", {{"key", "backup_folder"}, {"value", chosen.string()}});
    const fs::path root = backup();
    std::ofstream(root / "notes.txt") << "ignored";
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
    EXPECT_EQ(fail_restore(root / "Part One"), "The path " + (root / "Part One").string() + " is not a backup of this book");
}

TEST_F(RestoreTest, ListIsTheNewestFiftyOfTheBook)
{
    for (int i = 0; i < 60; ++i)
        ok(s.pool().execute("INSERT INTO backup_log (id, book_id, file_path, trigger, created_at, size_bytes) "
                            "VALUES (?, 'b1', 'f', 'auto', ?, ?)",
                            {"id" + std::to_string(i), "2026-01-01T00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00+01:00", i}));
    auto list = s.call("get_backup_list", {{"bookId", "b1"}});
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list[0].dump(), R"({"id":"id59","file_path":"f","trigger":"auto","created_at":"2026-01-01T00:59:00+01:00",)"
                              R"("size_bytes":59})");
    EXPECT_EQ(list[49]["id"], "id10");
    EXPECT_EQ(s.call("get_backup_list", {{"bookId", "b2"}}), Json::array());
}

} // namespace
} // namespace folvane::commands::backup
