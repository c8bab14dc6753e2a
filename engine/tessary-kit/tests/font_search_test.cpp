// The font search over folders: which files count as fonts, their order, one listing per
// file, and file slots that load only when asked.
#include "tessary/kit/font_search.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tessary::kit {
namespace {

namespace fs = std::filesystem;
// Checks the search against a small tree of copied DejaVu fonts, made anew for each fixture test
// and removed afterwards. The tree mixes in links, a broken font and a text file, so the expected
// listing shows both what is found and what is left out. The other tests check that searching
// loads no slot and that the system's folders exist.
const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";

class FontSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(dejavu / "DejaVuSans.ttf"))
            << "the DejaVu fonts are missing: install the package fonts-dejavu-core";
        // The process id keeps test runs going on at the same time out of each other's tree.
        root = fs::temp_directory_path() / ("font-search-" + std::to_string(::getpid()));
        fs::create_directories(root / "sub");
        fs::copy_file(dejavu / "DejaVuSerif.ttf", root / "DejaVuSerif.ttf");
        fs::copy_file(dejavu / "DejaVuSans.ttf", root / "UPPER.TTF");
        fs::copy_file(dejavu / "DejaVuSans-Bold.ttf", root / "sub" / "DejaVuSans-Bold.ttf");
        fs::create_symlink(root / "DejaVuSerif.ttf", root / "sub" / "link.ttf");  // the same file again
        fs::create_directory_symlink(root, root / "sub" / "loop");                // back to the top
        fs::create_directory_symlink(root / "sub", root / "sub" / "self");
        // Passes the extension test but has no face to describe, whereas readme.txt is already
        // turned away by its extension.
        std::ofstream(root / "broken.ttf") << "not a font";
        std::ofstream(root / "readme.txt") << "fonts for the tests";
    }
    // remove_all deletes symbolic links without following them, so the loops in the tree do no
    // harm.
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

// Writes one line for each slot, such as "UPPER.TTF#0 DejaVu Sans/400". It takes file slots only,
// because file_path() is null for a given font.
std::string listing(const FontSearch& search, const fs::path& root)
{
    std::string out;
    for (std::size_t i = 0; i < search.slots.size(); ++i) {
        const auto& description = search.book.descriptions()[i];
        out += fs::relative(*search.slots[i].file_path(), root).string() + "#" +
               std::to_string(search.slots[i].face_index()) + " " + description.family + "/" +
               std::to_string(description.variant.weight) + "\n";
    }
    return out;
}

TEST_F(FontSearchTest, FoldersInOrderFilesSortedEachOnce)
{
    // Paths sort by character value: 'D' is 68, 'U' 85 and 's' 115, so the subfolder comes last.
    const char* expected = "DejaVuSerif.ttf#0 DejaVu Serif/400\n"
                           "UPPER.TTF#0 DejaVu Sans/400\n"
                           "sub/DejaVuSans-Bold.ttf#0 DejaVu Sans/700\n";
    struct Case {
        const char* name;
        std::vector<fs::path> folders;
        const char* expected;
    };
    // In the subfolder case, sub/loop already leads the first walk up to the root. Sorted,
    // sub/DejaVuSans-Bold.ttf comes first, then sub/link.ttf, which stands for the serif file,
    // then sub/loop/UPPER.TTF; loading the root afterwards adds nothing.
    const Case cases[] = {
        {"one folder", {root}, expected},
        {"the same folder twice", {root, root}, expected},
        {"a subfolder first", {root / "sub", root},
         "sub/DejaVuSans-Bold.ttf#0 DejaVu Sans/700\n"
         "DejaVuSerif.ttf#0 DejaVu Serif/400\n"
         "UPPER.TTF#0 DejaVu Sans/400\n"},
        {"a folder that does not exist", {root / "missing"}, ""},
        {"no folder", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontDatabase database;
        const FontSearch search = search_fonts(database, c.folders, false);
        // Must hold before listing runs, which uses one index for both lists.
        ASSERT_EQ(search.slots.size(), search.book.descriptions().size());
        EXPECT_EQ(listing(search, fs::canonical(root)), c.expected);
    }
}

TEST_F(FontSearchTest, SlotsLoadOnFirstUse)
{
    FontDatabase database;
    const fs::path folders[] = {root};
    const FontSearch search = search_fonts(database, folders, false);
    ASSERT_EQ(search.slots.size(), 3u);
    // The search has read each file to describe it, yet that must not count as loading a slot.
    for (const LazyFont& slot : search.slots)
        EXPECT_FALSE(slot.loaded());
    // Slot 2 is the bold face, last in the sorted order; loading it must leave slot 0 untouched.
    auto font = search.slots[2].get();
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->description().family, "DejaVu Sans");
    EXPECT_EQ(font->description().variant.weight, 700);
    EXPECT_TRUE(search.slots[2].loaded());
    EXPECT_FALSE(search.slots[0].loaded());
}

// The result depends on the machine, so only properties of each folder are tested, and an empty
// list passes.
TEST(SystemFontFolders, AreExistingFolders)
{
    for (const fs::path& folder : system_font_folders()) {
        EXPECT_TRUE(folder.is_absolute()) << folder;
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
}

} // namespace
} // namespace tessary::kit
