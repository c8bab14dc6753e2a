// The real window under a private X server: a page from in-memory assets calls commands
// through window.__FOLVANE__, hears an event, tries what it must not do and reports back.
#include "platform/shell/gtk_shell.hpp"
#include "platform/shell/plugins.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

using namespace platform::shell;
using namespace std::chrono_literals;

// Handed to the spawned tool so that it inherits DISPLAY and reaches the same X server as the
// window.
extern char** environ;

namespace {

class MemoryAssets final : public AssetSource {
public:
    std::optional<Asset> get(std::string_view path) const override
    {
        // Exact lookup: the page's "/editor/7" has no entry here, so getting the start page for it
        // depends on the shell's own fallback.
        auto it = files.find(path);
        if (it == files.end())
            return std::nullopt;
        return it->second;
    }
    std::map<std::string, Asset, std::less<>> files;
};

// The page's script gathers each outcome in r and sends it with the "report" command at the end; a
// step that throws unexpectedly jumps to the last catch, which reports only "error". The "tick"
// listener is added before "hello" is invoked, because the handler emits that event while it
// answers. The 300 ms pause gives the outside navigation and the popup time to take effect, if
// they were let through, before the address is read.
constexpr const char* index_html = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>e2e</title>
<style>body { font: 16px sans-serif; margin: 24px; } iframe { width: 300px; height: 60px; }</style></head>
<body>
<h1>Shell test page</h1>
<p id="status">running</p>
<a id="ext" href="https://example.org/page" target="_blank">an outside link</a>
<script>
(async () => {
  const r = {};
  const bridge = window.__FOLVANE__;
  r.bridge = typeof bridge;
  r.violation = false;
  document.addEventListener("securitypolicyviolation", () => { r.violation = true; });
  const fromFrame = new Promise((res) => window.addEventListener("message", (e) => res(e.data)));
  const frame = document.createElement("iframe");
  frame.src = "frame.html";
  document.body.appendChild(frame);

  try { eval("1"); r.evalRan = true; } catch (e) { r.evalRan = false; }

  const tick = new Promise((res) => { const stop = bridge.listen("tick", (e) => { stop(); res(e); }); });
  r.hello = await bridge.invoke("hello", { name: "page", text: "a\u2028b" });
  r.tick = await tick;
  try { await bridge.invoke("plugin:opener|open_path", { path: "/" }); } catch (e) { r.notAllowed = e; }
  try { await bridge.invoke("missing_command"); } catch (e) { r.missing = e; }
  // Arguments deeper than the bound, with a member after them, are refused as they are
  // read; and a forged text far deeper is read no deeper than the bound before it is
  // refused for its token (built whole, it ran the process out of stack).
  let deep = [];
  for (let i = 0; i < 2000; ++i) deep = [deep];
  try { await bridge.invoke("hello", { deep, name: "deep" }); r.deep = "answered"; } catch (e) { r.deep = String(e); }
  window.webkit.messageHandlers.folvane.postMessage(
    '{"args":{"a":' + "[".repeat(100000) + "]".repeat(100000) + ',"b":1},"id":9,"cmd":"forged","token":"guess"}');
  window.webkit.messageHandlers.folvane.postMessage({ id: 1, cmd: "forged", args: {}, token: "guess" });
  r.frame = await fromFrame;
  document.getElementById("ext").click();
  r.json = await (await fetch("/data.json")).json();
  r.route = (await (await fetch("/editor/7")).text()).includes("Shell test page");
  location.href = "https://example.invalid/";
  window.open("https://example.invalid/popup");
  await new Promise((res) => setTimeout(res, 300));
  r.location = location.href;
  document.getElementById("status").textContent = "reported";
  await bridge.invoke("report", r);
})().catch((e) => window.__FOLVANE__.invoke("report", { error: String(e) }));
</script>
</body></html>
)HTML";

// A frame of the app's own origin: it gets no bridge, and a call it forges is refused.
constexpr const char* frame_html = R"HTML(<!doctype html><html><body>frame<script>
const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.folvane;
if (handler) handler.postMessage({ id: 2, cmd: "forged", args: {}, token: "" });
parent.postMessage({ bridge: typeof window.__FOLVANE__ }, "*");
</script></body></html>
)HTML";

