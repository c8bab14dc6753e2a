// A writer's first import in the real window: from a fresh data folder through the setup
// wizard, New Book > Import File takes a Markdown file and then a Word file through the
// window's own file chooser, and each Create Book ends in the editor of the new book,
// its text on the page. What was made is read back with folvane-cli once the program
// has ended. Pictures of each step are kept in the test output.
#include "window_hands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace folvane::tests;

namespace {

const std::filesystem::path fixtures = FOLVANE_TEST_FIXTURES;

// One import after the other, each from the library; the report keeps what the tab
// offered and what the editor showed.
constexpr std::string_view import_walk = R"JS(
@WIZARD@
      const imports = [["markdown", "@MD@", "The lamp was lit at"], ["word", "@DOCX@", "She walked out past the last post"]];
      for (const [name, path, text] of imports) {
        await w.click(await w.find(() => w.byText(".library-page button", "+ New Book"), "the New Book button"));
        await w.click(await w.find(() => w.byText(".new-book [role=tab]", "Import File"), "the Import File tab"));
        await w.click(await w.find(() => w.shown(w.$(".new-book .dropzone")) && w.$(".new-book .dropzone"), "the drop zone"));
        await w.chooseFile(path);
        // The preview, and the setup's author offered.
        const create = await w.find(() => {
          const button = w.byText(".new-book button.primary", "Create Book");
          return button && !button.disabled && w.$("#ni-author").value !== "" && button;
        }, "the preview of " + name + " with an author");
        w.report[name] = { title: w.$("#ni-title").value, author: w.$("#ni-author").value };
        await w.shot("import_" + name + "_1_preview");
        await w.click(create);
        // No request is left waiting: the editor of the new book opens with its text.
        await w.find(() => location.pathname.startsWith("/editor/") && w.editorText().includes(text),
                     "the editor of the book made from the " + name + " file", 30000);
        w.report[name].header = w.$(".book-title")?.textContent.trim();
        // The outline's rows, and the one open in the editor.
        w.report[name].rows = w.$$(".tree-list .node-outer").map((el) => el.dataset.nodeType + " " + el.querySelector(".row").title);
        w.report[name].open = w.$(".tree-list .row.active")?.title ?? "";
        await w.shot("import_" + name + "_2_editor");
        await w.click(w.byText("header button.crumb", "Books"));
        await w.find(() => w.$(".library-page .card"), "the library again");
      }
      w.report.cards = w.$$(".library-page .card .title").map((el) => el.textContent.trim());
)JS";

} // namespace

TEST(Window, AMarkdownAndAWordFileImportedFromTheImportTabOpenInTheEditor)
{
    require_hands();
    require_tools({{"pandoc", "pandoc"}});
    FreshDataFolder data("window_import");
    const ChooserHome home("window_import");
    std::filesystem::copy_file(fixtures / "harbour_lights.md", home.path() / "harbour_lights.md");
    // The Word file is pandoc's, from a Markdown text of ours: an independent writer of DOCX.
    ASSERT_EQ(run_program({"pandoc", (fixtures / "the_quiet_shore.md").string(), "-o",
                           (home.path() / "the_quiet_shore.docx").string()}).status, 0);

    auto walk = after_the_wizard(import_walk);
    walk = replaced(replaced(walk, "@MD@", ChooserHome::typed("harbour_lights.md")), "@DOCX@",
                    ChooserHome::typed("the_quiet_shore.docx"));
    const auto run = walk_program(data.path(), walk, "import", std::chrono::seconds(270));
    EXPECT_EQ(run.error, "");

    const auto& report = run.report;
    // What the walk reported of one file; nothing when the walk ended before it.
    const auto of = [&report](const char* file) { return report.value(file, Json::object()); };
    // The tab offers the setup's author, and a readable title: the file's own heading, or
    // its name without the underscores.
    EXPECT_EQ(of("markdown").value("author", ""), "Ada Byron");
    EXPECT_EQ(of("markdown").value("title", ""), "Harbour Lights");
    EXPECT_EQ(of("word").value("author", ""), "Ada Byron");
    EXPECT_EQ(of("word").value("title", ""), "the quiet shore");
    EXPECT_EQ(of("markdown").value("header", ""), "Harbour Lights");
    // Headings of one level with text under them are the chapters, and the first one is
    // open in the editor.
    EXPECT_EQ(of("markdown").value("rows", Json::array()), Json::parse(R"(["chapter The Quay","chapter The Storm"])"));
    EXPECT_EQ(of("word").value("rows", Json::array()), Json::parse(R"(["chapter Low Water","chapter High Water"])"));
    EXPECT_EQ(of("markdown").value("open", ""), "The Quay");
    EXPECT_EQ(of("word").value("open", ""), "Low Water");
    // The library holds the two books and no sample book that was not asked for.
    EXPECT_EQ(report.value("cards", Json::array()), Json::parse(R"(["the quiet shore","Harbour Lights"])"));

    const auto books = cli(data.path(), "get_books");
    ASSERT_TRUE(books.is_array());
    ASSERT_EQ(books.size(), 2u) << books.dump();
    for (const auto& book : books)
        EXPECT_EQ(book.value("author", ""), "Ada Byron") << book.dump();
}
