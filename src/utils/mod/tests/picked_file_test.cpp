/*
 * Checks which files the program may read, where it may write, and how picked files are copied
 * into its own folders. One fixture builds a home, a data and an unrelated folder, joined by
 * symbolic and hard links, and describes the readable places in a ReadableFolders value. Reading
 * goes through PickedFile::open, which refuses by resolved place and file identity. Storing needs
 * an OwnFolder opened first, which is then handed to store_as or cover_file_name. The export check
 * takes plain paths and answers with a refusal text or nothing.
 */
#include "folvane/utils/cover_file_name.hpp"
#include "folvane/utils/file_extension.hpp"
#include "folvane/utils/own_folder.hpp"
#include "folvane/utils/picked_file.hpp"
#include "folvane/utils/plain_folder_name.hpp"

#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace folvane::utils;
using platform::sql::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, so the fixture can name deep paths directly. An existing file is
// truncated in place and stays the same file, which the limit test relies on. The stream closes
// before the call returns, so the bytes are there for the next reader.
void write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A home folder with visible and hidden entries, a data folder, and a folder neither.
struct Folders {
    // The three temporary folders are members, so they exist before this body runs and are removed
    // with the object.
    Folders()
    {
        write(home.path() / "Pictures" / "cat.png", "cat");
        write(home.path() / ".ssh" / "id_key", "secret");
        write(home.path() / ".profile", "secret");
        // A dot name in a shared folder is readable, while the same kind of name under home is
        // refused.
        write(data.path() / "assets" / "b1" / ".hidden.png", "shared folders may hide");
        write(data.path() / "books" / "b1" / "cover-front.png", "cover");
        write(data.path() / "folvane.db", "the database");
        write(data.path() / "folvane.db-wal", "its log");
        write(data.path() / "logs" / "app_errors.log", "errors");
        write(data.path() / "webview" / "state", "the page's storage");
        write(other.path() / "x.png", "other");
        // These links sit in a visible folder under home but lead outside, into a hidden folder
        // and to the database. A check of the path as written would let them through.
        fs::create_symlink(other.path() / "x.png", home.path() / "Pictures" / "link.png");
        fs::create_symlink(home.path() / ".ssh" / "id_key", home.path() / "Pictures" / "key.png");
        fs::create_symlink(data.path() / "folvane.db", home.path() / "Pictures" / "db.png");
        fs::create_symlink(data.path() / "folvane.db", data.path() / "assets" / "b1" / "db.png");
        // A hard link has no target to resolve: its canonical path stays in Pictures. The path
        // alone cannot tell that it is the database, so the file itself has to be compared.
        fs::create_hard_link(data.path() / "folvane.db", home.path() / "Pictures" / "hard.png");
        fs::create_hard_link(data.path() / "logs" / "app_errors.log", home.path() / "Pictures" / "log.png");
        // The folders are stored in canonical form, since a resolved file path can be matched only
        // against resolved folders.
        const auto own = fs::canonical(data.path());
        // The parts of the data folder that are readable whole. The rest of it, such as the
        // database and the logs, stays refused although it lies under readable.data.
        readable.whole = {own / "assets", own / "books", own / "backups"};
        readable.data = own;
        readable.home = fs::canonical(home.path());
    }
    TempDir home, data, other;
    ReadableFolders readable;
};

} // namespace

