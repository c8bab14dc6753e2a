// A book from a template in the real window, from a fresh data folder: its guides count
// no words in the editor, the outline or the library; what the writer types counts, and
// only the parts that hold words show their pages; Format > Heading 2 makes the level the
// toolbar's H2 names; the toolbar's scene break is drawn alike in the editor and the
// preview; the pages the program writes (a copyright notice, the contents) add nothing to
// the book's words or the day's; a book made a moment ago is not late for a backup. A
// sentence typed into a section of the sample guide counts for the day and for the book's
// words as what it is, and nothing more. The book's words and the day's are read back
// with folvane-cli and from the library's card.
#include "window_hands.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace folvane::tests;

namespace {

constexpr std::string_view template_walk = R"JS(
@WIZARD@
      const settle = (ms) => new Promise((done) => setTimeout(done, ms));
      const footerWords = () => w.$("footer .words")?.textContent.trim();
      const ranges = () => w.$$(".tree-list .row").filter((r) => r.querySelector(".page-range"))
        .map((r) => r.title + " " + r.querySelector(".page-range").textContent);
      // The dialog's buttons stay at its foot over what scrolls under them: a field is
      // scrolled to the middle of the dialog before it is clicked, as a writer would.
      const clickField = async (field) => {
        field.scrollIntoView({ block: "center" });
        await w.frame();
        const box = field.getBoundingClientRect();
        await w.probe("click", { x: Math.round(box.left + 40), y: Math.round(box.top + box.height / 2), page: innerHeight, button: 1 });
      };
      await w.click(await w.find(() => w.byText(".library-page button", "+ New Book"), "the New Book button"));
      await w.click(await w.find(() => w.byText(".new-book [role=tab]", "From Template"), "the template tab"));
      await w.click(await w.find(() => w.byText(".new-book .card", "Three Act Structure"), "the template"));
      await clickField(await w.find(() => w.$("#nt-title"), "the title field"));
      await w.type("Harbour Lights");
      await w.click(w.byText(".new-book button.primary", "Create from Template"));

      // The first section opens on its guide, which is no words of the writer's.
      await w.find(() => location.pathname.startsWith("/editor/") && w.$(".ProseMirror p[data-guide]") &&
                         w.$('.ProseMirror[contenteditable="true"]'), "the first section's guide");
      await settle(3500); // the outline's live count
      w.report.guide = { words: footerWords(), ranges: ranges(), pages: w.$(".left-foot .pages")?.textContent ?? "",
                         backup: w.$(".backup-btn").textContent.trim(), overdue: w.$(".backup-btn").classList.contains("overdue") };
      await w.shot("template_1_guide");

      // A sentence of the writer's after the guide, then a heading made from the menu.
      await w.click(w.$(".ProseMirror p"));
      await w.keys("ctrl+End Return");
      await w.type("The lamp was lit at dusk.");
      await w.keys("Return");
      await w.type("The Storm");
      w.report.headingMade = await w.menu("format.heading_1");
      const heading = await w.find(() => w.$(".ProseMirror h2"), "the heading");
      w.report.heading = { text: heading.textContent, h2: w.byText(".format-bar button", "H2")?.classList.contains("active") };
      await w.find(() => w.saved("The Storm"), "the heading saved");
      await settle(3500);
      w.report.written = { words: footerWords(), ranges: ranges(), pages: w.$(".left-foot .pages")?.textContent ?? "" };

      // A scene break from the toolbar, drawn in the book's style in the editor and the preview.
      await w.keys("ctrl+End");
      await w.click(w.$(".format-bar .scene-break"));
      const shownIn = (root) => {
        const hr = w.$(root + " hr");
        return hr && { mark: getComputedStyle(hr, "::after").content, border: getComputedStyle(hr).borderTopStyle };
      };
      await w.find(() => shownIn(".ProseMirror") && shownIn(".preview-panel"), "the scene break in both");
      w.report.sceneBreak = { editor: shownIn(".ProseMirror"), preview: shownIn(".preview-panel") };
      await w.find(() => w.$('[data-save-status="saved"]'), "the scene break saved");
      await w.shot("template_2_written");

      // Front matter: a copyright page, and the contents with its note, which counts as none.
      await w.click(w.byText(".left-head button", "Front Matter"));
      for (const kind of ["copyright", "toc"]) {
        await w.click(await w.find(() => w.byText(".front-matter-panel .foot button", "Add Page"), "the Add Page button"));
        await w.click(await w.find(() => w.$(`.front-matter-panel .kind[data-kind=${kind}]`), "the " + kind + " page"));
        await w.find(() => w.$(`.fm-row.active[data-subtype=${kind}]`) && w.editorText() !== "", "the " + kind + " page open");
        await settle(500);
        w.report[kind] = footerWords();
      }
      await w.shot("template_3_front_matter");
      await w.click(w.byText("header button.crumb", "Books"));
      w.report.card = (await w.find(() => w.$(".library-page .card .meta"), "the library")).textContent.trim();
      w.report.today = new Date().toISOString().slice(0, 10);
)JS";

