// The editor page in the real window: from a fresh data folder through the setup wizard
// and the AI settings (a stand-in local model), a new book, the three writing modes,
// menu choices that format and undo, the keys that open find and replace and enter
// focus mode, each kept as a picture in the test output.
//
// The page walks itself with a script; whatever a writer does with the keyboard or the
// menu bar (typing, Ctrl+H, Ctrl+Shift+F, Format > Bold, Edit > Undo) it asks this test
// to do for real, with xdotool or the window's menu, and waits for the answer.
#include "test_server.hpp"
#include "window_run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace platform::shell;
using namespace std::chrono_literals;
using platform::http::testing::SeenRequest;
using platform::http::testing::TestServer;

namespace {

// Steps the walk cannot go on without throw when their 90 seconds are over and end it through the
// outer catch. Those that fill the report mostly catch their own timeout and note false or an
// empty text, so one failed check does not hide the later ones. Both ways end in "done", which
// closes the window. The typed text matters: characters 4 to 8 of "The lamp was lit" are "lamp",
// the word made bold, and "lamp" occurs twice in all, hence the count "1 / 2".
constexpr const char* walk_script = R"JS(
window.addEventListener("load", async () => {
  const probe = (cmd, args = {}) => window.__FOLVANE__.invoke("plugin:probe|" + cmd, args);
  // A loaded machine can take long over a step: the walk waits for what the page shows.
  const find = async (test, what) => {
    const end = Date.now() + 90000;
    for (;;) {
      const value = test();
      if (value) return value;
      if (Date.now() > end) throw new Error("timed out waiting for " + what);
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  const $ = (selector) => document.querySelector(selector);
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim().includes(text));
  const fill = (field, value) => {
    field.value = value;
    field.dispatchEvent(new Event("input", { bubbles: true }));
    field.dispatchEvent(new Event("change", { bubbles: true }));
  };
  const report = {};
  try {
    // The setup wizard's three screens.
    for (const screen of ["1", "2", "3"]) {
      const next = await find(() => $(`[data-screen="${screen}"] button.primary`), "wizard screen " + screen);
      if (screen === "3") fill($("#author"), "Ada Byron");
      next.click();
    }
    await find(() => $(".library-page"), "the library");

    // AI on, with the stand-in as the local model server, in the AI settings.
    (await find(() => $('.library-page button[title="Settings"]'), "the settings button")).click();
    (await find(() => location.pathname.startsWith("/settings") && button("AI Settings"), "the AI settings tab")).click();
    const aiSwitch = await find(() => $(".toggle-row input[type=checkbox]"), "the AI switch");
    if (!aiSwitch.checked) aiSwitch.click();
    fill(await find(() => $('.key-row[data-provider=ollama] .ollama-url'), "the Ollama address"), "OLLAMA_URL");
    $('.key-row[data-provider=ollama] .test-btn').click();
    await find(() => $('.key-row[data-provider=ollama] .test-btn')?.textContent.includes("✓"), "the model list");

    // A new book with a first section, written into with the keyboard.
    await probe("menu", { id: "file.close" });
    await find(() => $(".library-page"), "the library again");
    (await find(() => button("+ New Book"), "the New Book button")).click();
    fill(await find(() => $("#nb-title"), "the title field"), "Harbour Lights");
    button("Create").click();
    // The empty book offers its first section once its outline is read.
    (await find(() => { const b = location.pathname.startsWith("/editor/") && button("Add Section"); return b && !b.disabled && b; },
                "the empty book")).click();
    // The editor takes keys once the new section's text is in, as its caret shows.
    const editor = await find(() => $('.ProseMirror[contenteditable="true"]'), "the editor");
    editor.focus();
    await probe("focus", {});
    await probe("type", { text: "The lamp was lit at dusk. A second lamp glowed on the quay." });
    await find(() => $('[data-save-status="saved"]') && editor.textContent.includes("quay."), "the saved text");

    // The three writing modes.
    button("Writing").click();
    await probe("shot", { name: "editor_1_writing" });
    button("Assist").click();
    (await find(() => { const b = $(".ai-tab"); return b && !b.disabled && b; }, "the AI tab")).click();
    await find(() => $(".chat-input"), "the chat panel");
    await probe("shot", { name: "editor_2_assist" });
    button("Challenge").click();
    (await find(() => $(".ai-tab"), "the challenge tab")).click();
    await probe("shot", { name: "editor_3_challenge" });
    button("Writing").click();

    // Format > Bold on a selected word, then Edit > Undo.
    editor.focus();
    const text = [...editor.querySelectorAll("p")][0].firstChild;
    const range = document.createRange();
    range.setStart(text, 4);
    range.setEnd(text, 8);
    // The editor takes the selection when the page says it changed: its listener is older.
    const selected = new Promise((r) => document.addEventListener("selectionchange", r, { once: true }));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    await selected;
    await probe("menu", { id: "format.bold" });
    report.bold = await find(() => editor.querySelector("strong")?.textContent, "the bold word").catch(() => "");
    await probe("menu", { id: "edit.undo" });
    report.undone = await find(() => !editor.querySelector("strong") && editor.textContent.includes("The lamp was lit"), "the undo")
      .then(() => true, () => false);

    // Ctrl+H: the native menu's Find and Replace opens the replace row.
    editor.focus();
    await probe("keys", { keys: "ctrl+h" });
    report.replace = await find(() => $(".search-bar .replace-field"), "the replace row").then(() => true, () => false);
    fill($(".search-bar .find-field"), "lamp");
    await find(() => $(".search-bar [data-count]")?.textContent === "1 / 2", "the matches");
    await probe("shot", { name: "editor_4_find_replace" });
    await probe("keys", { keys: "Escape" });
    await find(() => !$(".search-bar"), "the find bar to close");

    // Ctrl+Shift+F reaches the page: focus mode, in full screen.
    report.windowWidth = innerWidth;
    editor.focus();
    await probe("keys", { keys: "ctrl+shift+f" });
    report.focus = await find(() => $(".editor-page.focus-mode"), "focus mode").then(() => true, () => false);
    // Full screen has come when the page is as wide as the screen, and the outline has gone
    // when it has no width left; the report holds what was seen by then.
    const outline = () => Math.round($("aside.left").getBoundingClientRect().width);
    await find(() => innerWidth === screen.width && outline() === 0, "full screen without the outline").catch(() => {});
    report.focusWidth = innerWidth;
    report.leftWidth = outline();
    await probe("shot", { name: "editor_5_focus" });
    await probe("menu", { id: "view.focus_mode" });
    report.left = await find(() => !$(".editor-page.focus-mode"), "focus mode to end").then(() => true, () => false);
    await find(() => innerWidth === report.windowWidth, "the window's own size").catch(() => {});
    report.afterWidth = innerWidth;
    await probe("done", { report });
  } catch (error) {
    await probe("done", { report, error: String(error) });
  }
});
)JS";

// Works on its own copy and returns it, so the constant script stays untouched. With "OLLAMA_URL"
// as the searched text, the quoted placeholder in the script becomes the quoted server address.
// The searched text must not be empty, or the loop would find it forever.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    // Continues after the inserted text: replacing "a" by "aa" in "a" gives "aa" and stops,
    // because the next search starts at position 2.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Blocks until the shell command has ended. A status other than 0 is recorded as a test failure
// but does not stop the caller, so the page still gets its answer and the walk can go on to its
// end.
int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    return status;
}

