// A protected journal in the real window, from a fresh data folder: made right after
// another book was open, it asks for its password over nothing of that book; a click on
// the page around the question while the password is checked neither leaves the journal
// open behind the writer's back nor lets its next opening in unasked; the right password
// opens it on today's entry.
#include "window_hands.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace folvane::tests;

namespace {

constexpr std::string_view journal_walk = R"JS(
@WIZARD@
      const settle = (ms) => new Promise((done) => setTimeout(done, ms));
      const question = () => location.pathname.startsWith("/editor/") &&
        w.$('[role=dialog] input[placeholder="Enter password"]');
      await w.newBook("Harbour Lights");
      await w.type("The lamp was lit at dusk.");
      await w.find(() => w.saved("dusk."), "the saved text");
      await w.click(w.byText("header button.crumb", "Books"));
      await w.find(() => w.$(".library-page .card"), "the library");

      await w.click(await w.find(() => w.byText(".library-page button", "+ New Book"), "the New Book button"));
      await w.click(await w.find(() => w.byText(".new-book [role=tab]", "Journal"), "the journal tab"));
      await w.click(await w.find(() => w.$("#nj-title"), "the journal's name"));
      await w.type("Night Notes");
      await w.click(w.$(".new-book .switch input"));
      await w.click(await w.find(() => w.$("#nj-pw"), "the password field"));
      await w.type("lantern");
      await w.click(w.$("#nj-confirm"));
      await w.type("lantern");
      await w.click(w.byText(".new-book button.primary", "Create Journal"));

      // The question, over a page that shows nothing of the book open before.
      let field = await w.find(question, "the password question", 30000);
      await settle(1000);
      w.report.behind = {
        rows: w.$$(".tree-list .row").map((r) => r.title),
        editor: !!w.$(".ProseMirror"),
        emptyState: w.$(".empty-state")?.textContent.trim() ?? ""
      };
      await w.shot("journal_1_question");

      // The password, then at once a click on the page beside the question: a click while
      // the password is checked leaves nothing half done.
      await w.click(field);
      await w.type("lantern");
      await w.keys("Return");
      await w.probe("click", { x: 20, y: Math.round(innerHeight / 2), page: innerHeight, button: 1 });
      await w.find(() => !w.$(".dialog button.primary[disabled]"), "the check to end");
      await settle(1500);
      w.report.afterCheck = location.pathname.startsWith("/editor/") ? "editor" : "library";
      if (w.report.afterCheck === "library") {
        // Left without the journal: then it is still locked, and its next opening asks.
        const card = w.$$(".library-page .card").find((c) => c.textContent.includes("Night Notes"));
        await w.click([...card.querySelectorAll("button")].find((b) => b.textContent.includes("Open")));
        await w.find(() => w.$('[role=dialog] input[placeholder="Enter password"]'), "the question again", 30000);
        w.report.askedAgain = true;
        field = w.$('[role=dialog] input[placeholder="Enter password"]');
        await w.click(field);
        await w.type("lantern");
        await w.keys("Return");
      }
      await w.find(() => location.pathname.startsWith("/editor/") && !question() && w.$$(".tree-list .row").length > 0,
                   "the journal open");
      await settle(1000);
      w.report.opened = w.$$(".tree-list .row").map((r) => r.title);
      await w.shot("journal_2_open");
)JS";

} // namespace

TEST(Window, AProtectedJournalAsksForItsPasswordOverNothingOfAnotherBook)
{
    require_hands();
    FreshDataFolder data("window_journal");
    const auto run = walk_program(data.path(), after_the_wizard(journal_walk), "journal");
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;

    const auto behind = report.value("behind", Json::object());
    EXPECT_EQ(behind.value("rows", Json::array({"?"})), Json::array());
    EXPECT_FALSE(behind.value("editor", true));
    EXPECT_EQ(behind.value("emptyState", "?"), "");
    // Whichever came first, the click or the check: in the journal, or back in the
    // library with the journal still asking for its password.
    const auto after = report.value("afterCheck", "");
    EXPECT_TRUE(after == "editor" || (after == "library" && report.value("askedAgain", false))) << report.dump();
    const auto opened = report.value("opened", Json::array());
    ASSERT_FALSE(opened.empty()) << report.dump();
}
