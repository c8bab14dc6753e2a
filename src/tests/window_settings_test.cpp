// The real program in a real window: the settings page's theme and interface scale take
// effect at once and again after a restart, and the update banner installs a verified
// update from an HTTPS stand-in (after refusing one with a bad signature) and restarts
// into the installed file. Pictures of the window are kept for people to look at.
#include "application.hpp"
#include "folvane/assets/embedded_assets.hpp"
#include "platform/shell/gtk_shell.hpp"
#include "platform/shell/launch.hpp"
#include "test_server.hpp"
#include "update_signing.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using namespace platform::shell;
using namespace std::chrono_literals;
using platform::http::testing::SeenRequest;
using platform::http::testing::TestServer;
using platform::http::testing::TlsIdentity;
namespace fs = std::filesystem;

namespace {

// Walks the page as the writer does; what to do next is asked of the test at each load.
constexpr const char* walk_script = R"JS(
window.addEventListener("load", async () => {
  const probe = (cmd, args) => window.__FOLVANE__.invoke("plugin:probe|" + cmd, args ?? {});
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const find = async (test, what) => {
    const end = Date.now() + 40000;
    for (;;) {
      const value = test();
      if (value) return value;
      if (Date.now() > end) throw new Error("timed out waiting for " + what);
      await sleep(100);
    }
  };
  const button = (selector, text) => find(() => [...document.querySelectorAll(selector)]
    .find((b) => b.textContent.trim() === text && !b.disabled), text);
  const bannerState = () => document.querySelector(".update-banner")?.dataset.state;
  // Two frames and a moment: what changed has been laid out and painted.
  const painted = async () => {
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    await sleep(300);
  };
  // Every state the banner shows from now on, however briefly.
  const watchBanner = () => {
    const seen = [];
    new MutationObserver(() => {
      const state = bannerState();
      if (state && seen[seen.length - 1] !== state) seen.push(state);
    }).observe(document.body, { subtree: true, childList: true, attributes: true });
    return seen;
  };
  const appearance = async () => {
    // A fresh program's library sends the writer to the setup page first.
    if (location.pathname === "/") await find(() => location.pathname === "/setup", "the setup page");
    await probe("menu", { id: "about" });
    await find(() => location.pathname === "/settings", "the settings page");
    (await button("nav .tab", "Appearance")).click();
    return find(() => document.querySelector('[data-theme-id="dark"]'), "the themes");
  };
  try {
    const phase = await probe("phase");
    if (phase === "settings") {
      const dark = await appearance();
      const before = window.innerWidth;
      dark.click();
      (await find(() => document.querySelector('[data-preset="large"]'), "the presets")).click();
      await find(() => Math.abs(window.innerWidth * 1.25 - before) <= 2, "the zoom");
      await painted();
      await probe("seen", { step: "dark-large", theme: document.documentElement.dataset.theme, before, after: window.innerWidth });
      await find(() => bannerState() === "available", "the update banner");
      await painted();
      await probe("seen", { step: "banner" });
      const states = watchBanner();
      (await button(".update-banner button", "Update Now")).click();
      await find(() => states.join() === "downloading,refused", "the refusal");
      const said = document.querySelector(".update-banner .refusal")?.textContent ?? "";
      if (!said.includes("signature does not match the package")) throw new Error("the banner says: " + said);
      if (document.querySelector(".update-banner .update-now")) throw new Error("a refused update is offered again");
      await painted();
      await probe("seen", { step: "refused" });
      location.reload();
    } else if (phase === "install") {
      await find(() => bannerState() === "available", "the update banner again");
      (await button(".update-banner button", "Update Now")).click();
      await button(".update-banner button", "Install & Restart");
      await painted();
      await probe("seen", { step: "ready" });
      (await button(".update-banner button", "Install & Restart")).click();
      await find(() => document.querySelector(".update-splash"), "the update splash");
      await probe("seen", { step: "installing" });
    } else if (phase === "restarted") {
      await find(() => document.documentElement.dataset.theme === "dark", "the dark theme");
      await appearance();
      await find(() => document.querySelector('[data-preset="large"].active'), "the Large preset");
      await painted();
      await probe("seen", { step: "restarted", theme: document.documentElement.dataset.theme, width: window.innerWidth });
    }
  } catch (error) {
    await probe("seen", { step: "error", error: String(error) });
  }
});
)JS";

