/*
 * Drives the three cover commands by name through a StoreApp and checks each outcome in the reply,
 * in the columns of the book's row and in the files of its folder. A save has to change row and
 * folder together, so the failure tests record both beforehand and compare afterwards. Tests build
 * their own app, and within one test later steps depend on the covers saved by earlier ones.
 */
#include "folvane/commands/cover/cover.hpp"
#include "store_app.hpp"

#include <regex>
#include <thread>

using namespace folvane;
using namespace folvane::commands::testing;
namespace fs = std::filesystem;

namespace {

// An app with a database, the cover commands and the fixture books. The tests count on b1 and b2
// being among those books: a save looks the book up before it opens the folder, so without b2 the
// link test would get "Book not found".
struct CoverApp : StoreApp {
    CoverApp()
        : StoreApp(true, {commands::cover::commands()})
    {
        add_fixture_books(*this);
    }

    fs::path folder(const std::string& book = "b1") const { return dir.path() / "books" / book; }
    // Names in sorted order, because a directory iterator promises none. A folder that does not
    // exist yet gives an empty list.
    std::vector<std::string> files(const std::string& book = "b1") const
    {
        std::vector<std::string> names;
        if (fs::exists(folder(book)))
            for (const auto& entry : fs::directory_iterator(folder(book)))
                names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    // Saves for b1 and returns the reply, a JSON string with the stored path.
    Json save(const std::string& side, const fs::path& path)
    {
        return call("save_cover_image", {{"bookId", "b1"}, {"side", side}, {"path", path.string()}});
    }

    PictureFolder pictures; // where the user's pictures lie
};

using Names = std::vector<std::string>;

} // namespace

TEST(Covers, SavingCopiesTheImageAndRecordsItsPath)
{
    CoverApp s;
    const struct {
        const char* side;
        const char* source;
        const char* column;
        const char* name; // the stored name, milliseconds as \d+
    } cases[] = {
        {"front", "Front.JPG", "cover_front_path", R"(cover-front-\d+\.jpg)"},
        {"front", "cover", "cover_front_path", R"(cover-front-\d+\.jpg)"},   // no extension
        {"front", ".jpg", "cover_front_path", R"(cover-front-\d+\.jpg)"},    // a leading dot only
        {"back", "b.PNG", "cover_back_path", R"(cover-back-\d+\.png)"},
        {"back", "c.webp", "cover_back_path", R"(cover-back-\d+\.webp)"},
    };
    // The cases share one app, so from the second front image on each save also replaces an
    // earlier cover. "Front.JPG" shows the extension being lowered; a name without one falls back
    // to jpg.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto stored = s.save(c.side, s.pictures.put(c.source, "image bytes")).get<std::string>();
        EXPECT_EQ(fs::path(stored).parent_path(), s.folder());
        EXPECT_TRUE(std::regex_match(fs::path(stored).filename().string(), std::regex(c.name))) << stored;
        EXPECT_EQ(read_file(stored), "image bytes");
        EXPECT_EQ(s.sqlite(std::string("SELECT ") + c.column + " FROM books WHERE id = 'b1'"), stored + "\n");
    }
    // Each side keeps only its newest file; no temporary file is left.
    EXPECT_EQ(s.files().size(), 2u);
}

TEST(Covers, ReplacingKeepsTheOtherSideAndTheCopiedCovers)
{
    CoverApp s;
    const auto back = s.save("back", s.pictures.put("b.jpg", "back")).get<std::string>();
    // This name has no dash after "front", so it does not match the prefix "cover-front-" and
    // outlives later saves. The folder exists already because the back cover was saved first. The
    // unnamed stream closes at the end of the statement.
    std::ofstream(s.folder() / "cover-front.jpg") << "from a book copy";
    const auto first = s.save("front", s.pictures.put("f1.jpg", "one")).get<std::string>();
    // Two saves in the same millisecond would share one name, and the check that the first file is
    // gone would then fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(2)); // a new millisecond, a new name
    const auto second = s.save("front", s.pictures.put("f2.jpg", "two")).get<std::string>();
    EXPECT_FALSE(fs::exists(first));
    // The order follows from sorting: "cover-back-" precedes "cover-front-", and a dash sorts
    // before the dot of "cover-front.jpg".
    EXPECT_EQ(s.files(), (Names{fs::path(back).filename().string(), fs::path(second).filename().string(),
                                "cover-front.jpg"}));
    // A call with one side changes only that side, the row as much as the files.
    const auto columns = [&] { return s.sqlite("SELECT cover_front_path || '|' || cover_back_path FROM books WHERE id = 'b1'"); };
    // In SQL, joining with a NULL gives NULL, so losing either column would break this comparison
    // too.
    EXPECT_EQ(columns(), second + "|" + back + "\n");
    const auto new_back = s.save("back", s.pictures.put("b2.png", "back two")).get<std::string>();
    EXPECT_EQ(columns(), second + "|" + new_back + "\n");
    EXPECT_TRUE(fs::exists(second));
    s.call("clear_cover_image", {{"bookId", "b1"}, {"side", "front"}});
    EXPECT_EQ(s.sqlite("SELECT cover_front_path IS NULL, cover_back_path FROM books WHERE id = 'b1'"), "1|" + new_back + "\n");
    EXPECT_TRUE(fs::exists(new_back));
}

