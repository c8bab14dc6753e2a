/*
 * Runs save_asset and read_file_as_base64 as commands on small files put into a picture folder,
 * and checks the answers, the error texts and what is left on disk. Each test builds its own
 * AssetApp, so the files counted in a book's folder come from that test alone. A reading error
 * carries the prefix "Cannot read file: ", while the errors of save_asset come without one.
 */
#include "folvane/commands/assets/assets.hpp"
#include "store_app.hpp"

#include <regex>
#include <sys/stat.h>

using namespace folvane;
using namespace folvane::commands::testing;
namespace fs = std::filesystem;

namespace {

struct AssetApp : StoreApp {
    AssetApp()
        : StoreApp(false, {commands::assets::commands()})
    {
    }
    // Built after the StoreApp base and destroyed before it.
    PictureFolder pictures;
};

} // namespace

TEST(Assets, SaveCopiesUnderAFreshNameWithTheSourceExtension)
{
    AssetApp s; // no database: the assets never need one
    // The 4 and the [89ab] are the version and variant digits of a random UUID; the group at the
    // end captures what follows the dot and may be empty.
    const std::regex uuid_name(R"([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\.(.*))");
    const struct {
        const char* source;
        const char* extension;
    } cases[] = {
        {"Photo.JPEG", "JPEG"}, // kept as it is
        {"scan", "png"},        // none
        {".hidden_dot", "png"}, // a leading dot only
        {"ends.", ""},          // the empty extension: the name ends in the dot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto stored = s.call("save_asset", {{"bookId", "b1"}, {"sourcePath", s.pictures.put(c.source, "px").string()}})
                                .get<std::string>();
        EXPECT_EQ(fs::path(stored).parent_path(), s.dir.path() / "assets" / "b1");
        std::smatch m;
        const auto name = fs::path(stored).filename().string();
        ASSERT_TRUE(std::regex_match(name, m, uuid_name)) << name;
        // "ends." has an extension that is present but empty, so value_or does not put "png" in
        // its place.
        EXPECT_EQ(m[1], c.extension);
        EXPECT_EQ(read_file(stored), "px");
    }
    const auto source = s.pictures.put("same.png", "x").string();
    EXPECT_NE(s.call("save_asset", {{"bookId", "b1"}, {"sourcePath", source}}),
              s.call("save_asset", {{"bookId", "b1"}, {"sourcePath", source}}));
    // Four files from the cases and two from same.png; anything else left in the folder would be
    // counted as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(s.dir.path() / "assets" / "b1"), fs::directory_iterator()), 6);
}

TEST(Assets, SaveRefusals)
{
    AssetApp s;
    EXPECT_EQ(s.fail("save_asset", {{"bookId", "b1"}, {"sourcePath", (s.pictures.path() / "none.png").string()}}),
              "Source file does not exist");
    EXPECT_TRUE(fs::is_directory(s.dir.path() / "assets" / "b1")); // the folder was made first
    // The id is checked before the book's folder is opened, so ".." never becomes part of a path
    // that is written to.
    EXPECT_EQ(s.fail("save_asset", {{"bookId", ".."}, {"sourcePath", s.pictures.put("a.png", "x").string()}}),
              "The book id \"..\" cannot be used as a folder name");
    // save_asset has its own text only for a missing source; other refusals pass on the text of
    // PickedFile.
    EXPECT_EQ(s.fail("save_asset", {{"bookId", "b1"}, {"sourcePath", "/etc/passwd"}}),
              "/etc/passwd lies outside the home, data and temporary folders");
    EXPECT_FALSE(fs::exists(s.dir.path() / "assets" / ".."/ "a.png"));
}

TEST(Assets, ReadAsBase64)
{
    AssetApp s;
    auto read = [&](const fs::path& path) { return s.call("read_file_as_base64", {{"path", path.string()}}); };
    // One, two, three and no bytes cover both paddings, the full group and the empty answer.
    EXPECT_EQ(read(s.pictures.put("one", "a")), "YQ==");
    EXPECT_EQ(read(s.pictures.put("two", "ab")), "YWI=");
    EXPECT_EQ(read(s.pictures.put("three", "abc")), "YWJj");
    EXPECT_EQ(read(s.pictures.put("empty", "")), "");

    const auto pipe = s.pictures.path() / "pipe";
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so
    // the refusal must not wait for one.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto big = s.pictures.path() / "big.tif";
    std::ofstream(big).close();
    // One byte over the limit: 32 * 1024 * 1024 is 33554432.
    fs::resize_file(big, 32u * 1024u * 1024u + 1u); // sparse: no real 32 MiB written
    // The link itself lies in the picture folder, which may be read; the refusal expected below
    // shows that its target is what counts.
    fs::create_symlink("/etc/passwd", s.pictures.path() / "link.png");
    const struct {
        fs::path path;
        std::string error;
    } cases[] = {
        {s.pictures.path() / "missing", "Cannot read file: No such file or directory (os error 2)"},
        {pipe, "Cannot read file: " + pipe.string() + " is not a regular file"},
        {big, "Cannot read file: " + big.string() + " is larger than 32 MiB (33554433 bytes)"},
        {s.pictures.path() / "link.png",
         "Cannot read file: " + (s.pictures.path() / "link.png").string()
             + " lies outside the home, data and temporary folders"},
        {s.pictures.path() / ".." / ".." / "etc" / "passwd",
         "Cannot read file: " + (s.pictures.path() / ".." / ".." / "etc" / "passwd").string()
             + " lies outside the home, data and temporary folders"},
        {"/dev/zero", "Cannot read file: /dev/zero lies outside the home, data and temporary folders"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.fail("read_file_as_base64", {{"path", c.path.string()}}), c.error) << c.path;
}