// The test's end of the walk: the page asks it for its phase, has it pick menu items, and reports
// the steps it has reached. Once the program runs, `phase` and `steps` are shared between the
// page's calls and the worker that runs `on_step`, so both are used under `mutex`.
class Probe final : public Plugin {
public:
    std::string_view name() const override { return "probe"; }
    std::string page_script() const override { return walk_script; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override
    {
        // Asked again at each page load, so a reload moves the walk on when the test has changed
        // `phase` in between.
        if (command == "phase") {
            std::lock_guard lock(mutex);
            call.responder.resolve(phase);
        } else if (command == "menu") {
            auto id = call.args.value("id", "");
            // The menu is worked on the main thread and the answer does not wait for it; the page
            // therefore waits for the result itself, such as the change to /settings.
            app.run_on_main([this, id] { EXPECT_TRUE(shell->activate_menu_item(id)) << id; });
            call.responder.resolve(nullptr);
        } else if (command == "seen") {
            // Answered once the test has looked, so the page waits for the picture.
            app.runtime().spawn_blocking([this, app, args = call.args, r = std::move(call.responder)]() mutable {
                {
                    // Held for the append alone. `on_step` may take the same mutex to set the next
                    // phase, and std::mutex is not recursive, so calling it inside this block
                    // would deadlock.
                    std::lock_guard lock(mutex);
                    steps.push_back(args);
                }
                // Whatever `on_step` changes is in place before the page goes on: at "refused" the
                // new phase is set before the page reloads and asks for it.
                on_step(app, args);
                r.resolve(nullptr);
            });
        } else {
            return false;
        }
        return true;
    }

    // Not owned. `run_window` sets it after the shell is made and before the loop starts; "menu"
    // uses it without a check.
    GtkShell* shell = nullptr;
    // Must be set before the first "seen" arrives, since calling an empty std::function throws.
    std::function<void(const AppHandle&, const Json&)> on_step;
    std::mutex mutex;
    // "settings", "install" or "restarted". For another value the script does nothing, and the run
    // lasts until its time limit.
    std::string phase;
    // The page's reports in the order they came in; a failed walk adds one whose step is "error",
    // with the message under "error".
    std::vector<Json> steps;
};

// Takes the whole screen with ImageMagick's `import`. It is called from `on_step` on a blocking
// worker, so the sleep does not hold up the window's loop. A failed picture fails the test but
// lets the walk go on.
void screenshot(const fs::path& file)
{
    std::this_thread::sleep_for(1s); // the window shows the last paint
    const std::string cmd = "import -window root '" + file.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Gives the exact bytes. A file that cannot be opened reads as an empty string, so a comparison
// with the expected text fails instead of throwing.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The defaults are what a caller gets when the window could not be made: exit code -1, no restart
// and no steps.
struct Run {
    int exit_code = -1;
    bool restart = false;
    fs::path program;
    std::vector<Json> steps;
};

// One start of the program in its window, until it quits or restarts.
Run run_window(const fs::path& data_dir, const fs::path& program, UpdaterSettings updater, std::string phase,
               std::function<void(const AppHandle&, const Json&, Probe&)> on_step)
{
    auto context = folvane::lib::build_context_on_thread(folvane::assets::embedded_assets());
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void;
    // hence the separate return below. The message is evaluated only on failure, so `error()` is
    // not read from a good result.
    EXPECT_TRUE(context) << context.error();
    if (!context)
        return {};
    // The script's three calls by their full names. A new command needs an entry here as well as a
    // branch in `Probe::handle`.
    context->allowed_plugin_commands.insert(context->allowed_plugin_commands.end(),
                                            {"plugin:probe|phase", "plugin:probe|menu", "plugin:probe|seen"});
    context->windows.front().width = 1280;
    context->windows.front().height = 800;
    // Replaces the settings the context was built with; the second run passes an empty record, so
    // it names no endpoints.
    context->updater = std::move(updater);
    auto app = folvane::app::make_application();
    auto builder = folvane::lib::make_builder(app);
    auto owned = std::make_unique<Probe>();
    // Taken before the pointer is moved into the builder. Moving a unique_ptr leaves the object
    // where it is, so the reference stays good.
    Probe& probe = *owned;
    probe.phase = std::move(phase);
    // Holds `on_step` and `probe` by reference, which works because this function does not return
    // until the loop has ended and the runtime is shut down.
    probe.on_step = [&](const AppHandle& handle, const Json& step) { on_step(handle, step, probe); };
    builder.plugin(std::move(owned));

    // `program` names the small script in the test's own folder, so the update replaces that file
    // and not the test binary.
    auto created = GtkShell::create(std::move(*context), std::move(builder), {.data_dir = data_dir, .program = program});
    EXPECT_TRUE(created) << created.error();
    if (!created)
        return {};
    auto shell = *created;
    probe.shell = shell.get();
    // The weak pointer keeps the timer from holding the shell alive. In the first run nothing
    // quits the program after an "error" step, so such a run ends here with exit code 2.
    shell->runtime().run_after(150s, [weak = std::weak_ptr<Shell>(shell)] {
        if (auto s = weak.lock())
            AppHandle(s).end_process(2);
    });
    auto result = shell->run(folvane::lib::make_run_event_handler(app));
    EXPECT_TRUE(result) << result.error();
    shell->runtime().shutdown();
    // Read while `shell` is still held: whether a restart was asked for, and the path it would
    // start.
    Run run{.exit_code = result.value_or(-1), .restart = shell->restart_requested(), .program = shell->paths().program};
    std::lock_guard lock(probe.mutex);
    run.steps = probe.steps;
    return run;
}

} // namespace

TEST(WindowSettings, TheSettingsPageTakesEffectAndAVerifiedUpdateInstalls)
{
    const fs::path out_dir = FOLVANE_TEST_OUTPUT_DIR;
    fs::create_directories(out_dir);
    // The process id keeps test processes running side by side apart; a folder left under the same
    // id is cleared first.
    const auto root = fs::temp_directory_path() / fmt::format("folvane_window_settings_{}", ::getpid());
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    const auto data_dir = root / "data";
    const auto program = root / "bin" / "folvane";
    const auto marker = root / "restarted-into";
    // Both programs are shell scripts that write one word to the file named by their first
    // argument, so running the installed file shows which of the two it is.
    const std::string old_program = "#!/bin/sh\necho old > \"$1\"\n";
    const std::string new_program = "#!/bin/sh\n# Folvane 0.3.0\necho new > \"$1\"\n";
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the mode is set.
    std::ofstream(program, std::ios::binary) << old_program;
    fs::permissions(program, static_cast<fs::perms>(0755));

    const platform::shell::testing::TestUpdateKey key;
    // Atomic because the server's handler reads it while the worker running `on_step` sets it.
    std::atomic<bool> good_signature = false;
    const auto tls = TlsIdentity::make(root);
    // Captured by reference and filled in once the server exists and can tell its address; no
    // request comes before the first run starts.
    std::string package_url;
    TestServer service(
        [&](const SeenRequest& request) -> std::optional<std::string> {
            if (request.head.starts_with("GET /app/latest.json")) {
                // Built anew for each request, so the manifest fetched after `good_signature` is
                // set carries the matching signature. The package bytes are the same both times.
                const Json manifest{{"version", "0.3.0"},
                                    {"notes", "A test release."},
                                    {"platforms",
                                     {{"linux-x86_64",
                                       {{"url", package_url},
                                        // A signature of other bytes: offered, then refused once downloaded.
                                        {"signature", good_signature ? key.sign(new_program) : key.sign(old_program)}}}}}};
                return TestServer::respond(200, "OK", manifest.dump(), "Content-Type: application/json\r\n");
            }
            if (request.head.starts_with("GET /pkg"))
                return TestServer::respond(200, "OK", new_program);
            return TestServer::respond(404, "Not Found", "");
        },
        &tls);
    package_url = service.url("/pkg");
    const UpdaterSettings updater{.endpoints = {service.url("/app/latest.json")},
                                  .pubkey = key.setting(),
                                  .ca_file = tls.ca_file.string()};

    auto first = run_window(data_dir, program, updater, "settings", [&](const AppHandle&, const Json& step, Probe& probe) {
        const auto name = step.value("step", "");
        if (name == "dark-large") {
            screenshot(out_dir / "folvane_settings_dark_large.png");
        } else if (name == "banner") {
            screenshot(out_dir / "folvane_update_banner.png");
        } else if (name == "refused") {
            screenshot(out_dir / "folvane_update_refused.png");
            EXPECT_EQ(read_file(program), old_program) << "a bad signature must leave the program as it was";
            // The program must be the only entry in bin: a refused update leaves no file beside
            // it.
            EXPECT_EQ(std::distance(fs::directory_iterator(root / "bin"), fs::directory_iterator()), 1);
            good_signature = true;
            std::lock_guard lock(probe.mutex);
            probe.phase = "install";
        } else if (name == "ready") {
            screenshot(out_dir / "folvane_update_ready.png");
        }
    });
    EXPECT_EQ(first.exit_code, 0) << "2 means the walk never finished";
    // Printed before the ASSERT below, which would end the test without showing what the page
    // reported.
    for (const auto& step : first.steps)
        std::fprintf(stderr, "first run: %s\n", step.dump().c_str());
    ASSERT_TRUE(first.restart) << "Install & Restart restarts the program";
    std::vector<std::string> names;
    for (const auto& step : first.steps) {
        names.push_back(step.value("step", ""));
        EXPECT_EQ(step.value("error", ""), "");
        if (names.back() == "dark-large") {
            EXPECT_EQ(step.value("theme", ""), "dark");
            // For example, 1280 before and 1024 after give 1.25. Missing values give 0 / 1, which
            // fails without dividing by zero.
            EXPECT_NEAR(step.value("before", 0.0) / step.value("after", 1.0), 1.25, 0.01) << step;
        }
    }
    // The exact list also shows that no step came twice or out of order, across the reload between
    // "refused" and "ready".
    EXPECT_EQ(names, (std::vector<std::string>{"dark-large", "banner", "refused", "ready", "installing"}));
    EXPECT_EQ(read_file(program), new_program);
    EXPECT_EQ(static_cast<unsigned>(fs::status(program).permissions()) & 0777u, 0755u);

    // The restart runs the installed path: the new program.
    std::string arg0 = "folvane", arg1 = marker.string();
    // A null-terminated list as exec needs it. The kernel hands the script's path and then
    // `marker` to /bin/sh, so the script sees `marker` as $1.
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t child = ::fork();
    // A successful restart replaces the whole process, so it is done in a child. The exit line is
    // reached only if the restart returns, and `_exit` keeps the child from running the test
    // program's exit handlers.
    if (child == 0) {
        (void)restart_program(first.program, argv);
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The installed script writes "new" and echo adds the newline; the old one would have left
    // "old", and a failed start no file, which reads as empty.
    EXPECT_EQ(read_file(marker), "new\n");

    // The program starts again on the same data: the dark theme and the larger scale hold.
    auto second = run_window(data_dir, program, {}, "restarted", [&](const AppHandle& handle, const Json& step, Probe& probe) {
        if (step.value("step", "") == "restarted")
            screenshot(out_dir / "folvane_settings_after_restart.png");
        // Quits after whichever step arrives, "error" included, so a failed second walk need not
        // wait for the time limit.
        handle.run_on_main([&probe] { probe.shell->activate_menu_item("quit"); });
    });
    EXPECT_EQ(second.exit_code, 0);
    // ASSERT, since the lines below index the first step.
    ASSERT_EQ(second.steps.size(), 1u);
    EXPECT_EQ(second.steps[0].value("step", ""), "restarted") << second.steps[0];
    EXPECT_EQ(second.steps[0].value("theme", ""), "dark");
    double zoomed_width = 0;
    for (const auto& step : first.steps)
        if (step.value("step", "") == "dark-large")
            zoomed_width = step.value("after", 0.0);
    // The width measured in the first run is the yardstick: if that was 1024, then 1022 to 1026
    // pass.
    EXPECT_NEAR(second.steps[0].value("width", 0.0), zoomed_width, 2) << "the larger scale is applied at start";
    // Reached only when no ASSERT has ended the test, so a failure there leaves the folder to look
    // at; the pictures are in `out_dir` and stay either way.
    fs::remove_all(root);
}
