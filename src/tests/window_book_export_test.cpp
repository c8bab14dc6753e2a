// A writer takes a book exported as Markdown back in and sends it to print, in the real
// window: from a fresh data folder through the setup wizard, New Book > Import File reads
// the book's front block (its title, and its author in place of the setup's), and the
// editor's Export dialog shows the line height the preset sets under either style before
// the PDF is written through the window's own save dialog. The PDF is read back with
// qpdf, pdfinfo, pdffonts and pdftotext once the program has ended.
#include "window_hands.hpp"

#include "folvane/utils/testing/output_checks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace folvane::tests;

namespace {

const std::filesystem::path fixtures = FOLVANE_TEST_FIXTURES;

constexpr std::string_view export_walk = R"JS(
@WIZARD@
      await w.click(await w.find(() => w.byText(".library-page button", "+ New Book"), "the New Book button"));
      await w.click(await w.find(() => w.byText(".new-book [role=tab]", "Import File"), "the Import File tab"));
      await w.click(await w.find(() => w.shown(w.$(".new-book .dropzone")) && w.$(".new-book .dropzone"), "the drop zone"));
      await w.chooseFile("@MD@");
      const create = await w.find(() => {
        const button = w.byText(".new-book button.primary", "Create Book");
        return button && !button.disabled && w.$("#ni-author").value === "Imogen Hartwell" && button;
      }, "the preview with the file's author");
      w.report.title = w.$("#ni-title").value;
      w.report.author = w.$("#ni-author").value;
      w.report.found = w.$(".new-book")?.textContent.includes("3 Chapters") ?? false;
      await w.shot("book_export_1_preview");
      await w.click(create);
      await w.find(() => location.pathname.startsWith("/editor/") && w.editorText().includes("drew the first map"),
                   "the editor of the imported book", 30000);
      w.report.rows = w.$$(".tree-list .node-outer").map((el) => el.dataset.nodeType + " " + el.querySelector(".row").title);
      await w.click(await w.find(() => w.$("header button.export"), "the Export button"));
      const typography = () => {
        const terms = w.$$(".export-dialog dl.summary dt");
        const term = terms.find((dt) => dt.textContent.trim() === "Typography");
        return term?.nextElementSibling?.textContent.trim() ?? "";
      };
      w.report.fiction = await w.find(() => typography(), "the preset's summary");
      await w.click(w.byText(".export-dialog .toggle button", "Non-fiction"));
      w.report.nonfiction = await w.find(() => typography().includes("spacing") && !typography().includes("no spacing") && typography(),
                                         "the non-fiction summary");
      await w.shot("book_export_2_dialog");
      await w.click(w.byText(".export-dialog .toggle button", "Fiction"));
      await w.click(w.$('.export-dialog button.format[data-format="pdf"]'));
      await w.chooseFile("@PDF@", "Save File");
      w.report.toast = await w.find(() => w.$(".toast-message")?.textContent.trim(), "the export's toast", 120000);
      await w.shot("book_export_3_done");
)JS";

} // namespace

TEST(Window, ABookImportedFromItsMarkdownIsExportedWithItsPreset)
{
    require_hands();
    FreshDataFolder data("window_book_export");
    const ChooserHome home("window_book_export");
    std::filesystem::copy_file(fixtures / "the_cartographers_daughter.md", home.path() / "the_cartographers_daughter.md");
    const auto pdf = home.path() / "the_cartographers_daughter.pdf";

    auto walk = after_the_wizard(export_walk);
    walk = replaced(replaced(walk, "@MD@", ChooserHome::typed("the_cartographers_daughter.md")), "@PDF@",
                    ChooserHome::typed("the_cartographers_daughter.pdf"));
    const auto run = walk_program(data.path(), walk, "book_export", std::chrono::seconds(270));
    EXPECT_EQ(run.error, "");

    const auto& report = run.report;
    // The front block names the book and its author; its title heading is no chapter.
    EXPECT_EQ(report.value("title", ""), "The Cartographer\u2019s Daughter");
    EXPECT_EQ(report.value("author", ""), "Imogen Hartwell");
    EXPECT_TRUE(report.value("found", false));
    EXPECT_EQ(report.value("rows", Json::array()),
              Json::parse(R"(["section Dedication","chapter Chapter 1: The Lighthouse Ledger",)"
                          R"("chapter Chapter 2: S\u00f6derberg\u2019s Compass","chapter Chapter 3: \u0141\u00f3d\u017a, Before the Snow"])"));
    // The preset's own line height under either style; non-fiction parts paragraphs.
    EXPECT_EQ(report.value("fiction", ""), "1.3 leading \u00b7 no spacing");
    EXPECT_EQ(report.value("nonfiction", ""), "1.3 leading \u00b7 4pt spacing");
    EXPECT_EQ(report.value("toast", ""), "Exported as PDF");

    ASSERT_TRUE(std::filesystem::exists(pdf));
    folvane::utils::testing::expect_qpdf_clean(pdf);
    EXPECT_NE(folvane::utils::testing::pdf_page_size(pdf).find(" 396 x 612 pts"), std::string::npos); // kdp-5.5x8.5
    EXPECT_NE(folvane::utils::testing::pdf_fonts(pdf).find("+EBGaramond-"), std::string::npos);
    const std::string text = folvane::utils::testing::pdf_text(pdf);
    EXPECT_NE(text.find("Chapter 3: \u0141\u00f3d\u017a, Before the Snow"), std::string::npos);
    EXPECT_EQ(text.find("title:"), std::string::npos) << "the front block is no text of the book";
}
