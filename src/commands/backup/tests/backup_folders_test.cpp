// The backup folder commands: the default folder, checking a chosen one, display, opening.
#include "folvane/commands/backup/backup_folders.hpp"

#include "care_app.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace folvane::commands::backup {
namespace {

using namespace commands::testing;
namespace fs = std::filesystem;

// Sets an environment variable for the length of a test, then puts the old value back.
struct ScopedEnv {
    // The name is kept as a pointer, so it must outlive the object; the tests pass string
    // literals.
    ScopedEnv(const char* name, const std::string& value)
        : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // A variable that was not set before is removed again. Setting it to an empty text would
        // not be the same for code that tests whether it exists.
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }
    const char* name;
    std::optional<std::string> saved;
};


// Follows one folder check through its outcomes: missing, not a folder, not writable, one of the
// program's own, and accepted. The temporary data folder serves as the place for all of them.
TEST(BackupFolders, DefaultPathAndValidation)
{
    CareApp s;
    EXPECT_EQ(s.call("get_default_backup_path"), (s.dir.path() / "backups").string());
    // Asking for the default path must not create the folder.
    EXPECT_FALSE(fs::exists(s.dir.path() / "backups"));

    const auto file = s.dir.path() / "file.txt";
    std::ofstream(file) << "x";
    EXPECT_EQ(s.fail("validate_backup_path", {{"path", (s.dir.path() / "none").string()}}), "Folder does not exist");
    EXPECT_EQ(s.fail("validate_backup_path", {{"path", file.string()}}), "Path is not a folder");
    const auto read_only = s.dir.path() / "read-only";
    fs::create_directories(read_only);
    // Read and search rights without write, so the folder is found and recognised but the write
    // probe fails.
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) // root writes anywhere
        EXPECT_TRUE(s.fail("validate_backup_path", {{"path", read_only.string()}}).starts_with("Cannot write to folder: "));
    // Write access comes back so that the folder does not stay locked for whatever runs after this
    // check.
    fs::permissions(read_only, fs::perms::owner_all);
    // The data folder itself and the folders the program keeps there hold no chosen backups.
    for (const auto& own : {s.dir.path(), s.dir.path() / "logs", s.dir.path() / "books"})
        EXPECT_EQ(s.fail("validate_backup_path", {{"path", own.string()}}), own.string() + " is one of the program's own files");
    const auto mine = s.dir.path() / "mine";
    fs::create_directories(mine);
    EXPECT_EQ(s.call("validate_backup_path", {{"path", mine.string()}}), true);
    // An accepted folder is left as it was found, without the probe file.
    EXPECT_FALSE(fs::exists(mine / ".folvane-write-test"));

    // The probe is made anew: a named pipe in its way hung the check, and is left alone;
    // a probe left behind by a crash is replaced.
    const auto piped = s.dir.path() / "piped";
    fs::create_directories(piped);
    // An assertion that stops the test, because the checks below mean nothing without the pipe.
    ASSERT_EQ(::mkfifo((piped / ".folvane-write-test").c_str(), 0644), 0);
    EXPECT_EQ(s.fail("validate_backup_path", {{"path", piped.string()}}),
              "Cannot write to folder: " + (piped / ".folvane-write-test").string()
                  + " is in the way and is not a regular file");
    // The entry itself is examined and not opened: opening a pipe for reading would wait for a
    // writer.
    EXPECT_EQ(fs::symlink_status(piped / ".folvane-write-test").type(), fs::file_type::fifo);
    std::ofstream(mine / ".folvane-write-test") << "left by a crash";
    EXPECT_EQ(s.call("validate_backup_path", {{"path", mine.string()}}), true);
    EXPECT_FALSE(fs::exists(mine / ".folvane-write-test"));
}

// Each refused path goes through both the check and the setting, which must answer with the same
// text. After that come the cases where the two differ on purpose: a folder that does not exist
// yet, and the empty text.
TEST(BackupFolders, OnlyAbsolutePlacesOutsideTheSystemFoldersAreAccepted)
{
    CareApp s;
    const auto home = s.dir.path() / "home";
    fs::create_directories(home / "Backups");
    // The home is pinned to a folder inside the test's own, so the outcome does not depend on who
    // runs the test.
    ScopedEnv pinned("HOME", home.string());
    fs::create_directory_symlink("/etc", home / "etc-link");
    // The message quotes the path as it was given, not as resolved: "/tmp/../etc" is judged as
    // "/etc" but shown unchanged.
    const auto system = [](const std::string& path) { return "The backup folder cannot be a system folder: " + path; };
    const struct {
        std::string path;
        std::string error; // the same text from validate_backup_path and save_setting
    } cases[] = {
        {"../../etc", "The backup folder must be an absolute path: ../../etc"},
        {"Backups", "The backup folder must be an absolute path: Backups"},
        {"/", system("/")},
        {"/etc", system("/etc")},
        {"/usr/share", system("/usr/share")},
        {"/lib64", system("/lib64")},
        {"/proc/self", system("/proc/self")},
        {"/var/tmp", system("/var/tmp")},
        {"/tmp/../etc", system("/tmp/../etc")},
        {(home / "etc-link").string(), system((home / "etc-link").string())}, // resolved before it is judged
        {(home / "Backups" / "file").string(), "Path is not a folder"},
        {(home / "Backups" / "file" / "below").string(), "Folder does not exist"}, // nor can it be made
    };
    // The table above only builds path texts, so the file can be made here, but it must exist
    // before the loop: "file" has to be found as a non-folder, and "below" has to be impossible to
    // create.
    std::ofstream(home / "Backups" / "file") << "x";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(s.fail("validate_backup_path", {{"path", c.path}}), c.error);
        EXPECT_EQ(s.fail("save_setting", {{"key", "backup_folder"}, {"value", c.path}}), c.error);
    }
    // A refusal must come before the write probe, or running as root would leave a file in the
    // system folder.
    EXPECT_FALSE(fs::exists("/etc/.folvane-write-test"));
    // The check wants a folder that exists, while the setting below accepts "Later/Backups"
    // although neither part of it is there.
    EXPECT_EQ(s.fail("validate_backup_path", {{"path", (home / "Later").string()}}), "Folder does not exist");
    EXPECT_EQ(s.call("validate_backup_path", {{"path", (home / "Backups").string()}}), true);
    // The setting takes a folder to be made below one that exists, and the empty text.
    for (const auto& value : {(home / "Backups").string(), (home / "Later" / "Backups").string(), std::string()})
        EXPECT_EQ(s.call("save_setting", {{"key", "backup_folder"}, {"value", value}}), nullptr) << value;
    // The loop ends with the empty text, so the stored value is empty and the query's output is
    // just its line feed.
    EXPECT_EQ(s.sqlite("SELECT value FROM settings WHERE key = 'backup_folder'"), "\n");
}

