// The table built from a small build folder: keys, types, hashes, and every stream
// decompressing to its source file.
#include "folvane/asset_generator/asset_table.hpp"
#include "folvane/asset_generator/csp_hash.hpp"
#include "folvane/asset_generator/table_source.hpp"

#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace folvane::asset_generator {
namespace {
namespace fs = std::filesystem;

// Gives each test its own folder on disk, filled from `files`, which then serves as the expected
// content. The tree covers nested folders, a name with a space, binary data, and pages with inline
// and external scripts.
class BuildFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests that run in parallel processes out of each
        // other's folders. Anything left under the same name is removed first, since a stray file
        // would add an entry.
        root = fs::temp_directory_path() /
               ("asset-table-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);

        std::string binary(5000, '\0');
        // The fixed seed gives the same bytes on every run. Random bytes hardly compress, and they
        // include values that a text-mode read or a string ending at zero would damage.
        std::mt19937 rng(7);
        std::ranges::generate(binary, [&] { return static_cast<char>(rng()); });

        files = {
            {"/index.html", "<html><head><script src=\"/_app/a.js\"></script></head>"
                            "<body><script>\n\tstart();\n</script></body></html>"},
            {"/help.html", "<html><body><script>start('./');</script></body></html>"},
            {"/_app/a.js", "export const a = 1;"},
            {"/_app/immutable/chunks/b.js", "export const b = 2;"},
            {"/_app/immutable/assets/0.css", "body{margin:0}"},
            {"/_app/version.json", "{\"version\":\"1\"}"},
            {"/_app/immutable/assets/font.woff2", binary},
            {"/with space.txt", "spaced"},
        };
        for (const auto& [path, bytes] : files) {
            // The leading "/" is dropped because joining an absolute path would replace `root`
            // instead of extending it.
            const auto file = root / path.substr(1);
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << bytes;
        }
    }

    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    // The map iterates in byte order of the path, the same order the table promises, so its keys
    // can be compared with the entries directly.
    std::map<std::string, std::string> files;
};

// Decodes one entry from its offset and compressed size alone, so a wrong offset or length shows
// up here. The output buffer is exactly entry.size bytes, so a stream that decodes to more fails;
// one that decodes to less is cut to its real length and fails the caller's comparison.
std::string decompress(const AssetTable& table, const TableEntry& entry)
{
    std::string out(entry.size, '\0');
    std::size_t size = out.size();
    const auto* in = reinterpret_cast<const std::uint8_t*>(table.blob.data() + entry.offset);
    EXPECT_EQ(BrotliDecoderDecompress(entry.compressed_size, in, &size, reinterpret_cast<std::uint8_t*>(out.data())),
              BROTLI_DECODER_RESULT_SUCCESS);
    out.resize(size);
    return out;
}

TEST_F(BuildFolder, EveryFileBecomesOneEntryThatDecompressesToItsSource)
{
    const auto read = read_build_folder(root);
    ASSERT_TRUE(read.has_value()) << read.error();
    // Quality 5 keeps the test quick; the decompressed result does not depend on it.
    const auto table = build_asset_table(*read, 5);
    ASSERT_TRUE(table.has_value()) << table.error();

    std::vector<std::string> keys;
    for (const auto& e : table->entries)
        keys.push_back(e.path);
    std::vector<std::string> expected;
    for (const auto& [path, _] : files)
        expected.push_back(path);
    EXPECT_EQ(keys, expected); // sorted, "/" first, the space kept

    for (const auto& e : table->entries) {
        SCOPED_TRACE(e.path);
        EXPECT_EQ(decompress(*table, e), files.at(e.path));
        EXPECT_EQ(e.size, files.at(e.path).size());
    }
}

