// A restart in the real window: a writer sets a password, leaves the caret inside a
// sentence and quits; on the next start the book opens behind the lock screen, and once
// the password is typed the keys go straight to the editor at that caret, with no click.
#include "window_hands.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace folvane::tests;

namespace {

constexpr std::string_view restart_walk = R"JS(
      if (w.phase === "write") {
@WIZARD@
        await w.newBook("Night Train");
        await w.type("Alpha beta gamma.");
        await w.find(() => w.saved("gamma."), "the saved text");
        // The caret goes back to just after "Alpha ".
        await w.keys("Home Right Right Right Right Right Right");
        w.report.section = w.$(".tree-list .node-outer[data-node-type=section]").dataset.nodeId;

        // A password, set in Settings > Security.
        await w.click(w.byText("button.crumb", "Books"));
        await w.click(await w.find(() => w.$('.library-page button[aria-label="Settings"]'), "the library"));
        await w.click(await w.find(() => w.$('button.tab[data-tab="security"]'), "the settings"));
        await w.click(await w.find(() => w.$("#new-password"), "the Security tab"));
        await w.type("harbour");
        await w.click(w.$("#confirm-password"));
        await w.type("harbour");
        await w.click(w.$(".save-password"));
        await w.find(() => w.$('.status[data-has-password="true"]'), "the lock to be on");
      } else {
        // The lock screen covers the resumed book; its field has the keys.
        await w.find(() => document.activeElement?.id === "app-lock-password", "the lock screen's field");
        await w.shot("restart_1_locked");
        // A click in the field first: a field the page focused before the window had the
        // keyboard (there is no window manager here to give it at once) takes no typed text.
        await w.click(w.$("#app-lock-password"));
        await w.type("harbour");
        await w.keys("Return");
        await w.find(() => !w.$(".lock-screen") && document.activeElement?.closest('.ProseMirror[contenteditable="true"]') &&
                             w.editorText().includes("gamma"),
                     "the book behind the lock, with the focus");
        // No click: the next keys are the writer's words at the caret.
        await w.type("big ");
        await w.find(() => w.saved("big "), "the typed words saved");
        w.report.text = w.editorText();
        await w.shot("restart_2_typed");
      }
)JS";

} // namespace

TEST(Window, AfterARestartAndAnUnlockTypingLandsAtTheCaret)
{
    require_hands();
    FreshDataFolder data("window_restart");
    const std::string walk = after_the_wizard(restart_walk);

    const auto wrote = walk_program(data.path(), walk, "write");
    ASSERT_EQ(wrote.error, "");
    // The caret the first run ended on is the one the next start reopens.
    const auto last = cli(data.path(), "get_last_opened_book");
    ASSERT_TRUE(last.is_object()) << last.dump();
    EXPECT_EQ(last.value("node_id", ""), wrote.report.value("section", "?"));
    EXPECT_EQ(last.value("cursor_offset", 0), 6);

    const auto restarted = walk_program(data.path(), walk, "restart");
    EXPECT_EQ(restarted.error, "");
    EXPECT_EQ(restarted.report.value("text", ""), "Alpha big beta gamma.");
    const auto content = cli(data.path(), "get_content", {{"nodeId", wrote.report.value("section", "")}});
    ASSERT_TRUE(content.is_string()) << content.dump();
    EXPECT_NE(content.get<std::string>().find("Alpha big beta gamma."), std::string::npos) << content;
}
