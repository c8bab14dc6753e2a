// Files replaced in one step, and working files that remove themselves.
#include "folvane/utils/file_writer.hpp"

#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace folvane::utils {
namespace {

namespace fs = std::filesystem;
using platform::sql::testing::TempDir;

// Reads the bytes unchanged. A file that cannot be opened reads as an empty string, so compare
// with non-empty text to prove that a file exists.
std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lists hidden names too, so a temporary file left behind shows up. Sorted because a directory
// iterator promises no order.
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneKeepingItsMode)
{
    TempDir dir;
    const auto target = dir / "book.md";
    ASSERT_TRUE(replace_file(target, "first").has_value());
    EXPECT_EQ(read(target), "first");

    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(replace_file(target, "second").has_value());
    EXPECT_EQ(read(target), "second");
    // The struct keyword is needed, because the function stat hides the type of the same name.
    struct stat info{};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions. 0640 was set by hand after the
    // first write, so finding it here shows that the second write carried the mode over.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"book.md"}) << "no temporary file left";
}

TEST(ReplaceFile, ALargeReplacedFileIsRemovedAfterTheCommit)
{
    TempDir dir;
    const auto target = dir / "book.pdf";
    // 3 << 20 is 3 MiB. The steps below replace 3 MiB with 2 MiB and that with three bytes, so two
    // large files lose the export's name in turn.
    const std::string old_bytes(3 << 20, 'o');
    ASSERT_TRUE(replace_file(target, old_bytes).has_value());
    // A name of the user's own for the old export keeps it; only the export's name moves on.
    fs::create_hard_link(target, dir / "kept.pdf");
    ASSERT_TRUE(replace_file(target, std::string(2 << 20, 'n')).has_value());
    ASSERT_TRUE(replace_file(target, "new").has_value());
    // The new content must be readable at once, before any wait for removals.
    EXPECT_EQ(read(target), "new");
    // Removal of the replaced files may still be running after the commit returns. Without this
    // wait, the listing and the link count below could be taken too early.
    wait_for_file_removals();
    EXPECT_EQ(read(dir / "kept.pdf"), old_bytes);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"book.pdf", "kept.pdf"})) << "no hidden copy left";
    struct stat info{};
    ASSERT_EQ(::stat((dir / "kept.pdf").c_str(), &info), 0);
    // The hard link raised the count to 2. Back at 1, "kept.pdf" is the last name of the old file
    // and no hidden name still holds its 3 MiB.
    EXPECT_EQ(info.st_nlink, 1u);
}

TEST(ReplaceFile, ALinkIsWrittenThrough)
{
    TempDir dir;
    fs::create_directories(dir / "synced");
    const auto real = dir / "synced" / "book.md";
    std::ofstream(real) << "old";
    fs::create_symlink(real, dir / "book.md");
    fs::create_symlink("synced/new.md", dir / "new.md"); // relative, and nothing there yet

    // The first link names an existing file by its absolute path. The second is relative and
    // dangling, so it must be resolved against the link's own folder and its target created there.
    ASSERT_TRUE(replace_file(dir / "book.md", "new").has_value());
    ASSERT_TRUE(replace_file(dir / "new.md", "fresh").has_value());
    // Both names must still be links. A rename onto the link itself would have turned it into a
    // regular file and left the real one old.
    EXPECT_TRUE(fs::is_symlink(dir / "book.md"));
    EXPECT_TRUE(fs::is_symlink(dir / "new.md"));
    EXPECT_EQ(read(real), "new");
    EXPECT_EQ(read(dir / "synced" / "new.md"), "fresh");
    EXPECT_EQ(names_in(dir / "synced"), (std::vector<std::string>{"book.md", "new.md"}));

    // The link names itself, so resolving it can never end. The expected text is that of ELOOP,
    // which is 40 on Linux, with the path in front.
    fs::create_symlink("loop.md", dir / "loop.md");
    const auto loop = replace_file(dir / "loop.md", "x");
    ASSERT_FALSE(loop.has_value());
    EXPECT_EQ(loop.error(), (dir / "loop.md").string() + ": Too many levels of symbolic links (os error 40)");
}

TEST(ReplaceFile, AFailureLeavesTheTargetAsItWas)
{
    TempDir dir;
    const auto target = dir / "book.html";
    std::ofstream(target) << "kept";

    {
        auto pending = PendingFile::create(target);
        ASSERT_TRUE(pending.has_value()) << pending.error();
        // The pending file lies beside its target, so the final rename stays within one file
        // system. It also keeps the extension, which matters to a program that picks its format by
        // it.
        EXPECT_EQ(pending->path().parent_path(), dir.path());
        EXPECT_EQ(pending->path().extension(), ".html");
        ASSERT_TRUE(pending->write("half a pa").has_value());
        // Two names: the untouched target and the pending file.
        EXPECT_EQ(names_in(dir.path()).size(), 2u);
    } // dropped before commit: the export failed
    EXPECT_EQ(read(target), "kept");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"book.html"});

    // A missing parent folder is reported, not created.
    const auto missing = replace_file(dir / "no-such-folder" / "book.html", "x");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

