// The real program's first start in a real window: a fresh data folder shows the setup
// wizard, a writer goes through it with the keyboard (xdotool), the library follows, and
// the next start of the program opens on the library. Pictures of every screen are kept
// in the test output.
#include "window_run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace platform::shell;
using namespace std::chrono_literals;

namespace {

// Reports what the page shows whenever it changes: a wizard screen, the library (once its
// list or empty state is drawn), or another place; with the size of the page's viewport.
constexpr const char* watch_script = R"JS(
(() => {
  let last = "";
  const state = () => {
    const screen = document.querySelector("[data-screen]");
    if (screen) return "wizard-" + screen.dataset.screen;
    if (document.querySelector(".library-page .card, .library-page .empty")) return "library";
    return "";
  };
  setInterval(() => {
    const now = state();
    if (!now || now === last) return;
    last = now;
    window.__FOLVANE__.invoke("plugin:probe|state", {
      state: now, path: location.pathname, width: innerWidth, height: innerHeight,
      text: document.body.innerText.slice(0, 400) });
  }, 100);
})();
)JS";

struct Seen {
    std::string state, path, text;
    int width = 0, height = 0;
};

class WatchPlugin final : public Plugin {
public:
    std::string_view name() const override { return "probe"; }
    std::string page_script() const override { return watch_script; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override
    {
        if (command != "state")
            return false;
        Seen seen{call.args.value("state", ""), call.args.value("path", ""), call.args.value("text", ""),
                  call.args.value("width", 0), call.args.value("height", 0)};
        {
            std::lock_guard lock(mutex);
            states.push_back(seen);
        }
        on_state(app, seen);
        call.responder.resolve(nullptr);
        return true;
    }

    std::function<void(const AppHandle&, const Seen&)> on_state;
    std::mutex mutex;
    std::vector<Seen> states;
};

int run(const std::string& command)
{
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    return status;
}

// Input as the writer gives it: X key events into the focused window.
void keys(const std::string& xdotool_args) { run("xdotool " + xdotool_args); }

void screenshot(const std::filesystem::path& file)
{
    std::this_thread::sleep_for(800ms); // the screen's fade-in is over
    folvane::tests::screenshot(file);
}

std::string sqlite(const std::filesystem::path& db, const std::string& sql)
{
    std::string command = "sqlite3 '" + db.string() + "' \"" + sql + "\"";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// One run of the program on `data_dir`; `act` answers each new state on a worker thread
// and returns true once the run may end (the program is then quit through its menu).
std::vector<Seen> run_program(const std::filesystem::path& data_dir,
                              std::function<bool(const Seen&)> act)
{
    auto watch = std::make_unique<WatchPlugin>();
    WatchPlugin& w = *watch;
    std::shared_ptr<GtkShell> shell;
    std::atomic<bool> done = false;
    w.on_state = [&](const AppHandle& handle, const Seen& seen) {
        handle.runtime().spawn_blocking([&, handle, seen] {
            if (done || !act(seen))
                return;
            done = true;
            handle.run_on_main([&] { EXPECT_TRUE(shell->activate_menu_item("quit")); });
        });
    };
    const int code = folvane::tests::run_window(
        {.data_dir = data_dir, .plugin = std::move(watch), .plugin_commands = {"plugin:probe|state"}}, shell);
    EXPECT_EQ(code, 0) << "2 means the run never reached its end";
    std::lock_guard lock(w.mutex);
    return w.states;
}

std::vector<std::string> names(const std::vector<Seen>& states)
{
    std::vector<std::string> out;
    for (const auto& s : states)
        out.push_back(s.state);
    return out;
}

} // namespace

TEST(Window, AFreshDataFolderShowsTheWizardThenTheLibrary)
{
    for (const auto& [tool, package] : {std::pair{"xdotool", "xdotool"}, {"sqlite3", "sqlite3"}, {"import", "imagemagick"}})
        ASSERT_EQ(std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()), 0)
            << "this test needs " << tool << ": install the Debian package " << package;
    const std::filesystem::path out_dir = FOLVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out_dir);
    auto data_dir = std::filesystem::temp_directory_path() / ("folvane_window_first_" + std::to_string(getpid()));
    std::filesystem::remove_all(data_dir);

    // The window takes the keyboard once, as a click into it would give it.
    std::atomic<bool> focused = false;
    auto focus = [&] {
        if (!focused.exchange(true))
            keys("search --sync --onlyvisible --name '^Folvane$' windowfocus --sync");
    };

    // First start: the three wizard screens, answered with keys, then the library.
    const auto first = run_program(data_dir, [&](const Seen& seen) {
        if (seen.state == "wizard-1") {
            screenshot(out_dir / "first_start_1_welcome.png");
            focus();
            keys("key Return"); // "Get Started" has the focus
        } else if (seen.state == "wizard-2") {
            screenshot(out_dir / "first_start_2_privacy.png");
            keys("key Return"); // "I understand"
        } else if (seen.state == "wizard-3") {
            keys("type --delay 40 'Ada Byron'");
            // Tab to the sample-book box, tick it, and on to "Start Writing".
            keys("key --delay 80 Tab Tab Tab Tab Tab Tab space");
            screenshot(out_dir / "first_start_3_quick_setup.png");
            keys("key --delay 80 Tab Return");
        } else if (seen.state == "library") {
            screenshot(out_dir / "first_start_4_library.png");
            return true;
        }
        return false;
    });
    EXPECT_EQ(names(first), (std::vector<std::string>{"wizard-1", "wizard-2", "wizard-3", "library"}));
    if (!first.empty()) {
        const auto& library = first.back();
        EXPECT_EQ(library.path, "/");
        EXPECT_NE(library.text.find("Getting Started with Folvane"), std::string::npos) << library.text;
        EXPECT_EQ(library.text.find("Quick Setup"), std::string::npos) << library.text;
        // The window's first size fits the 1280 x 800 screen.
        EXPECT_LE(library.width, 1280);
        EXPECT_LT(library.height, 800);
        EXPECT_GT(library.width, 1000);
    }
    const auto db = data_dir / "folvane.db";
    EXPECT_EQ(sqlite(db, "SELECT value FROM settings WHERE key = 'setup_complete'"), "true");
    EXPECT_EQ(sqlite(db, "SELECT value FROM settings WHERE key = 'default_author'"), "Ada Byron");
    // The ticked sample book: the guide, and no second book of the same name.
    EXPECT_EQ(sqlite(db, "SELECT COUNT(*) FROM books"), "1");

    // The next start opens on the library; the wizard is never shown again.
    const auto next = run_program(data_dir, [&](const Seen& seen) {
        if (seen.state != "library")
            return false;
        screenshot(out_dir / "next_start_library.png");
        return true;
    });
    EXPECT_EQ(names(next), std::vector<std::string>{"library"});
    std::filesystem::remove_all(data_dir);
}
