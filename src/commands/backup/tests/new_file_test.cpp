#include "new_file.hpp"

#include "folvane/lib/os_error.hpp"

#include "store_app.hpp"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace folvane;
using namespace folvane::commands::testing;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

} // namespace

// The claimed name holds nothing until the file is finished, and then the whole text
// (pieces through the buffer and past it), with no temporary file beside it; a file
// dropped unfinished leaves neither name.
TEST(NewFile, AFinishedFileIsWholeUnderItsNameAlone)
{
    TempDir data;
    auto folder = ok(utils::OwnFolder::open(data.path(), {"backups", "day"}));
    auto file = ok(commands::backup::NewFile::claim(folder, commands::backup::numbered("Scene", ".md")));
    std::string text;
    for (const auto& piece : {std::string("head\n"), std::string(70 * 1024, 'a'), std::string("é\n"),
                              std::string(60 * 1024, 'b'), std::string("tail")}) {
        ASSERT_TRUE(file.write(piece));
        text += piece;
    }
    EXPECT_EQ(listing(folder.path()), (std::vector<std::string>{".Scene.md.part", "Scene.md"}));
    EXPECT_EQ(fs::file_size(folder.path() / "Scene.md"), 0u);
    EXPECT_EQ(ok(file.finish()), folder.path() / "Scene.md");
    EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"Scene.md"});
    EXPECT_EQ(read_file(folder.path() / "Scene.md"), text);
    EXPECT_EQ(file.size(), text.size());
    {
        auto dropped = ok(commands::backup::NewFile::claim(folder, commands::backup::numbered("Scene", ".md")));
        ASSERT_TRUE(dropped.write("lost"));
        EXPECT_EQ(listing(folder.path()), (std::vector<std::string>{".Scene (2).md.part", "Scene (2).md", "Scene.md"}));
    }
    EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"Scene.md"});
}

// A folder syncs; what cannot be synced at all (a pipe, as a file system that cannot
// sync a folder answers) is no failure; a failed sync gives the system's text.
TEST(NewFile, AFolderSyncReportsItsFailures)
{
    TempDir data;
    auto folder = ok(utils::OwnFolder::open(data.path(), {"backups"}));
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const struct {
        const char* name;
        int fd;
        std::string error; // empty: synced
    } cases[] = {
        {"a folder", folder.fd(), ""},
        {"a pipe", pipe_ends[0], ""},
        {"no file", -1, lib::os_error_text(EBADF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto synced = utils::sync_folder(c.fd);
        EXPECT_EQ(synced ? std::string() : synced.error(), c.error);
    }
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}