TEST(PickedFile, OnlyRegularFilesInTheReadableFoldersOpen)
{
    Folders f;
    const struct {
        fs::path path;
        // Refused and Missing are told apart, so a caller can distinguish a file that is not there
        // from one it may not have.
        std::optional<PickedFault> fault; // none: it opens
        // Only the end is compared, because most texts begin with the path. Rows that open leave
        // it empty, and it is not looked at for them.
        const char* text_end;
    } cases[] = {
        {f.home.path() / "Pictures" / "cat.png", {}, ""},
        {f.home.path() / "Pictures" / ".." / "Pictures" / "cat.png", {}, ""},
        {f.data.path() / "assets" / "b1" / ".hidden.png", {}, ""}, // the shared folders are readable whole
        {f.data.path() / "books" / "b1" / "cover-front.png", {}, ""},
        // the program's own files, by any road
        {f.data.path() / "folvane.db", PickedFault::Refused, " is one of the program's own files"},
        {f.data.path() / "folvane.db-wal", PickedFault::Refused, " is one of the program's own files"},
        {f.data.path() / "logs" / "app_errors.log", PickedFault::Refused, " is one of the program's own files"},
        {f.data.path() / "webview" / "state", PickedFault::Refused, " is one of the program's own files"},
        {f.data.path() / "assets" / ".." / "folvane.db", PickedFault::Refused, " is one of the program's own files"},
        {f.data.path() / "assets" / "b1" / "db.png", PickedFault::Refused, " is one of the program's own files"},
        {f.home.path() / "Pictures" / "db.png", PickedFault::Refused, " is one of the program's own files"},
        {f.home.path() / "Pictures" / "hard.png", PickedFault::Refused, " is one of the program's own files"},
        {f.home.path() / "Pictures" / "log.png", PickedFault::Refused, " is one of the program's own files"},
        {f.home.path() / ".ssh" / "id_key", PickedFault::Refused, " lies in a hidden folder or is a hidden file"},
        {f.home.path() / ".profile", PickedFault::Refused, " lies in a hidden folder or is a hidden file"},
        {f.home.path() / "Pictures" / "key.png", PickedFault::Refused, " lies in a hidden folder or is a hidden file"},
        {f.home.path() / "Pictures" / "link.png", PickedFault::Refused,
         " lies outside the home, data and temporary folders"},
        {f.other.path() / "x.png", PickedFault::Refused, " lies outside the home, data and temporary folders"},
        {f.home.path() / "Pictures", PickedFault::Refused, " is not a regular file"},
        {f.home.path() / "none.png", PickedFault::Missing, "No such file or directory (os error 2)"},
        {"Pictures/cat.png", PickedFault::Refused, " is not an absolute path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The table covers the order of the checks too: "Pictures/.." stays inside home and opens,
        // while "assets/.." steps out to the database and is refused.
        auto file = PickedFile::open(c.path, f.readable);
        if (!c.fault) {
            ASSERT_TRUE(file) << file.error().text;
            continue;
        }
        // A fatal check, because error() may be read only when there is no file.
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().fault, *c.fault);
        EXPECT_TRUE(file.error().text.ends_with(c.text_end)) << file.error().text;
    }
}

