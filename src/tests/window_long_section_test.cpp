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

namespace {

// The preview of the long chapter, scrolled through with the wheel, then its font made
// smaller in Book Settings: each run of text not drawn stands as room of about the height
// it has in the new size, not the old one. Then the printed pages: only those near what
// the panel shows are drawn, and the panel still scrolls through all of them.
constexpr std::string_view preview_walk = R"JS(
@WIZARD@
      const settle = (ms) => new Promise((done) => setTimeout(done, ms));
      const area = () => w.$(".preview-panel .area");
      const runs = () => w.$$(".preview-panel .web-page .run");
      await w.importBook("@FILE@");
      await w.find(() => location.pathname.startsWith("/editor/") && w.$$(".tree-list .row").length === 2 &&
                         w.editorText().length > 50000 && runs().length > 10, "the long chapter in the preview");
      await settle(1500);
      // The panel at rest after a turn of the wheel from `from`: its scrolling begun and done,
      // and every run in its sight drawn and given a frame since to be measured.
      const atRest = async (from) => {
        await w.find(() => area().scrollTop !== from, "the panel to scroll");
        for (let last = NaN; area().scrollTop !== last; ) {
          last = area().scrollTop;
          await w.frame();
        }
        await w.find(() => {
          const view = area().getBoundingClientRect();
          return runs().every((run) => {
            const box = run.getBoundingClientRect();
            return box.bottom <= view.top || box.top >= view.bottom || run.dataset.room === undefined;
          });
        }, "the runs in sight drawn");
        await w.frame();
      };
      // The wheel turned to the end, the panel at rest after each turn, then spun back to the
      // top. The panel draws the runs from a screen above what it shows to two below, so a
      // turn of under two screens draws every run on the way (the longest turn is told).
      const through = async () => {
        for (let i = 0; i < 400 && area().scrollTop + area().clientHeight < area().scrollHeight - 2; i++) {
          const from = area().scrollTop;
          await w.wheel(area(), 12, 5);
          await atRest(from);
          w.report.longestTurn = Math.max(w.report.longestTurn ?? 0, (area().scrollTop - from) / area().clientHeight);
        }
        for (let i = 0; i < 400 && area().scrollTop > 0; i++) {
          const from = area().scrollTop;
          await w.wheel(area(), -80, 5);
          await atRest(from);
        }
      };
      const rooms = () => Object.fromEntries(runs().map((run, i) => [i, run.dataset.room === undefined ? null : run.getBoundingClientRect().height])
                                                  .filter(([, height]) => height !== null));
      await through();
      w.report.before = rooms();

      await w.click(w.byText("header button", "Book Settings"));
      await w.click(await w.find(() => w.byText(".book-settings-dialog [role=tab]", "Typography"), "the typography tab"));
      const size = await w.find(() => w.$$(".book-settings-dialog select").find((s) => s.value === "12"), "the body size");
      await w.click(size);
      await settle(500);
      await w.keys("Up Up Return");
      await w.find(() => size.value === "10", "the body size of 10 points");
      await w.click(w.byText(".book-settings-dialog button.primary", "Save"));
      await w.find(() => !w.$(".book-settings-dialog"), "the dialog closed");
      await w.find(() => getComputedStyle(w.$(".preview-panel")).getPropertyValue("--preview-body-size").trim() === "10pt", "the preview at 10 points");
      await settle(1500);
      w.report.changed = rooms();
      await w.shot("long_3_preview_10pt");
      await through();
      w.report.after = rooms();

