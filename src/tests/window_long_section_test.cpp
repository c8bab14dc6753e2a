// A long imported chapter in the real window, from a fresh data folder: the book of a
// 20,000-word chapter and a 28-word one, made through New Book > Import File, opens at
// the start of its text; the outline, the footer and the library say what the book holds;
// a click on the row under a shown tooltip opens that row; the library's "Continue" and
// the card's Open go to the same section; 20,000 words pasted count in the book and not as
// the day's writing; and a section moved to the trash leaves nothing of it in the preview
// or the footer. What the book holds is read back with folvane-cli once the program ends.
#include "window_hands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace folvane::tests;

namespace {

constexpr std::string_view long_walk = R"JS(
@WIZARD@
      const settle = (ms) => new Promise((done) => setTimeout(done, ms));
      const rows = () => w.$$(".tree-list .row");
      const active = () => w.$(".tree-list .row.active")?.title ?? "";
      const footerWords = () => w.$("footer .words")?.textContent.trim();
      const long = () => w.editorText().length > 50000;
      const short = () => w.editorText().startsWith("The lamp was lit");
      await w.importBook("@FILE@");

      // The book opens on its first chapter, at the start of its text, caret and page.
      await w.find(() => location.pathname.startsWith("/editor/") && rows().length === 2 && long() &&
                         w.$('.ProseMirror[contenteditable="true"]'), "the long chapter");
      await w.find(() => footerWords() === "📝 20000 words", "the long chapter's count");
      await settle(1500);
      w.report.opened = {
        row: active(),
        scrolled: Math.round(w.$(".page-scroll").scrollTop),
        caretInFirstParagraph: w.$(".ProseMirror p").contains(getSelection().anchorNode),
        pages: w.$(".left-foot .pages")?.textContent.trim(),
        backup: w.$(".backup-btn").textContent.trim(),
        backupOverdue: w.$(".backup-btn").classList.contains("overdue")
      };
      await w.shot("long_1_opened");

      // The pointer rests on the first row until its tooltip shows; one click on the row
      // under it opens that row.
      await w.click(rows()[0]);
      await settle(2000);
      await w.click(rows()[1]);
      w.report.oneClick = await w.find(() => short() && active() === "The Quay", "the short chapter", 20000).then(() => true, () => false);

      // "Continue" names the section last open, and the card's Open goes to it too.
      await w.click(w.byText("header button.crumb", "Books"));
      await w.find(() => w.$(".library-page .card"), "the library");
      w.report.band = (await w.find(() => w.$(".library-page .continue"), "the continue band")).textContent.trim();
      await w.click(w.byText(".library-page .card button", "Open"));
      await w.find(() => location.pathname.startsWith("/editor/") && rows().length === 2 && w.editorText() !== "", "the book again");
      await settle(1000);
      w.report.openedAgain = active();

      // The long chapter's text copied, then pasted under the short one's: the book counts
      // it, the day counts only what is typed after it.
      await w.click(rows()[0]);
      await w.find(() => long() && w.$('.ProseMirror[contenteditable="true"]'), "the long chapter again");
      await w.click(w.$(".ProseMirror p"));
      await w.keys("ctrl+a ctrl+c");
      await w.click(rows()[1]);
      await w.find(() => short() && w.$('.ProseMirror[contenteditable="true"]'), "the short chapter again");
      await w.click(w.$(".ProseMirror p"));
      await w.keys("ctrl+End Return ctrl+v");
      await w.find(() => long() && w.saved("The lamp was lit"), "the pasted text saved", 60000);
      await w.keys("ctrl+End");
      await w.type(" Then it rained.");
      await w.find(() => w.saved("Then it rained."), "the typed words saved");
      w.report.pastedWords = footerWords();
      w.report.quay = w.$(".tree-list .row.active").closest(".node-outer").dataset.nodeId;
      w.report.today = new Date().toISOString().slice(0, 10);

      // The open chapter moved to the trash: no text of it stays on the page.
      // Its row's buttons show under the pointer.
      await w.click(w.$(".tree-list .row.active"));
      await w.click(await w.find(() => w.shown(w.$('.tree-list .row.active .act[title="Delete"]')) &&
                                       w.$('.tree-list .row.active .act[title="Delete"]'), "the row's delete button"));
      await w.click(await w.find(() => w.byText("[role=dialog] button", "Move to Trash"), "the trash question"));
      await w.find(() => rows().length === 1 && w.$(".empty-state"), "the chapter gone");
      await settle(1000);
      w.report.trashed = {
        preview: w.$(".preview-panel .web-page")?.textContent.trim(),
        words: footerWords(),
        editor: !!w.$(".ProseMirror")
      };
      await w.shot("long_2_trashed");
)JS";

} // namespace

TEST(Window, ALongImportedChapterOpensAtItsStartAndEveryViewSaysWhatTheBookHolds)
{
    require_hands();
    FreshDataFolder data("window_long");
    const ChooserHome home("window_long");
    std::ofstream(home.path() / "harbour.md")
        << long_chapter("The Harbour", 20000)
        << "# The Quay\n\nThe lamp was lit at dusk. A second lamp glowed on the quay while the gulls "
           "turned over the grey water and the boats came home.\n";
    const auto walk = replaced(after_the_wizard(long_walk), "@FILE@", ChooserHome::typed("harbour.md"));
    const auto run = walk_program(data.path(), walk, "long", std::chrono::seconds(270));
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;

    const auto opened = report.value("opened", Json::object());
    EXPECT_EQ(opened.value("row", ""), "The Harbour");
    EXPECT_EQ(opened.value("scrolled", -1), 0);
    EXPECT_TRUE(opened.value("caretInFirstParagraph", false));
    // 20,000 words at 343 words a page, then 28 on a page of their own.
    EXPECT_EQ(opened.value("pages", ""), "~60 pages");
    // A book imported a moment ago is not late for its first backup.
    EXPECT_EQ(opened.value("backup", ""), "No backups yet");
    EXPECT_FALSE(opened.value("backupOverdue", true));

    EXPECT_TRUE(report.value("oneClick", false));
    EXPECT_TRUE(report.value("band", "").ends_with("— The Quay →")) << report.value("band", "");
    EXPECT_EQ(report.value("openedAgain", ""), "The Quay");

    // The editor counts the pasted words with the typed ones; the day only the typed.
    EXPECT_EQ(report.value("pastedWords", ""), "📝 20029 words");
    const auto today = cli(data.path(), "get_today_words", {{"today", report.value("today", "")}});
    EXPECT_EQ(today, 3) << today.dump();

    const auto trashed = report.value("trashed", Json::object());
    EXPECT_EQ(trashed.value("preview", "?"), "Empty section...");
    EXPECT_EQ(trashed.value("words", ""), "📝 0 words");
    EXPECT_FALSE(trashed.value("editor", true));
}