// Where an export may write: anywhere outside the data folder and its kept folders, and
// inside the data folder only below "exports"; by whatever road the path takes.
TEST(WriteTarget, ExportsNeverLandAmongTheProgramsOwnFiles)
{
    Folders f;
    // Adds what the fixture lacks: an earlier export, a backup in the data folder and a backup
    // kept elsewhere.
    write(f.data.path() / "exports" / "book-2026-01-02.md", "an earlier export");
    write(f.data.path() / "backups" / "b1" / "2026-01-02" / "book-10-00-auto.md", "a backup");
    write(f.other.path() / "Backups" / "2026-01-02_10-00-00" / "Book" / "Scene.md", "a backup kept elsewhere");
    fs::create_directories(f.other.path() / "Backups" / "Drafts");
    // With this link, one path outside the data folder leads to the database and another to
    // "exports". The first must be refused and the second allowed, so the resolved place decides.
    fs::create_symlink(f.data.path(), f.other.path() / "data-link");
    fs::create_symlink(f.data.path() / "folvane.db", f.other.path() / "db-link.md");
    fs::create_hard_link(f.data.path() / "folvane.db", f.other.path() / "db-hard.md");
    // Only the dated backup folder is listed, not its parent "Backups". That is why
    // "Backups/Drafts/book.md" may be written while "Scene.md" in the dated folder may not.
    const std::vector<fs::path> kept = {f.other.path() / "Backups" / "2026-01-02_10-00-00"};
    const struct {
        // Describes the case in the trace, as the paths start with temporary names that say
        // little.
        const char* name;
        fs::path path;
        // Several refused rows name files that do not exist, such as the journal or a new file
        // among the backups. The answer must therefore come from the place as well, not just from
        // an existing file.
        bool refused;
    } cases[] = {
        {"the database", f.data.path() / "folvane.db", true},
        {"its write-ahead file", f.data.path() / "folvane.db-wal", true},
        {"its journal, not there yet", f.data.path() / "folvane.db-journal", true},
        {"the database through ..", f.data.path() / "exports" / ".." / "folvane.db", true},
        {"the database through a linked folder", f.other.path() / "data-link" / "folvane.db", true},
        {"a link to the database", f.other.path() / "db-link.md", true},
        {"a hard link to the database", f.other.path() / "db-hard.md", true},
        {"a backup", f.data.path() / "backups" / "b1" / "2026-01-02" / "book-10-00-auto.md", true},
        {"a new file among the backups", f.data.path() / "backups" / "new.pdf", true},
        {"a log", f.data.path() / "logs" / "app_errors.log", true},
        {"a cover", f.data.path() / "books" / "b1" / "cover-front.png", true},
        {"a new file beside the database", f.data.path() / "book.pdf", true},
        {"the data folder itself", f.data.path(), true},
        {"a backup kept elsewhere", f.other.path() / "Backups" / "2026-01-02_10-00-00" / "Book" / "Scene.md", true},
        {"an earlier export", f.data.path() / "exports" / "book-2026-01-02.md", false},
        {"a new export through the linked folder", f.other.path() / "data-link" / "exports" / "new.epub", false},
        {"a new folder of exports", f.data.path() / "exports" / "2026" / "book.docx", false},
        {"the writer's own folder", f.home.path() / "Books" / "book.pdf", false},
        {"beside the kept backups", f.other.path() / "Backups" / "Drafts" / "book.md", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The message carries the path as it was asked for, not the resolved one. An allowed
        // target gives nullopt, not an empty text.
        const auto refused = write_target_refusal(c.path, f.data.path(), kept);
        EXPECT_EQ(refused, c.refused ? std::optional(c.path.string() + " is one of the program's own files")
                                     : std::nullopt);
    }
}

TEST(PickedFile, TheLimitHoldsAtOpenAndWhileReading)
{
    Folders f;
    const auto path = f.home.path() / "Pictures" / "cat.png"; // 3 bytes
    // 3 bytes against a limit of 2: refused at open, with both numbers in the text.
    EXPECT_EQ(PickedFile::open(path, f.readable, 2).error().text, path.string() + " is larger than 2 bytes (3 bytes)");
    // The limit is inclusive, so 3 bytes pass a limit of 3.
    auto file = PickedFile::open(path, f.readable, 3);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->read_all().value(), "cat");
    write(path, "grown"); // the same file, longer after the check
    // The file was checked at 3 bytes and now holds 5. The size seen at open is not enough, so the
    // reading itself has to stop at the limit and fail rather than return a cut-off text.
    EXPECT_FALSE(file->read_all());
}