// The wizard with the sample book ticked, then 18 words typed at the end of a section of
// the guide; the library's card tells the book's words before and after.
constexpr std::string_view guide_walk = R"JS(
      await w.find(() => w.$('[data-screen="1"] button.primary'), "the welcome");
      await w.keys("Return");
      await w.find(() => w.$('[data-screen="2"] button.primary'), "the privacy note");
      await w.keys("Return");
      await w.click(await w.find(() => w.$('[data-screen="3"] #author'), "the quick setup"));
      await w.type("Ada Byron");
      await w.click(w.$("#demo-toggle"));
      await w.click(w.$('[data-screen="3"] button.primary'));
      const cardWords = async () => {
        const meta = await w.find(() => /· [\d,]+ words/.test(w.$(".library-page .card .meta")?.textContent ?? "") &&
                                        w.$(".library-page .card .meta"), "the book's words on its card");
        return Number(/· ([\d,]+) words/.exec(meta.textContent)[1].replace(/,/g, ""));
      };
      w.report.before = await cardWords();
      await w.click(w.byText(".library-page .card button", "Open"));
      const row = await w.find(() => w.$$(".tree-list .row").find((r) => r.title === "Page breaks and page count"), "the guide's section");
      await w.click(row);
      await w.find(() => w.$(".tree-list .row.active")?.title === "Page breaks and page count" &&
                         w.$('.ProseMirror[contenteditable="true"]') && w.editorText().length > 200, "the section open");
      await w.click(w.$(".ProseMirror p"));
      await w.keys("ctrl+End");
      await w.type(" The lamp was lit at dusk and the boats came home over the grey water to the quay.");
      await w.find(() => w.saved("to the quay."), "the sentence saved");
      w.report.footer = w.$("footer .words")?.textContent.trim();
      await w.click(w.byText("header button.crumb", "Books"));
      w.report.after = await cardWords();
      w.report.today = new Date().toISOString().slice(0, 10);
)JS";

} // namespace

TEST(Window, TheSampleGuideCountsForTheDayOnlyTheWordsTyped)
{
    require_hands();
    FreshDataFolder data("window_guide_day");
    const auto run = walk_program(data.path(), std::string(guide_walk), "guide_day");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(cli(data.path(), "get_today_words", {{"today", run.report.value("today", "")}}), 18);
    // The book's words grow by the 18 typed: the section was stored with the words the
    // editor counts in it.
    const auto before = run.report.value("before", 0), after = run.report.value("after", 0);
    EXPECT_GT(before, 0);
    EXPECT_EQ(after - before, 18) << before << " / " << after << ", the footer said " << run.report.value("footer", "");
}

TEST(Window, ATemplateBookCountsOnlyTheWritersWordsAndDrawsItsSceneBreaksAlike)
{
    require_hands();
    FreshDataFolder data("window_template");
    const auto run = walk_program(data.path(), after_the_wizard(template_walk), "template");
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;

    // The guide counts no words, and a book without words fills no pages yet.
    const auto guide = report.value("guide", Json::object());
    EXPECT_EQ(guide.value("words", ""), "📝 0 words");
    EXPECT_EQ(guide.value("ranges", Json::array()), Json::array());
    EXPECT_EQ(guide.value("pages", "?"), "");
    // A book made a moment ago is not late for its first backup.
    EXPECT_EQ(guide.value("backup", ""), "No backups yet");
    EXPECT_FALSE(guide.value("overdue", true));

    // Six words and a heading of two: the first part holds them, the others nothing.
    EXPECT_TRUE(report.value("headingMade", false));
    const auto heading = report.value("heading", Json::object());
    EXPECT_EQ(heading.value("text", ""), "The Storm");
    EXPECT_TRUE(heading.value("h2", false));
    const auto written = report.value("written", Json::object());
    EXPECT_EQ(written.value("words", ""), "📝 8 words");
    EXPECT_EQ(written.value("ranges", Json::array()), Json::parse(R"(["Part 1: Setup [p. 1–1]"])"));
    EXPECT_EQ(written.value("pages", ""), "~1 page");

    // Asterisks in both, no rule in either.
    const auto scene = report.value("sceneBreak", Json::object());
    EXPECT_EQ(scene.value("editor", Json()), scene.value("preview", Json()));
    EXPECT_EQ(scene.value("editor", Json::object()).value("mark", ""), "\"* * *\"");
    EXPECT_EQ(scene.value("editor", Json::object()).value("border", ""), "none");

    // The contents page's note is the program's; the copyright page's words are its own.
    EXPECT_EQ(report.value("toc", ""), "📝 0 words");
    EXPECT_NE(report.value("copyright", ""), "📝 0 words");
    // The book holds the writer's eight words, and the day counts them alone.
    EXPECT_NE(report.value("card", "").find("· 8 words"), std::string::npos) << report.value("card", "");
    const auto books = cli(data.path(), "get_books");
    ASSERT_EQ(books.size(), 1u) << books.dump();
    EXPECT_EQ(cli(data.path(), "get_book_word_count", {{"bookId", books[0].value("id", "")}}), 8);
    EXPECT_EQ(cli(data.path(), "get_today_words", {{"today", report.value("today", "")}}), 8);
}