      // The printed pages.
      await w.click(w.byText(".preview-panel .bar button", "Print"));
      await w.find(() => w.$(".preview-panel .frame"), "the printed pages");
      await settle(1000);
      const tag = w.$("[data-preview-tag]").textContent.trim();
      w.report.pages = Number(tag.match(/(\d+) pages/)?.[1] ?? 0);
      w.report.sheetsDrawn = w.$$(".preview-panel .sheet").length;
      for (let i = 0; i < 25; i++) {
        await w.wheel(area(), 8);
        await settle(60);
      }
      await settle(800);
      // The page whose room (its sheet, its number and the gap under them) holds the middle
      // of the panel is drawn, and is the one that stands there. Where the wheel leaves the
      // panel is the scroller's to say: the middle may fall in the gap under a sheet.
      const box = area().getBoundingClientRect();
      const y = box.top + box.height / 2;
      const frame = w.$$(".preview-panel .frame").find((f) => {
        const r = f.getBoundingClientRect();
        return r.top <= y && y < r.bottom + 32;
      });
      const slot = frame ? frame.offsetHeight + 32 : 0;
      w.report.middle = {
        drawn: !!frame,
        number: Number(frame?.nextElementSibling?.textContent ?? 0),
        expected: slot ? Math.floor((area().scrollTop + area().clientHeight / 2 - 16) / slot) + 1 : -1,
        sheets: w.$$(".preview-panel .sheet").length
      };
      w.report.scrollHeight = area().scrollHeight;
      w.report.slot = slot;
      await w.shot("long_4_print_pages");
)JS";

// The outline's tooltips under the writer's pointer: a right click made as the pointer
// comes to a row opens the menu with no tooltip over it, and none comes up while the menu
// is open, also with the pointer over the other row; one shows on a row the pointer rests
// on, and goes with a click and when the pointer leaves.
constexpr std::string_view tooltip_walk = R"JS(
@WIZARD@
      const settle = (ms) => new Promise((done) => setTimeout(done, ms));
      const rows = () => w.$$(".tree-list .row");
      await w.importBook("@FILE@");
      await w.find(() => location.pathname.startsWith("/editor/") && rows().length === 2 &&
                         w.$('.ProseMirror[contenteditable="true"]'), "the book");
      await settle(1500);
      const base = await w.windows();
      // The windows a tooltip adds, over two seconds: the most seen.
      const tooltip = async () => {
        let most = 0;
        for (let i = 0; i < 8; i++) {
          await settle(250);
          most = Math.max(most, (await w.windows()) - base);
        }
        return most;
      };
      // A tooltip that should come up: the windows it adds once it is up, or 0 when none
      // came within a bound no loaded machine needs.
      const comesUp = async () => {
        for (let i = 0; i < 80; i++) {
          await settle(250);
          const added = (await w.windows()) - base;
          if (added > 0) return added;
        }
        return 0;
      };
      // A tooltip that should go: once it is gone (within the same bound), the most windows
      // seen over two seconds more, so one that comes back counts.
      const goesAndStaysAway = async () => {
        for (let i = 0; i < 80 && (await w.windows()) - base > 0; i++) await settle(250);
        return tooltip();
      };
      await w.hover(w.$(".ProseMirror p"));
      await settle(500);
      await w.hover(rows()[0]);
      w.report.resting = await comesUp();
      await w.shot("tip_1_resting");
      await w.hover(w.$(".ProseMirror p"));
      w.report.left = await goesAndStaysAway();

      await w.click(rows()[1], 3);
      await w.find(() => w.$(".context-menu.tree-menu"), "the outline's menu");
      w.report.menu = await tooltip();
      await w.shot("tip_2_menu");
      // Over the menu, away to the page, then to the other row while the menu is open.
      await w.hover(w.byText(".tree-menu button", "Duplicate"));
      await settle(500);
      await w.hover(w.$(".ProseMirror p"));
      await settle(500);
      await w.hover(rows()[0]);
      w.report.menuOtherRow = await tooltip();
      await w.shot("tip_3_menu_other_row");
      await w.keys("Escape");
      await w.find(() => !w.$(".context-menu.tree-menu"), "the menu closed");

      await w.hover(w.$(".ProseMirror p"));
      await settle(500);
      await w.click(rows()[1]);
      w.report.clicked = await goesAndStaysAway();
      await w.hover(w.$(".ProseMirror p"));
      await settle(500);
      await w.hover(rows()[0]);
      w.report.restingAgain = await comesUp();
)JS";