TEST(Covers, AFailedSaveKeepsTheOldCover)
{
    CoverApp s;
    const auto old = s.save("front", s.pictures.put("f.jpg", "old")).get<std::string>();
    // The whole list is kept, so a leftover temporary file would show up as a difference.
    const auto files = s.files();
    const struct {
        std::string book;
        std::string path;
        std::string error;
    } cases[] = {
        {"b1", (s.pictures.path() / "missing.jpg").string(), "No such file or directory (os error 2)"},
        {"b1", s.pictures.path().string(), s.pictures.path().string() + " is not a regular file"},
        {"b1", "/etc/passwd", "/etc/passwd lies outside the home, data and temporary folders"},
        {"b1", "relative.jpg", "relative.jpg is not an absolute path"},
        {"../b2", s.pictures.put("g.jpg", "x").string(), "The book id \"../b2\" cannot be used as a folder name"},
    };
    // The first four cases pass the book check and fail on opening the picked image. The last has
    // a valid image and fails earlier, on the book id, before the database is asked.
    for (const auto& c : cases) {
        EXPECT_EQ(s.fail("save_cover_image", {{"bookId", c.book}, {"side", "front"}, {"path", c.path}}), c.error);
        EXPECT_EQ(s.sqlite("SELECT cover_front_path FROM books WHERE id = 'b1'"), old + "\n");
        EXPECT_EQ(s.files(), files);
    }
    // The database refuses the new path: the new file goes, the old one stays.
    ok(s.pool().execute("CREATE TRIGGER refuse_cover BEFORE UPDATE OF cover_front_path ON books "
                        "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END"));
    // The trigger fires once the new file is already in the folder, so this reaches the branch
    // that removes it again. The removal of earlier covers comes after the update and is not
    // reached.
    s.fail_in_database("save_cover_image",
                       {{"bookId", "b1"}, {"side", "front"}, {"path", s.pictures.put("n.jpg", "new").string()}},
                       "refused for the test");
    EXPECT_EQ(s.files(), files);
    // Equal names alone would not reveal an overwritten file, so the content is read as well.
    EXPECT_EQ(read_file(old), "old");
}

TEST(Covers, ClearingEmptiesTheColumnAndRemovesOnlyThatFile)
{
    CoverApp s;
    const auto front = s.save("front", s.pictures.put("f.jpg", "f")).get<std::string>();
    const auto back = s.save("back", s.pictures.put("b.jpg", "b")).get<std::string>();
    EXPECT_EQ(s.call("clear_cover_image", {{"bookId", "b1"}, {"side", "front"}}), Json());
    EXPECT_FALSE(fs::exists(front));
    EXPECT_TRUE(fs::exists(back));
    // The query output shows a null as NULL and an empty text as nothing, so this tells an emptied
    // column from a blank one.
    EXPECT_EQ(s.sqlite("SELECT cover_front_path, cover_back_path = '" + back + "' FROM books WHERE id = 'b1'"), "NULL|1\n");
    // A NULL column changes nothing.
    EXPECT_EQ(s.call("clear_cover_image", {{"bookId", "b1"}, {"side", "front"}}), Json());
    EXPECT_TRUE(fs::exists(back));
    // A column naming a file outside the book's folder is emptied; the file is not touched.
    const auto elsewhere = s.pictures.put("elsewhere.jpg", "keep me");
    // The path is written straight into the row, because a save records paths inside the book's
    // folder.
    ok(s.pool().execute("UPDATE books SET cover_back_path = ? WHERE id = 'b1'", {elsewhere.string()}));
    s.call("clear_cover_image", {{"bookId", "b1"}, {"side", "back"}});
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_EQ(s.sqlite("SELECT cover_back_path FROM books WHERE id = 'b1'"), "NULL\n");
}