// Plays the writer's hands for the page: each step is done, then answered.
class WalkPlugin final : public Plugin {
public:
    // Takes the finished script, with the server address already put in, and the folder that
    // receives the pictures.
    WalkPlugin(std::string script, std::filesystem::path out_dir)
        : m_script(std::move(script))
        , m_out_dir(std::move(out_dir))
    {
    }
    std::string_view name() const override { return "probe"; }
    std::string page_script() const override { return m_script; }
    // The page awaits each call, so the moment of the answer sets the pace of the walk: it is
    // given only after the menu choice, key press or picture is done. Work that runs later takes
    // the responder along and this method returns true at once. False means that the command is
    // not one of this plugin's.
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override
    {
        // The view's text belongs to the caller, and the task further down may still need the
        // command after this method has returned, so it gets a string of its own.
        const std::string cmd(command);
        if (cmd == "menu") {
            // Menu items are activated on the main thread. The id is copied and the responder
            // moved into the lambda, because both are used after this method may have ended;
            // mutable allows the moved responder to be used there.
            app.run_on_main([this, id = call.args.value("id", ""), responder = std::move(call.responder)]() mutable {
                EXPECT_TRUE(shell->activate_menu_item(id)) << id;
                responder.resolve(nullptr);
            });
            return true;
        }
        // Sent at the end of the walk whether it succeeded or failed. After a failure the report
        // holds what was gathered up to that step, next to the error.
        if (cmd == "done") {
            {
                // The inner block releases the mutex before the answer and the quit. Both values
                // are stored by then, so the test finds them once the window has closed.
                std::lock_guard lock(mutex);
                report = call.args.value("report", Json::object());
                error = call.args.value("error", "");
            }
            call.responder.resolve(nullptr);
            // Queued for the main thread like the other menu choices, and only after the results
            // are stored, because this ends the program.
            app.run_on_main([this] { EXPECT_TRUE(shell->activate_menu_item("quit")); });
            return true;
        }
        // Unknown commands are turned away here, before the responder is moved out of the call;
        // after the move this method could no longer leave the call to others.
        if (cmd != "focus" && cmd != "type" && cmd != "keys" && cmd != "shot")
            return false;
        // These steps sleep or wait for an outside program, so they run as a blocking task instead
        // of holding up the thread that delivered the call. The arguments are copied for it.
        app.runtime().spawn_blocking([this, cmd, args = call.args, responder = std::move(call.responder)]() mutable {
            if (cmd == "focus") {
                // xdotool sends keys to the window with the focus, so the page asks for this
                // before it has anything typed. The name is a pattern, anchored to match the whole
                // title, and both --sync options wait: one for the window to appear, the other for
                // the focus to arrive.
                run("xdotool search --sync --onlyvisible --name '^Folvane$' windowfocus --sync");
            } else if (cmd == "type") {
                // The text stands between single quotes for the shell, so a walk must not send one
                // that contains a single quote. The delay leaves 30 milliseconds between
                // keystrokes.
                run("xdotool type --delay 30 '" + args.value("text", "") + "'");
            } else if (cmd == "keys") {
                // The keys are named as xdotool knows them, for example ctrl+h or Escape.
                run("xdotool key --delay 80 " + args.value("keys", ""));
                // Gives the program a moment to act on the key before the page goes on. The walk
                // still waits for the visible effect itself.
                std::this_thread::sleep_for(300ms);
            } else {
                std::this_thread::sleep_for(800ms); // transitions are over
                // The name "editor_5_focus" becomes editor_5_focus.png in the output folder; the
                // test looks for the same names at its end.
                folvane::tests::screenshot(m_out_dir / (args.value("name", "shot") + ".png"));
            }
            // Reached after a failed command too, since run only records the failure. Without an
            // answer the page would wait here until the time limit.
            responder.resolve(nullptr);
        });
        return true;
    }