// A rename replaces whatever bears the name: a pipe or a device node was replaced by a
// regular file, and the export reported success.
TEST(ReplaceFile, WhatIsNoRegularFileIsNeverReplaced)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.html").c_str(), 0644), 0);
    fs::create_directories(dir / "folder.pdf");
    fs::create_symlink("pipe.html", dir / "link.md");
    std::ofstream(dir / "notes.txt") << "a file";
    // Without root the device case is left out here and again below, and the rest of the test
    // still runs.
    const bool root = ::geteuid() == 0; // only root makes device nodes
    if (root)
        ASSERT_EQ(::mknod((dir / "null.rtf").c_str(), S_IFCHR | 0644, makedev(1, 3)), 0);
    // Taken once everything is set up. The same list after the refusals shows that none of them
    // left a temporary file or removed a name.
    const auto before = names_in(dir.path());
    // Each row pairs a target with its whole error text. For "link.md" the message names the link
    // that was asked for, though the pipe lies behind it; for "notes.txt/book.md" it names the
    // parent that is no folder.
    const struct {
        fs::path target;
        std::string error;
    } cases[] = {
        {dir / "pipe.html", (dir / "pipe.html").string() + " is a named pipe, not a regular file"},
        {dir / "link.md", (dir / "link.md").string() + " is a named pipe, not a regular file"},
        {dir / "folder.pdf", (dir / "folder.pdf").string() + " is a folder, not a regular file"},
        {dir.path().string() + "/new/", dir.path().string() + "/new/ names a folder, not a file"},
        {dir / ".", (dir / ".").string() + " names a folder, not a file"},
        {dir / "..", (dir / "..").string() + " names a folder, not a file"},
        {dir / ".PDF", (dir / ".PDF").string() + " has no name before its extension"},
        {dir / "notes.txt" / "book.md", (dir / "notes.txt").string() + " is not a folder"},
        {"", "No file was named to write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        const auto written = replace_file(c.target, "x");
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error(), c.error);
    }
    if (root) {
        const auto device = replace_file(dir / "null.rtf", "x");
        ASSERT_FALSE(device.has_value());
        EXPECT_EQ(device.error(), (dir / "null.rtf").string() + " is a device, not a regular file");
    }
    EXPECT_EQ(names_in(dir.path()), before);
    // The listing compares names only, so the type is checked as well: a regular file called
    // "pipe.html" would pass the line above.
    EXPECT_EQ(fs::status(dir / "pipe.html").type(), fs::file_type::fifo);

    // A hidden name is a name: ".bashrc" and ".pdf.bak" are written.
    EXPECT_TRUE(replace_file(dir / ".pdf.bak", "x").has_value());

    // Something put under the name while the file was written is not replaced either.
    auto pending = PendingFile::create(dir / "late.html");
    // Creation succeeds because nothing bears the name yet. The pipe appears only after the write,
    // so commit has to look at the target again by itself.
    ASSERT_TRUE(pending.has_value());
    ASSERT_TRUE(pending->write("page").has_value());
    ASSERT_EQ(::mkfifo((dir / "late.html").c_str(), 0644), 0);
    const auto committed = pending->commit();
    ASSERT_FALSE(committed.has_value());
    EXPECT_EQ(committed.error(), (dir / "late.html").string() + " is a named pipe, not a regular file");
    EXPECT_EQ(fs::status(dir / "late.html").type(), fs::file_type::fifo);
}

TEST(ReplaceFile, CommitsWhatAProgramWroteAtThePendingPath)
{
    TempDir dir;
    const auto target = dir / "book.epub";
    std::ofstream(target) << "old";
    auto pending = PendingFile::create(target);
    ASSERT_TRUE(pending.has_value());
    // Another writer replaces the pending file with a file of its own.
    fs::remove(pending->path());
    // The path is now a different file from the one create() made. Commit must therefore publish
    // what bears the pending name, not what an earlier descriptor refers to.
    std::ofstream(pending->path()) << "from the program";
    ASSERT_TRUE(pending->commit().has_value());
    EXPECT_EQ(read(target), "from the program");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"book.epub"});
}

TEST(ScratchFile, UniqueNamesRemovedWithTheObject)
{
    TempDir dir;
    // Declared outside the block so that the path can outlive both objects.
    fs::path first_path;
    {
        auto first = ScratchFile::create(dir.path(), "folvane_export_", ".html", "<p>one</p>");
        auto second = ScratchFile::create(dir.path(), "folvane_export_", ".html", "<p>two</p>");
        ASSERT_TRUE(first.has_value() && second.has_value());
        // Same folder, prefix and extension, yet the names differ, so two exports running together
        // do not share a file.
        EXPECT_NE(first->path(), second->path());
        EXPECT_TRUE(first->path().filename().string().starts_with("folvane_export_"));
        EXPECT_EQ(read(first->path()), "<p>one</p>");
        EXPECT_EQ(read(second->path()), "<p>two</p>");
        first_path = first->path();
        // Ownership passes to the new object. The moved-from one must not delete the file, and the
        // new one deletes it at the end of the block.
        auto moved = std::move(*first);
        EXPECT_TRUE(fs::exists(first_path)) << "a move keeps the file";
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
    // A folder that does not exist gives an error; it is not created.
    EXPECT_FALSE(ScratchFile::create(dir / "missing", "x", ".html", "").has_value());
}

} // namespace
} // namespace folvane::utils