// `walk` played after the first screens on a fresh data folder, whose New Book > Import
// File is given harbour.md: a chapter of `words` words, then a short one, "The Quay".
Walked walk_a_harbour_book(const std::string& name, int words, std::string_view walk, std::chrono::seconds limit)
{
    require_hands();
    FreshDataFolder data(name);
    const ChooserHome home(name);
    std::ofstream(home.path() / "harbour.md")
        << long_chapter("The Harbour", words) << "# The Quay\n\nThe lamp was lit at dusk.\n";
    return walk_program(data.path(), replaced(after_the_wizard(walk), "@FILE@", ChooserHome::typed("harbour.md")), name,
                        limit);
}

} // namespace

TEST(Window, ThePreviewOfALongChapterStandsItsTextAtTheHeightItHasAndDrawsOnlyThePagesInSight)
{
    const auto run = walk_a_harbour_book("window_long_preview", 20000, preview_walk, std::chrono::seconds(280));
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;

    EXPECT_LT(report.value("longestTurn", 9.0), 2.0) << "a turn of the wheel passed runs the panel did not draw";
    // Each run not drawn stands as room within 8% of the height it is drawn at in 10 points,
    // where at 12 points it took a fifth more.
    const auto before = report.value("before", Json::object());
    const auto changed = report.value("changed", Json::object());
    const auto after = report.value("after", Json::object());
    int compared = 0;
    for (const auto& [index, height] : changed.items()) {
        if (!after.contains(index))
            continue;
        ++compared;
        const double now = after[index].get<double>();
        EXPECT_NEAR(height.get<double>() / now, 1.0, 0.08) << "run " << index << ": " << height << " px for " << now;
        if (before.contains(index)) {
            EXPECT_GT(before[index].get<double>() / now, 1.12) << "run " << index;
        }
    }
    EXPECT_GT(compared, 10);

    // 20,000 words at 10 points fill some 50 pages, of which a few are drawn.
    EXPECT_GT(report.value("pages", 0), 40);
    EXPECT_LE(report.value("sheetsDrawn", 99), 6);
    const auto middle = report.value("middle", Json::object());
    EXPECT_TRUE(middle.value("drawn", false));
    EXPECT_EQ(middle.value("number", 0), middle.value("expected", -1));
    EXPECT_LE(middle.value("sheets", 99), 8);
    // The panel scrolls through every page, drawn or not.
    EXPECT_GE(report.value("scrollHeight", 0), report.value("pages", 0) * report.value("slot", 0));
}

TEST(Window, TheOutlinesTooltipsKeepOffItsMenuAndGoWhenThePointerDoes)
{
    const auto run = walk_a_harbour_book("window_tooltips", 300, tooltip_walk, std::chrono::seconds(200));
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;
    // A tooltip is a window of its own on the screen.
    EXPECT_GT(report.value("resting", 0), 0) << "a row the pointer rests on shows its title";
    EXPECT_EQ(report.value("left", -1), 0);
    EXPECT_EQ(report.value("menu", -1), 0) << "no tooltip over the outline's menu";
    EXPECT_EQ(report.value("menuOtherRow", -1), 0) << "no tooltip while the menu is open";
    EXPECT_EQ(report.value("clicked", -1), 0) << "no tooltip after a click, until the pointer moves";
    EXPECT_GT(report.value("restingAgain", 0), 0);
}

