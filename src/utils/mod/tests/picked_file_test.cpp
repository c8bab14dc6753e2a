#include "folvane/utils/cover_file_name.hpp"
#include "folvane/utils/file_extension.hpp"
#include "folvane/utils/picked_file.hpp"
#include "folvane/utils/plain_folder_name.hpp"

#include "platform/sql/testing/support.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace folvane::utils;
using platform::sql::testing::TempDir;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A home folder with visible and hidden entries, a data folder, and a folder neither.
struct Folders {
    Folders()
    {
        write(home.path() / "Pictures" / "cat.png", "cat");
        write(home.path() / ".ssh" / "id_key", "secret");
        write(home.path() / ".profile", "secret");
        write(data.path() / ".hidden" / "ok.png", "data may hide");
        write(other.path() / "x.png", "other");
        fs::create_symlink(other.path() / "x.png", home.path() / "Pictures" / "link.png");
        fs::create_symlink(home.path() / ".ssh" / "id_key", home.path() / "Pictures" / "key.png");
        readable.whole = {fs::canonical(data.path())};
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
        std::optional<PickedFault> fault; // none: it opens
        const char* text_end;
    } cases[] = {
        {f.home.path() / "Pictures" / "cat.png", {}, ""},
        {f.home.path() / "Pictures" / ".." / "Pictures" / "cat.png", {}, ""},
        {f.data.path() / ".hidden" / "ok.png", {}, ""}, // the data folder is readable whole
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
        auto file = PickedFile::open(c.path, f.readable);
        if (!c.fault) {
            ASSERT_TRUE(file) << file.error().text;
            continue;
        }
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().fault, *c.fault);
        EXPECT_TRUE(file.error().text.ends_with(c.text_end)) << file.error().text;
    }
}

TEST(PickedFile, TheLimitHoldsAtOpenAndWhileReading)
{
    Folders f;
    const auto path = f.home.path() / "Pictures" / "cat.png"; // 3 bytes
    EXPECT_EQ(PickedFile::open(path, f.readable, 2).error().text, path.string() + " is larger than 2 bytes (3 bytes)");
    auto file = PickedFile::open(path, f.readable, 3);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->read_all().value(), "cat");
    write(path, "grown"); // the same file, longer after the check
    EXPECT_FALSE(file->read_all());
}

TEST(PickedFile, StoringGoesThroughATemporaryName)
{
    Folders f;
    const auto target = f.data.path() / "store";
    fs::create_directories(target);
    write(target / "old.png", "previous");
    auto file = PickedFile::open(f.home.path() / "Pictures" / "cat.png", f.readable);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->store_as(target, "old.png").value(), target / "old.png");
    std::ifstream in(target / "old.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "cat");
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1); // no ".part" left
    EXPECT_FALSE(file->store_as(f.data.path() / "no-such-folder", "x.png"));
}

TEST(PickedFile, CoverCopiesKeepTheExtensionAsWritten)
{
    Folders f;
    write(f.home.path() / "Pictures" / "b.PNG", "png");
    write(f.home.path() / "Pictures" / "plain", "raw");
    const auto target = f.data.path() / "books" / "b9";
    fs::create_directories(target);
    EXPECT_EQ(cover_file_name(f.home.path() / "Pictures" / "b.PNG", target, "back", f.readable),
              (target / "cover-back.PNG").string());
    EXPECT_EQ(cover_file_name(f.home.path() / "Pictures" / "plain", target, "front", f.readable),
              (target / "cover-front.jpg").string());
    EXPECT_EQ(cover_file_name(f.home.path() / "gone.png", target, "front", f.readable), std::nullopt);
    EXPECT_EQ(cover_file_name(f.other.path() / "x.png", target, "front", f.readable), std::nullopt);
}

TEST(PickedFile, ExtensionsAndFolderNames)
{
    const struct {
        const char* path;
        std::optional<std::string> extension;
    } extensions[] = {
        {"/a/b.PNG", "PNG"}, {"/a/b.tar.gz", "gz"}, {"/a/.jpg", std::nullopt}, {"/a/cover", std::nullopt},
        {"/a.d/cover", std::nullopt}, {"/a/b.", ""}, {"/a/b.\xff", std::nullopt},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(file_extension(c.path), c.extension) << c.path;

    for (const char* good : {"b1", "4f0c-uuid", "a.b"})
        EXPECT_TRUE(is_plain_folder_name(good)) << good;
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", "c:", std::string("a\0b", 3)})
        EXPECT_FALSE(is_plain_folder_name(bad)) << bad;
}