// The function is given the home directly in the table, so these cases need no environment; the
// command at the end takes it from HOME.
TEST(BackupFolders, ReadablePathReplacesTheHomeAtTheStartOnly)
{
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/writer/Documents/Backups", "~/Documents/Backups"},
        {"/home/writer", "~"},
        {"/srv/home/writer", "/srv/home/writer"},
        {"/home/writer2", "~2"}, // text, not path components
    };
    for (const auto& c : cases)
        EXPECT_EQ(readable_path(c.path, "/home/writer"), c.shown) << c.path;
    // With an empty home nothing is replaced; an empty prefix would otherwise match every path and
    // put "~" before it.
    EXPECT_EQ(readable_path("/home/writer", ""), "/home/writer");

    ScopedEnv home("HOME", "/home/writer");
    CareApp s;
    EXPECT_EQ(s.call("get_readable_path", {{"path", "/home/writer/b"}}), "~/b");
}

// A stand-in file manager on the PATH that writes its argument to a file.
struct FakeOpener {
    // The fake folder comes first on the PATH and so hides a real xdg-open. The system folders
    // stay after it because the script itself needs mv.
    explicit FakeOpener(const fs::path& dir)
        : record(dir / "opened.txt")
        , path("PATH", (dir / "bin").string() + ":/usr/bin:/bin")
    {
        const auto bin = dir / "bin";
        fs::create_directories(bin);
        // Written aside and renamed, so the test never reads a half-written record.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".part' && mv '"
                                        << record.string() << ".part' '" << record.string() << "'\n";
        // Without the execute right the script would be passed over when the PATH is searched.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    // The opener runs as its own process and may finish after the command has returned, so this
    // waits for the record, at most 200 times 20 ms, about 4 seconds.
    std::string opened() const
    {
        for (int i = 0; i < 200 && !fs::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return read_file(record);
    }
    fs::path record;
    // Declared as a member so that the old PATH comes back when the opener goes out of scope.
    ScopedEnv path;
};

// With no folder chosen, the book gets its own folder under the default one, made on demand; a
// chosen folder is opened itself, without a subfolder for the book.
TEST(BackupFolders, OpenShowsTheChosenFolderOrTheBooksDefaultOne)
{
    CareApp s;
    FakeOpener opener(s.dir.path());
    EXPECT_EQ(s.call("open_backup_folder", {{"bookId", "b1"}}), nullptr);
    EXPECT_EQ(opener.opened(), (s.dir.path() / "backups" / "b1").string());
    EXPECT_TRUE(fs::is_directory(s.dir.path() / "backups" / "b1"));

    // The old record has to go, or the next wait would end at once with the first path.
    fs::remove(opener.record);
    const auto chosen = s.dir.path() / "chosen";
    fs::create_directories(chosen);
    s.call("save_setting", {{"key", "backup_folder"}, {"value", chosen.string()}});
    s.call("open_backup_folder", {{"bookId", "b1"}});
    EXPECT_EQ(opener.opened(), chosen.string());

    // The chosen folder does not exist, so the book id is needed to name a default one. Joined to
    // "backups", "../x" would lead to "x" in the data folder, which is the place checked
    // afterwards.
    s.call("save_setting", {{"key", "backup_folder"}, {"value", (s.dir.path() / "gone").string()}});
    EXPECT_EQ(s.fail("open_backup_folder", {{"bookId", "../x"}}), "The book id \"../x\" cannot be used as a folder name");
    EXPECT_FALSE(fs::exists(s.dir.path() / "x"));
}

TEST(BackupFolders, OpenFailsWhenNoFileManagerStarts)
{
    CareApp s;
    // The only folder on the PATH is never made, so the search for the program finds nothing. The
    // message is compared by its start, since the rest is the reason for the failure.
    ScopedEnv path("PATH", (s.dir.path() / "empty").string());
    EXPECT_TRUE(s.fail("open_backup_folder", {{"bookId", "b1"}}).starts_with("could not start xdg-open: "));
}

} // namespace
} // namespace folvane::commands::backup
