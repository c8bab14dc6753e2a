// A restart in the real window: a writer sets a password, leaves the caret inside a
// sentence and quits; on the next start the lock screen shows with nothing of the book
// behind it, File > Export is disabled and writes nothing, and once the password is
// typed the book opens and the keys go straight to the editor at that caret, with no
// click.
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
        // The lock screen's field has the keys; no page is behind it.
        await w.find(() => document.activeElement?.id === "app-lock-password", "the lock screen's field");
        await w.shot("restart_1_locked");
        w.report.behind = document.body.textContent.includes("gamma") || !!w.$(".ProseMirror, .library-page");
        // The File menu, opened with a click on the bar above the page: its book entries are
        // greyed, and choosing Export as PDF does nothing.
        const windows = await w.windows();
        await w.click({ scrollIntoView() {}, getBoundingClientRect: () => ({ left: 0, top: -24, width: 40, height: 20 }) });
        for (let i = 0; i < 300 && (await w.windows()) <= windows; ++i) await new Promise((done) => setTimeout(done, 100));
        await w.shot("restart_2_file_menu");
        await w.keys("Escape");
        w.report.exported = await w.menu("file.export.pdf");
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
        await w.shot("restart_3_typed");
      }
)JS";

// A command run headless in a run given the password first; its answer.
Json cli_unlocked(const std::filesystem::path& data_dir, const std::string& command, const Json& args = Json::object())
{
    const auto ran = run_program({FOLVANE_CLI, "--data-dir", data_dir.string(), "verify_app_password",
                                  Json{{"password", "harbour"}}.dump(), command, args.dump()});
    EXPECT_EQ(ran.status, 0) << command << " " << args.dump();
    const auto last = ran.out.rfind('\n', ran.out.size() - 2);
    auto answer = Json::parse(last == std::string::npos ? ran.out : ran.out.substr(last + 1), nullptr, false);
    return answer.is_discarded() ? Json() : answer;
}

} // namespace

TEST(Window, AfterARestartAndAnUnlockTypingLandsAtTheCaret)
{
    require_hands();
    FreshDataFolder data("window_restart");
    const std::string walk = after_the_wizard(restart_walk);

    const auto wrote = walk_program(data.path(), walk, "write");
    ASSERT_EQ(wrote.error, "");
    // The caret the first run ended on is the one the next start reopens.
    const auto last = cli_unlocked(data.path(), "get_last_opened_book");
    ASSERT_TRUE(last.is_object()) << last.dump();
    EXPECT_EQ(last.value("node_id", ""), wrote.report.value("section", "?"));
    EXPECT_EQ(last.value("cursor_offset", 0), 6);

    const auto restarted = walk_program(data.path(), walk, "restart");
    EXPECT_EQ(restarted.error, "");
    EXPECT_EQ(restarted.report.value("behind", true), false);
    EXPECT_EQ(restarted.report.value("exported", true), false);
    EXPECT_EQ(restarted.report.value("text", ""), "Alpha big beta gamma.");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "exports"));
    // The program is locked for the next run too: the text is read in a run given the password.
    const Json get = {{"nodeId", wrote.report.value("section", "")}};
    const auto locked = run_program({FOLVANE_CLI, "--data-dir", data.path().string(), "get_content", get.dump()});
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.out, "");
    const auto content = cli_unlocked(data.path(), "get_content", get);
    ASSERT_TRUE(content.is_string()) << content.dump();
    EXPECT_NE(content.get<std::string>().find("Alpha big beta gamma."), std::string::npos) << content;
}