namespace {

// The caret, find, the outline and a selection in a 20,000-word chapter, with the keys: a
// run of PageDown and of the down arrow goes a page or a line at a time, and the block it
// reaches shows; a heading made there shows in the outline; Ctrl+End types at the end of
// the text and Ctrl+Home goes back to its start; find scrolls a match near the end into
// sight and shows it; the outline's jump shows the heading; and Shift+Ctrl+End takes the
// whole rest of the text, which typing replaces and undo brings back.
constexpr std::string_view far_walk = R"JS(
@WIZARD@
      const settle = (ms) => new Promise((done) => setTimeout(done, ms));
      const root = () => w.$(".ProseMirror");
      // The editor's blocks, without the estimated page breaks drawn between them.
      const blocks = () => [...root().children].filter((el) => !el.classList.contains("page-break-widget"));
      const hidden = (el) => !el || getComputedStyle(el).visibility === "hidden";
      const blockOf = (node) => {
        while (node && node.parentNode !== root()) node = node.parentNode;
        return node;
      };
      const caret = () => {
        const { focusNode, focusOffset } = getSelection();
        return focusNode === root() ? root().childNodes[focusOffset] : blockOf(focusNode);
      };
      const inSight = (el) => {
        const box = el.getBoundingClientRect(), view = w.$(".page-scroll").getBoundingClientRect();
        return box.bottom > view.top && box.top < view.bottom;
      };
      const where = () => ({ index: blocks().indexOf(caret()), hidden: hidden(caret()), inSight: !!caret() && inSight(caret()) });
      await w.importBook("@FILE@");
      await w.find(() => location.pathname.startsWith("/editor/") && w.editorText().length > 50000 &&
                         w.$('.ProseMirror[contenteditable="true"]'), "the long chapter");
      await settle(1500);
      await w.click(w.$(".ProseMirror p"));
      await settle(500);
      w.report.hiddenAtStart = blocks().filter(hidden).length;

      w.report.pageDown = [];
      for (let i = 0; i < 12; i++) {
        await w.keys("Next");
        await settle(250);
        w.report.pageDown.push(where());
      }
      const before = where().index;
      for (let i = 0; i < 20; i++) await w.keys("Down");
      await settle(300);
      w.report.down = { before, ...where() };
      // A click at the start of that block's first line, then a new line above it.
      const box = caret().getBoundingClientRect();
      await w.probe("click", { x: Math.round(box.left + 1), y: Math.round(box.top + 8), page: innerHeight, button: 1 });
      await w.keys("Home Return Up");
      await w.type("The Storm");
      await w.menu("format.heading_1");
      await w.click(w.$('.tab[data-tab="outline"]'));
      await w.find(() => w.byText(".outline-item", "The Storm"), "the heading in the outline");
      await settle(1000);
      w.report.blocks = blocks().length;
      await w.shot("long_far_1_paged");

      await w.keys("ctrl+End");
      await settle(500);
      w.report.end = where();
      await w.type(" The end.");
      await w.find(() => w.saved("The end."), "the words typed at the end");
      w.report.lastBlock = blocks().at(-1).textContent;
      await w.keys("ctrl+Home");
      await settle(500);
      w.report.home = where();

      await w.keys("ctrl+f");
      await w.find(() => document.activeElement === w.$(".search-bar .find-field"), "the find bar");
      await w.type("lighthouse");
      await w.find(() => w.$(".search-bar [data-count]")?.textContent === "1 / 1", "the match");
      // The match drawn in sight, or what stands there after a bound no loaded machine needs.
      const match = () => w.$(".ProseMirror .search-highlight");
      await w.find(() => !hidden(match()) && inSight(match()), "the match in sight", 30000).catch(() => {});
      w.report.match = { hidden: hidden(match()), inSight: !!match() && inSight(match()) };
      await w.shot("long_far_2_found");
      await w.keys("Escape");
      await w.find(() => !w.$(".search-bar"), "the find bar to close");
      await w.keys("ctrl+Home");
      await settle(500);

      await w.click(w.byText(".outline-item", "The Storm"));
      await settle(1500);
      const heading = blocks().find((el) => /^H[1-6]$/.test(el.tagName) && el.textContent.includes("Storm"));
      w.report.jump = { hidden: hidden(heading), inSight: !!heading && inSight(heading), caretIn: caret() === heading };
      await w.shot("long_far_3_jumped");