TEST(PickedFile, StoringGoesThroughATemporaryName)
{
    Folders f;
    const auto target = f.data.path() / "store";
    // A file already bears the target name, so storing has to replace it, not merely create it.
    write(target / "old.png", "previous");
    auto folder = OwnFolder::open(f.data.path(), {"store"});
    ASSERT_TRUE(folder) << folder.error();
    auto file = PickedFile::open(f.home.path() / "Pictures" / "cat.png", f.readable);
    ASSERT_TRUE(file);
    // The name comes from the caller, not from the picked file: "cat.png" is stored as "old.png",
    // and the full path is returned.
    EXPECT_EQ(file->store_as(*folder, "old.png").value(), target / "old.png");
    std::ifstream in(target / "old.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "cat");
    // Counts the entries of the folder. One means that the old name was reused and the temporary
    // one is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1); // no ".part" left
}

TEST(OwnFolder, MakesWhatIsMissingAndNeverFollowsALink)
{
    Folders f;
    auto made = OwnFolder::open(f.data.path(), {"assets", "b2"});
    ASSERT_TRUE(made) << made.error();
    // The fixture already made "assets", so made() is true on account of "b2" alone. The second
    // open finds both there and reports false.
    EXPECT_TRUE(made->made());
    EXPECT_TRUE(fs::is_directory(f.data.path() / "assets" / "b2"));
    EXPECT_FALSE(OwnFolder::open(f.data.path(), {"assets", "b2"})->made());

    fs::create_directories(f.data.path() / "books");
    fs::create_directory_symlink(f.other.path(), f.data.path() / "books" / "elsewhere");
    fs::create_directory_symlink(f.other.path(), f.data.path() / "linked");
    // Builds the expected text around the component that stopped the walk, which need not be the
    // last one.
    const auto not_own = [](const fs::path& path) {
        return "The folder " + path.string() + " is a link or a file; the program writes only into folders of its own";
    };
    // In the "linked" and "folvane.db" rows the first component already fails, so the error names
    // it and nothing below it is tried. The last two rows fail on the name itself, since ".." or a
    // slash could lead out of the folder.
    const struct {
        std::initializer_list<std::string_view> components;
        std::string error;
    } refused[] = {
        {{"books", "elsewhere"}, not_own(f.data.path() / "books" / "elsewhere")},
        {{"linked", "b1"}, not_own(f.data.path() / "linked")},
        {{"folvane.db", "x"}, not_own(f.data.path() / "folvane.db")},
        {{"assets", ".."}, "The name \"..\" cannot be used as a folder name"},
        {{"assets", "a/b"}, "The name \"a/b\" cannot be used as a folder name"},
    };
    for (const auto& c : refused) {
        auto folder = OwnFolder::open(f.data.path(), c.components);
        ASSERT_FALSE(folder);
        EXPECT_EQ(folder.error(), c.error);
    }
    // "b1" was asked for below "linked", which points to this folder. Had the link been followed,
    // it would have been created here.
    EXPECT_FALSE(fs::exists(f.other.path() / "b1")); // nothing was made through the link
}

TEST(PickedFile, CoverCopiesKeepTheExtensionAsWritten)
{
    Folders f;
    write(f.home.path() / "Pictures" / "b.PNG", "png");
    write(f.home.path() / "Pictures" / "plain", "raw");
    const auto target = f.data.path() / "books" / "b9";
    auto folder = OwnFolder::open(f.data.path(), {"books", "b9"});
    ASSERT_TRUE(folder);
    // The name is built from the side and the source's extension with its case kept: "b.PNG" for
    // "back" gives "cover-back.PNG".
    EXPECT_EQ(cover_file_name(f.home.path() / "Pictures" / "b.PNG", *folder, "back", f.readable),
              (target / "cover-back.PNG").string());
    // A source without an extension gets ".jpg", whatever its bytes are.
    EXPECT_EQ(cover_file_name(f.home.path() / "Pictures" / "plain", *folder, "front", f.readable),
              (target / "cover-front.jpg").string());
    // A missing source and a refused one give the same nullopt, so the caller cannot tell the two
    // apart.
    EXPECT_EQ(cover_file_name(f.home.path() / "gone.png", *folder, "front", f.readable), std::nullopt);
    EXPECT_EQ(cover_file_name(f.other.path() / "x.png", *folder, "front", f.readable), std::nullopt);
}

TEST(PickedFile, ExtensionsAndFolderNames)
{
    const struct {
        const char* path;
        // Nullopt means that there is no extension, while an empty string means that the name ends
        // in a dot, as in "b.". A dot only at the start of the name or in a folder's name does not
        // count, and bytes that are not valid UTF-8 give nullopt.
        std::optional<std::string> extension;
    } extensions[] = {
        {"/a/b.PNG", "PNG"}, {"/a/b.tar.gz", "gz"}, {"/a/.jpg", std::nullopt}, {"/a/cover", std::nullopt},
        {"/a.d/cover", std::nullopt}, {"/a/b.", ""}, {"/a/b.\xff", std::nullopt},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(file_extension(c.path), c.extension) << c.path;

    for (const char* good : {"b1", "4f0c-uuid", "a.b"})
        EXPECT_TRUE(is_plain_folder_name(good)) << good;
    // Held as std::string with an explicit length of 3, because a plain C string would end at the
    // zero byte and test just "a", which is a good name.
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", "c:", std::string("a\0b", 3)})
        EXPECT_FALSE(is_plain_folder_name(bad)) << bad;
}