    // Empty until run_window fills it; the menu and done steps use it, and they can only be asked
    // for by a page that is already running.
    std::shared_ptr<GtkShell> shell;
    // Guards report and error, which are written while handling "done" and read by the test.
    std::mutex mutex;
    Json report;
    std::string error;

private:
    std::string m_script;
    std::filesystem::path m_out_dir;
};

} // namespace

TEST(Window, TheEditorsWritingModesAndFocusMode)
{
    // Checked before anything starts, so that a missing tool fails at once with the package to
    // install and not as a timeout deep in the walk. The shell's command -v gives status 0 only
    // for a command it can find.
    for (const auto& [tool, package] : {std::pair{"xdotool", "xdotool"}, {"import", "imagemagick"}})
        ASSERT_EQ(std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()), 0)
            << "this test needs " << tool << ": install the Debian package " << package;
    const std::filesystem::path out_dir = FOLVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out_dir);
    auto data_dir = std::filesystem::temp_directory_path() / ("folvane_window_editor_" + std::to_string(getpid()));
    // The walk begins by waiting for the setup wizard, so nothing may be left from an earlier run
    // that had the same process id.
    std::filesystem::remove_all(data_dir);

    // Only the model list is needed here, for the test button in the AI settings. The walk opens
    // the chat panel but sends no question, so other requests get 404.
    TestServer ollama([](const SeenRequest& request) -> std::optional<std::string> {
        if (request.head.starts_with("GET /api/tags"))
            return TestServer::respond(200, "OK", R"({"models":[{"name":"tiny-local:1b","size":1342177280}]})",
                                       "Content-Type: application/json\r\n");
        return TestServer::respond(404, "Not Found", "{}");
    });
    std::string base = ollama.url("/");
    // Removes the slash asked for in the line before, leaving the bare address that is typed into
    // the settings field.
    base.pop_back();

    auto walk = std::make_unique<WalkPlugin>(replaced(walk_script, "OLLAMA_URL", base), out_dir);
    // The plugin is handed over to run_window next; this reference still names the same object
    // afterwards.
    WalkPlugin& w = *walk;
    // The plugin's own shell member is passed in, so its menu steps reach the window that this
    // call opens. The limit covers the whole walk: with 90 seconds for one wait, two waits may run
    // out within the 240 seconds, but not three.
    const int code = folvane::tests::run_window(
        {.data_dir = data_dir,
         .plugin = std::move(walk),
         .plugin_commands = {"plugin:probe|menu", "plugin:probe|focus", "plugin:probe|type", "plugin:probe|keys",
                             "plugin:probe|shot", "plugin:probe|done"},
         // The whole window on the test's screen, so the pictures show all of it.
         // Smaller than the screen, so full screen shows.
         .window = [](WindowConfig& window) { window.width = 1100, window.height = 700; },
         .limit = 240s},
        w.shell);
    EXPECT_EQ(code, 0) << "2 means the walk never finished";
    // Held to the end of the test, as the checks below read both the error and the report.
    std::lock_guard lock(w.mutex);
    EXPECT_EQ(w.error, "");
    // A field the walk never reached falls back to a default that fails its check, here the empty
    // text.
    EXPECT_EQ(w.report.value("bold", ""), "lamp") << "Format > Bold made the selected word bold";
    EXPECT_TRUE(w.report.value("undone", false)) << "Edit > Undo took it back";
    EXPECT_TRUE(w.report.value("replace", false)) << "Ctrl+H opened the replace row";
    EXPECT_TRUE(w.report.value("focus", false)) << "Ctrl+Shift+F entered focus mode";
    // The default is -1 because 0 is the expected width: a missing measurement must not pass as a
    // hidden outline.
    EXPECT_EQ(w.report.value("leftWidth", -1), 0) << "focus mode hides the outline";
    EXPECT_EQ(w.report.value("windowWidth", 0), 1100);
    // This needs a test screen 1280 pixels wide. The window starts at 1100, so full screen shows
    // as a change from 1100 to 1280 and back.
    EXPECT_EQ(w.report.value("focusWidth", 0), 1280) << "full screen takes the whole screen";
    EXPECT_EQ(w.report.value("afterWidth", 0), 1100) << "the window has its size back";
    EXPECT_TRUE(w.report.value("left", false)) << "View > Focus Mode left it";
    for (const char* shot : {"editor_1_writing", "editor_2_assist", "editor_3_challenge", "editor_4_find_replace",
                             "editor_5_focus"})
        EXPECT_TRUE(std::filesystem::exists(out_dir / (std::string(shot) + ".png"))) << shot;
    // Only the data folder goes; the pictures are in the output folder and stay for people to look
    // at.
    std::filesystem::remove_all(data_dir);
}