      await w.keys("shift+ctrl+End");
      await settle(300);
      await w.type("Gone.");
      await w.find(() => w.saved("Gone."), "the rest of the text replaced");
      w.report.replaced = { lighthouse: w.editorText().includes("lighthouse"), end: w.editorText().includes("The end."),
                            heading: blocks().some((el) => /^H[1-6]$/.test(el.tagName) && el.textContent.startsWith("Gone.")) };
      for (let i = 0; i < 4 && !w.editorText().includes("The end."); i++) {
        await w.keys("ctrl+z");
        await settle(500);
      }
      await w.find(() => w.saved("The end."), "the undo saved");
      w.report.undone = { lighthouse: w.editorText().includes("lighthouse"), gone: w.editorText().includes("Gone."),
                          blocks: blocks().length };
)JS";

} // namespace

TEST(Window, TheCaretFindAndSelectionReachEveryPartOfALongChapter)
{
    require_hands();
    FreshDataFolder data("window_long_far");
    const ChooserHome home("window_long_far");
    const auto rest = long_chapter("Rest", 1000);
    std::ofstream(home.path() / "harbour.md")
        << long_chapter("The Harbour", 19000) << "The lighthouse keeper slept.\n\n" << rest.substr(rest.find("\n\n") + 2)
        << "# The Quay\n\nThe lamp was lit at dusk.\n";
    const auto walk = replaced(after_the_wizard(far_walk), "@FILE@", ChooserHome::typed("harbour.md"));
    const auto run = walk_program(data.path(), walk, "long_far", std::chrono::seconds(280));
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;

    // Most of the chapter is far from the caret and from the view.
    const int blocks = report.value("blocks", 0);
    EXPECT_GT(blocks, 190);
    EXPECT_GT(report.value("hiddenAtStart", 0), blocks / 2);

    // Each PageDown goes on by a page, not to the end, and lands on a block that shows.
    int last = 0;
    for (const auto& step : report.value("pageDown", Json::array())) {
        const int index = step.value("index", -1);
        EXPECT_GT(index, last) << step.dump();
        EXPECT_LT(index, last + 12) << step.dump();
        EXPECT_FALSE(step.value("hidden", true)) << step.dump();
        EXPECT_TRUE(step.value("inSight", false)) << step.dump();
        last = index;
    }
    EXPECT_GT(last, 12);
    const auto down = report.value("down", Json::object());
    EXPECT_GT(down.value("index", -1), down.value("before", 0));
    EXPECT_LT(down.value("index", 999), down.value("before", 0) + 8) << down.dump();
    EXPECT_FALSE(down.value("hidden", true));

    const auto end = report.value("end", Json::object());
    EXPECT_EQ(end.value("index", -1), blocks - 1);
    EXPECT_TRUE(end.value("inSight", false));
    EXPECT_TRUE(report.value("lastBlock", "").ends_with(". The end.")) << report.value("lastBlock", "");
    const auto start = report.value("home", Json::object());
    EXPECT_EQ(start.value("index", -1), 0);
    EXPECT_TRUE(start.value("inSight", false));

    const auto match = report.value("match", Json::object());
    EXPECT_FALSE(match.value("hidden", true));
    EXPECT_TRUE(match.value("inSight", false));
    const auto jump = report.value("jump", Json::object());
    EXPECT_FALSE(jump.value("hidden", true));
    EXPECT_TRUE(jump.value("inSight", false));
    EXPECT_TRUE(jump.value("caretIn", false));

    // Shift+Ctrl+End took everything from the heading to the end, though most of it was
    // far off; undo brought it all back.
    const auto taken = report.value("replaced", Json::object());
    EXPECT_FALSE(taken.value("lighthouse", true));
    EXPECT_FALSE(taken.value("end", true));
    EXPECT_TRUE(taken.value("heading", false));
    const auto undone = report.value("undone", Json::object());
    EXPECT_TRUE(undone.value("lighthouse", false));
    EXPECT_FALSE(undone.value("gone", true));
    EXPECT_EQ(undone.value("blocks", 0), blocks);
}