TEST(Covers, OnlyTheTwoSidesOfBooksThatExistThroughFoldersOfTheirOwn)
{
    CoverApp s;
    const auto back = s.save("back", s.pictures.put("b.jpg", "b")).get<std::string>();
    const auto picture = s.pictures.put("n.jpg", "new").string();
    const auto files = s.files();
    const struct {
        const char* command;
        Json args;
        std::string error;
    } cases[] = {
        {"clear_cover_image", {{"bookId", "b1"}, {"side", "FRONT"}}, "Unknown cover side: FRONT"},
        {"clear_cover_image", {{"bookId", "b1"}, {"side", ""}}, "Unknown cover side: "},
        {"save_cover_image", {{"bookId", "b1"}, {"side", "../../../x"}, {"path", picture}},
         "Unknown cover side: ../../../x"},
        {"save_cover_image", {{"bookId", "nope"}, {"side", "front"}, {"path", picture}}, "Book not found: nope"},
        {"clear_cover_image", {{"bookId", "nope"}, {"side", "back"}}, "Book not found: nope"},
        {"save_cover_text", {{"bookId", "nope"}, {"blurb", "b"}}, "Book not found: nope"},
    };
    // "FRONT" is refused because the side is compared exactly, case included. The other bad sides
    // would otherwise end up in a file name or a column name.
    for (const auto& c : cases) {
        s.expect_refusal(c.command, c.args, c.error);
        EXPECT_EQ(s.files(), files);
    }
    EXPECT_TRUE(fs::exists(back));
    // The book is checked before its folder is opened, so an unknown id creates no folder.
    EXPECT_FALSE(fs::exists(s.folder("nope")));

    // A link in place of a book's folder is not followed.
    TempDir elsewhere;
    // Nothing has been saved for b2 so far, so its folder's name is still free for the link.
    fs::create_directory_symlink(elsewhere.path(), s.folder("b2"));
    s.expect_refusal("save_cover_image", {{"bookId", "b2"}, {"side", "front"}, {"path", picture}},
                     "The folder " + s.folder("b2").string()
                         + " is a link or a file; the program writes only into folders of its own");
    // An error text alone would not prove that nothing was written through the link.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(Covers, CoverTextsChangeOnlyWhatIsGiven)
{
    CoverApp s;
    ok(s.pool().execute("UPDATE books SET blurb = 'b', author_bio = 'a', spine_color = '#111' WHERE id = 'b1'"));
    EXPECT_EQ(s.call("save_cover_text", {{"bookId", "b1"}}), Json());
    // An empty text is a value and blanks the blurb, while a null counts as absent and leaves the
    // biography "a".
    EXPECT_EQ(s.call("save_cover_text", {{"bookId", "b1"}, {"blurb", ""}, {"authorBio", nullptr}}), Json());
    EXPECT_EQ(s.sqlite("SELECT blurb, author_bio, spine_color FROM books WHERE id = 'b1'"), "|a|#111\n");
    // The spine colour is stored as given, without a check of its form.
    s.call("save_cover_text", {{"bookId", "b1"}, {"authorBio", "Bio"}, {"spineColor", "not a colour"}});
    EXPECT_EQ(s.sqlite("SELECT blurb, author_bio, spine_color FROM books WHERE id = 'b1'"), "|Bio|not a colour\n");
}

TEST(Covers, TextsWithNothingToSetNeedNoDatabase)
{
    // Without a database, the call with no texts still succeeds because it returns before asking
    // for the pool. One given text, or a clear with a valid side, gets as far as the pool and
    // fails.
    StoreApp s(false, {commands::cover::commands()});
    EXPECT_EQ(s.call("save_cover_text", {{"bookId", "b1"}}), Json());
    EXPECT_EQ(s.fail("save_cover_text", {{"bookId", "b1"}, {"blurb", "x"}}), "database not initialized");
    EXPECT_EQ(s.fail("clear_cover_image", {{"bookId", "b1"}, {"side", "front"}}), "database not initialized");
}