TEST_F(BuildFolder, TypesAndScriptHashes)
{
    const auto table = build_asset_table(read_build_folder(root).value(), 5).value();
    std::map<std::string, std::string> types;
    for (const auto& e : table.entries)
        types[e.path] = e.content_type;
    EXPECT_EQ(types["/index.html"], "text/html");
    EXPECT_EQ(types["/_app/a.js"], "text/javascript");
    EXPECT_EQ(types["/_app/immutable/assets/0.css"], "text/css");
    EXPECT_EQ(types["/_app/version.json"], "application/json");
    EXPECT_EQ(types["/_app/immutable/assets/font.woff2"], "font/woff2");

    // One global hash per script file, of the file's bytes, in path order.
    EXPECT_EQ(table.global_script_hashes,
              (std::vector<std::string>{csp_sha256(files["/_app/a.js"]), csp_sha256(files["/_app/immutable/chunks/b.js"])}));

    // Each page lists its inline scripts only.
    ASSERT_EQ(table.page_hashes.size(), 2u);
    // "/help.html" sorts before "/index.html", so it comes first.
    EXPECT_EQ(table.page_hashes[0].page, "/help.html");
    EXPECT_EQ(table.page_hashes[0].hashes, std::vector<std::string>{csp_sha256("start('./');")});
    EXPECT_EQ(table.page_hashes[1].page, "/index.html");
    // The hashed text keeps its line breaks and tab, and the external script in the page's head
    // adds nothing to the list.
    EXPECT_EQ(table.page_hashes[1].hashes, std::vector<std::string>{csp_sha256("\n\tstart();\n")});
}

TEST_F(BuildFolder, LinksAreNotFollowed)
{
    // The two links are skipped in different ways. A link to a file can pass the regular-file
    // test, which follows links, and is dropped by the symlink test; a link to a folder is not a
    // regular file, and the iterator does not descend into it by default.
    fs::create_symlink("/etc/hostname", root / "hostname");
    fs::create_directory_symlink("/etc", root / "etc");
    const auto read = read_build_folder(root).value();
    EXPECT_EQ(read.size(), files.size());
}

TEST(ReadBuildFolder, FailsOnAMissingFolder)
{
    const auto read = read_build_folder("/nonexistent/build");
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), "/nonexistent/build is not a folder");
}

TEST_F(BuildFolder, SourceNamesTheBlobAndEveryEntry)
{
    const auto table = build_asset_table(read_build_folder(root).value(), 5).value();
    const auto source = table_source(table, root / "table.bin");
    ASSERT_TRUE(source.has_value()) << source.error();
    // The directive sits inside a string literal of the generated source, so the quotes around the
    // blob's path appear there with backslashes.
    EXPECT_NE(source->find(".incbin \\\"" + (root / "table.bin").generic_string() + "\\\""), std::string::npos);
    // Paths and content types are written once each, in one array of names the records
    // place them in.
    EXPECT_NE(source->find("/with space.txt"), std::string::npos);
    EXPECT_NE(source->find("constexpr char kNames["), std::string::npos);
    ASSERT_NE(source->find("text/html"), std::string::npos); // the type of both pages
    // Equal first and last positions prove a single occurrence. The assertion before it is needed
    // because two failed searches would also compare equal.
    EXPECT_EQ(source->find("text/html"), source->rfind("text/html"));
    EXPECT_NE(source->find(csp_sha256(files["/_app/a.js"])), std::string::npos);

    // A quote in the blob's path must be refused, as it would end the quoted file name in the
    // directive early.
    EXPECT_FALSE(table_source(table, root / "bad\"name.bin").has_value());
}

TEST_F(BuildFolder, WritingAgainLeavesUnchangedFilesAlone)
{
    const auto table = build_asset_table(read_build_folder(root).value(), 5).value();
    const auto out = root / "out";
    fs::create_directory(out);
    ASSERT_TRUE(write_table(table, out / "t.cpp", out / "t.bin").has_value());
    const auto first = fs::last_write_time(out / "t.cpp");
    // Moving the time back an hour makes any rewrite visible without waiting for the clock: a
    // rewritten file would carry a current time, while an untouched one keeps the old one.
    fs::last_write_time(out / "t.cpp", first - std::chrono::hours(1));
    ASSERT_TRUE(write_table(table, out / "t.cpp", out / "t.bin").has_value());
    EXPECT_EQ(fs::last_write_time(out / "t.cpp"), first - std::chrono::hours(1));
    // The blob file holds the streams and nothing else, so its size equals the blob's.
    EXPECT_EQ(fs::file_size(out / "t.bin"), table.blob.size());
}

} // namespace
} // namespace folvane::asset_generator
