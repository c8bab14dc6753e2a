// A writing day in the real window, from a fresh data folder: a new book with a goal, a
// section written with the keyboard, the outline's own menu on a right click (and no menu
// of the web view's anywhere), find and replace with Tab from the find field to the
// replace field and a question before "All" deletes every match, then a backup made with
// "Backup now", more text, and the backup restored from the footer: the backed-up text
// comes back. What the book holds is read back with folvane-cli once the program has ended.
#include "window_hands.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace folvane::tests;

namespace {

constexpr std::string_view day_walk = R"JS(
@WIZARD@
      // A new book with a word goal, typed as a writer types it.
      await w.newBook("Harbour Lights", { goal: "50000", picture: "day_1_new_book" });
      await w.type("The lamp was lit at dusk. A second lamp glowed on the quay.");
      await w.find(() => w.saved("quay."), "the saved text");
      w.report.footer = (await w.find(() => w.byText("footer .words", "13"), "the footer's count")).textContent;
      // The book's bar, once it counts the saved words; its figures without the separators
      // of the screen's locale.
      const figures = () => (w.$(".progress-footer [data-bar=book] .numbers")?.textContent ?? "").replace(/[^\d/ ]/g, "");
      await w.find(() => figures().startsWith("13 "), "the book's goal bar with the saved words");
      w.report.goal = figures();

      // A right click where the page has no menu shows none; one on the section's row shows
      // the outline's own menu, and no window of the web view's.
      const windows = await w.windows();
      await w.click(w.$("footer .words"), 3);
      const row = w.$(".tree-list .node-outer[data-node-type=section] .row");
      w.report.section = row.closest(".node-outer").dataset.nodeId;
      await w.click(row, 3);
      const menu = await w.find(() => w.$(".context-menu.tree-menu"), "the outline's menu");
      w.report.newWindows = (await w.windows()) - windows;
      w.report.menu = [...menu.querySelectorAll("[role=menuitem]")].map((item) => item.textContent.trim());
      await w.shot("day_2_outline_menu");
      await w.keys("Escape");
      await w.find(() => !w.$(".context-menu.tree-menu"), "the menu to close");

      // Find and replace: Tab goes from the find field to the replace field.
      await w.click(w.$(".ProseMirror"));
      await w.keys("ctrl+h");
      await w.find(() => document.activeElement?.classList.contains("find-field"), "the find field");
      await w.type("lamp");
      await w.find(() => w.$(".search-bar [data-count]")?.textContent === "1 / 2", "the two matches");
      await w.keys("Tab");
      await w.find(() => document.activeElement?.classList.contains("replace-field"), "the replace field");
      w.report.afterTab = document.activeElement?.className ?? "";
      await w.type("lantern");
      await w.keys("Return");
      await w.find(() => w.editorText().includes("The lantern was lit"), "the first match replaced");
      // "All" with an empty replacement asks first, and Cancel keeps the match.
      await w.keys("ctrl+a BackSpace");
      await w.click(w.byText(".search-bar button", "All"));
      const question = await w.find(() => w.$(".search-bar .confirm"), "the question before deleting");
      w.report.question = question.querySelector("span").textContent;
      await w.shot("day_3_find_replace");
      await w.click(w.byText(".search-bar .confirm button", "Cancel"));
      await w.find(() => !w.$(".search-bar .confirm"), "the question to go");
      w.report.afterCancel = w.editorText();
      await w.keys("Escape");
      await w.find(() => !w.$(".search-bar") && w.saved("lantern"), "the find bar to close and the text to be saved");

      // "Backup now", then more text, then that backup restored from the footer.
      await w.click(w.$(".backup-btn"));
      await w.click(await w.find(() => w.byText(".backup-menu button", "Backup now"), "the backup menu"));
      await w.find(() => w.$(".backup-btn")?.textContent.includes("just now"), "the backup");
      const backedUp = w.editorText();
      await w.click(w.$(".ProseMirror"));
      await w.keys("ctrl+End");
      await w.type(" Then the storm came.");
      await w.find(() => w.saved("storm came."), "the new text saved");
      await w.click(w.$(".backup-btn"));
      await w.click(await w.find(() => w.byText(".backup-menu button", "Restore"), "the restore item"));
      const manual = await w.find(() => w.byText(".backup-restore .entry", "manual"), "the backup list");
      await w.click(manual);
      await w.shot("day_4_restore");
      await w.click(w.byText(".backup-restore button.primary", "Restore"));
      await w.find(() => !w.$(".backup-restore") && !w.editorText().includes("storm"), "the restored text");
      w.report.backedUp = backedUp;
      w.report.restored = w.editorText();
      await w.shot("day_5_restored");
)JS";

} // namespace

TEST(Window, AWritingDayKeepsItsTextThroughMenusSearchesAndABackup)
{
    require_hands();
    FreshDataFolder data("window_day");
    const auto run = walk_program(data.path(), after_the_wizard(day_walk), "day");
    EXPECT_EQ(run.error, "");
    const auto& report = run.report;

    // The goal typed in New Book is the book's; the footer counts the open section.
    EXPECT_EQ(report.value("goal", ""), "13 / 50000");
    EXPECT_EQ(report.value("footer", ""), "📝 13 words");
    EXPECT_EQ(report.value("newWindows", -1), 0);
    EXPECT_EQ(report.value("menu", Json::array()), Json::parse(R"(["Rename","Duplicate","Delete"])"));
    EXPECT_NE(report.value("afterTab", "").find("replace-field"), std::string::npos) << report.value("afterTab", "");
    EXPECT_EQ(report.value("question", ""), "The replacement is empty: delete all 1 matches?");
    EXPECT_EQ(report.value("afterCancel", ""), "The lantern was lit at dusk. A second lamp glowed on the quay.");
    EXPECT_EQ(report.value("backedUp", ""), "The lantern was lit at dusk. A second lamp glowed on the quay.");
    EXPECT_EQ(report.value("restored", ""), report.value("backedUp", "?"));

    // What the book holds: the restored text, and a backup of the text it replaced.
    const auto section = report.value("section", "");
    ASSERT_FALSE(section.empty());
    const auto content = cli(data.path(), "get_content", {{"nodeId", section}});
    ASSERT_TRUE(content.is_string()) << content.dump();
    EXPECT_NE(content.get<std::string>().find("lantern was lit"), std::string::npos) << content;
    EXPECT_EQ(content.get<std::string>().find("storm"), std::string::npos) << content;
    const auto books = cli(data.path(), "get_books");
    ASSERT_EQ(books.size(), 1u) << books.dump();
    EXPECT_EQ(books[0].value("word_goal", 0), 50000);
    const auto backups = cli(data.path(), "get_backup_list", {{"bookId", books[0].value("id", "")}});
    bool kept_before_restore = false;
    for (const auto& entry : backups)
        kept_before_restore = kept_before_restore || entry.value("trigger", "") == "before-restore";
    EXPECT_TRUE(kept_before_restore) << backups.dump();
}