// Captures the whole X screen by running the import tool and waiting for it; true only when the
// tool started and exited with 0.
bool take_screenshot(const std::filesystem::path& file)
{
    std::vector<std::string> argv = {"import", "-window", "root", file.string()};
    std::vector<char*> args;
    // posix_spawnp wants an array of mutable char pointers ended by a null one. The pointers lead
    // into argv's strings, so argv must stay unchanged until the spawn call is done.
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool killed by a signal has no exit status to read, so WIFEXITED is asked first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(GtkShell, PageRoundTripUnderXvfb)
{
    const std::filesystem::path out_dir = FOLVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out_dir);
    const auto shot = out_dir / "gtk_shell_e2e.png";
    // Removes the picture of an earlier run, so the existence check at the end can only be met by
    // this one.
    std::filesystem::remove(shot);
    // The process id keeps runs at the same time out of each other's data.
    auto data_dir = std::filesystem::temp_directory_path() / ("gtk_shell_e2e_" + std::to_string(getpid()));

    auto assets = std::make_shared<MemoryAssets>();
    assets->files["/index.html"] = {"text/html", index_html};
    assets->files["/frame.html"] = {"text/html", frame_html};
    // The type is left empty, unlike for the two pages above; the page reads the body with json(),
    // which does not look at it.
    assets->files["/data.json"] = {"", R"({"served":true})"};

    AppContext ctx;
    ctx.product_name = "Shell Test";
    ctx.identifier = "org.example.shelltest";
    ctx.windows.push_back({.label = "main", .url = "index.html", .title = "Shell Test", .width = 900,
                           .height = 600, .min_width = 400, .min_height = 300});
    // No 'unsafe-eval': eval() in the page proves that the policy header arrived.
    ctx.content_security_policy = "default-src 'self' 'unsafe-inline'";
    // open_url is on the list and open_path is not, so the page's click on the outside link and
    // its open_path call test both outcomes.
    ctx.allowed_plugin_commands = {"plugin:opener|open_url"};
    ctx.plugin_windows = {"main"};
    ctx.assets = assets;

    // Guards launched while the opener's callback appends to it; the checks read it after run has
    // returned.
    std::mutex mutex;
    std::vector<std::vector<std::string>> launched;
    std::vector<std::string> menu_events;
    std::vector<std::string> commands;
    std::vector<RunEventKind> run_events;
    Json report;
    // Both flags start at the value their check rejects, so a "report" branch that never ran
    // cannot pass.
    bool activated = false, disabled_activated = true;

    Builder builder;
    // The callback takes the place of starting a program: it records the command line and resolves
    // at once, so no browser opens during the test.
    builder.plugin(std::make_unique<OpenerPlugin>([&](std::vector<std::string> argv, Responder done) {
        std::lock_guard lock(mutex);
        launched.push_back(std::move(argv));
        done.resolve(nullptr);
    }));
    builder.setup([&](AppHandle& app) -> std::expected<void, std::string> {
        app.on_menu_event([&](const AppHandle&, std::string_view id) { menu_events.emplace_back(id); });
        // One item of each kind the test needs: "view.x" is the check item chosen later, and
        // "file.gone" is created disabled so that choosing it must fail.
        MenuBar bar{{MenuItem::submenu("file", "&File", {MenuItem::item("file.open", "&Open…", "CmdOrCtrl+O"),
                                                          MenuItem::separator(),
                                                          MenuItem::item("file.gone", "Disabled", {}, false)}),
                     MenuItem::submenu("view", "&View", {MenuItem::check("view.x", "&Typewriter", false, "F9")})}};
        // "Nope" names no key, so this menu has to be refused. It is tried before the real one,
        // which is therefore the menu in place when the page runs.
        if (auto bad = app.set_app_menu(MenuBar{{MenuItem::item("x", "X", "Ctrl+Nope")}}); bad)
            return std::unexpected("a bad accelerator was taken");
        if (auto ok = app.set_app_menu(bar); !ok)
            return std::unexpected(ok.error());
        // Watchdog: the test ends even if the page never reports. It holds the shell
        // weakly: a timer still pending at shutdown lives as long as the runtime, which
        // the shell owns.
        app.runtime().run_after(90s, [weak = app.shell().weak_from_this()] {
            if (auto shell = weak.lock())
                AppHandle(shell).end_process(2);
        });
        return {};
    });
    // The handler below captures this by reference while it is still empty; it is assigned after
    // create returns and before run starts. The "report" branch dereferences it, so it must not
    // run earlier.
    std::shared_ptr<GtkShell> shell;
    builder.invoke_handler([&](Invoke& call, const AppHandle& app) {
        // Recorded before any branch is taken, so each call that gets this far is counted, the
        // forged ones included.
        commands.push_back(call.command);
        if (call.command == "hello") {
            // The text holds U+2028, which ends a line in older script grammars; getting it back
            // unchanged shows that it survives the way in and the way out.
            call.responder.resolve(
                {{"greeting", "Hello, " + call.args.value("name", "")}, {"text", call.args.value("text", "")}});
            (void)app.get_window(call.window)->emit("tick", Json{{"n", 1}});
            return true;
        }
        // A forged call that got here would be answered normally, but its entry in commands would
        // fail the count at the end.
        if (call.command == "forged") {
            call.responder.resolve(nullptr);
            return true;
        }
        // False tells the shell that the command is unknown; the page then sees "Command
        // missing_command not found".
        if (call.command != "report")
            return false;
        // Copied out to the test's local, since the call's arguments are not kept after the
        // handler returns.
        report = call.args;
        call.responder.resolve(nullptr);
        // Menus as the user would use them: a check item reports once; setting it from
        // code reports nothing; a disabled item cannot be chosen.
        activated = shell->activate_menu_item("view.x");
        app.set_menu_item_checked("view.x", false);
        disabled_activated = shell->activate_menu_item("file.gone");
        // The wait and the screenshot go to a blocking task, so the handler can return and the
        // window can go on painting. Closing the window comes last, because that is what ends run.
        // shot is held by reference and outlives the task as a local of the test.
        app.runtime().spawn_blocking([app, &shot] {
            std::this_thread::sleep_for(500ms); // let the page paint its last state
            take_screenshot(shot);
            (void)app.get_window("main")->close();
        });
        return true;
    });

    // The builder is moved into the shell, and its callbacks refer to the locals above, which
    // therefore have to be declared before it and live until run is over.
    auto created = GtkShell::create(ctx, std::move(builder), {.data_dir = data_dir});
    ASSERT_TRUE(created) << created.error();
    shell = *created;
    // Blocks until the shell exits and gives the exit code: 0 after the window was closed, 2 when
    // the watchdog fired.
    auto result = shell->run([&](const AppHandle&, RunEvent& e) { run_events.push_back(e.kind()); });
    // Done before the checks, because a failing ASSERT leaves the test at once and would leave the
    // directory behind.
    std::filesystem::remove_all(data_dir);

    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, 0) << "2 means the page never reported";
    ASSERT_FALSE(report.contains("error")) << report.dump();

    // Indexing a non-const Json with a missing key gives null, so a result the page did not set
    // fails its comparison instead of throwing.
    EXPECT_EQ(report["bridge"], "object");
    EXPECT_EQ(report["hello"], Json({{"greeting", "Hello, page"}, {"text", "a\u2028b"}}));
    EXPECT_EQ(report["tick"], Json({{"n", 1}}));
    EXPECT_EQ(report["evalRan"], false) << "the content-security policy did not reach the page";
    EXPECT_EQ(report["violation"], true);
    EXPECT_EQ(report["notAllowed"], "opener.open_path not allowed");
    EXPECT_EQ(report["missing"], "Command missing_command not found");
    EXPECT_EQ(report["deep"], "invalid args for command `hello`: nested more than 512 levels deep");
    EXPECT_EQ(report["frame"], Json({{"bridge", "undefined"}}));
    EXPECT_EQ(report["json"], Json({{"served", true}}));
    EXPECT_EQ(report["route"], true);
    // The page set its location to an outside address before reading it back; still being at the
    // app's address means that the navigation did not happen.
    EXPECT_EQ(report["location"], "folvane://localhost/");
    EXPECT_EQ(std::ranges::count(commands, "forged"), 0) << "a call without the token reached the handler";

    // Exactly one launch: the clicked link. The outside navigation and the popup must not have
    // been handed to the system's opener either.
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/page"}}));
    EXPECT_TRUE(activated);
    EXPECT_FALSE(disabled_activated);
    // A single entry covers three things: the choice was reported once, unchecking from code was
    // silent and the disabled item sent nothing.
    EXPECT_EQ(menu_events, std::vector<std::string>{"view.x"});
    EXPECT_EQ(run_events, (std::vector{RunEventKind::Ready, RunEventKind::ExitRequested, RunEventKind::Exit}));

    ASSERT_TRUE(std::filesystem::exists(shot)) << "no screenshot at " << shot;
    // Existence alone would also accept an empty file left by a failed capture.
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}
