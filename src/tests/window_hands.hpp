// window_hands.hpp - a writer's hands for the window tests.
//
// The page script looks for what a writer would look for and says where it is on the
// page; every click and every key is an X event made with xdotool, as a writer's hand
// would make it, never a call into the page. A run of the program plays one walk: an
// async script body that gets `w` (the helpers below) and fills `w.report`, which the
// test reads once the program has ended. The walk ends the program with Ctrl+Q.
//
// Design notes:
//   - Without a window manager nothing gives a window the keyboard: each run gives it to
//     the main window as soon as it shows, as a manager would, and a file chooser gets
//     it while it is open. (A field the page focuses before its window has the keyboard
//     takes no typed text until a click: the web view's input method is not switched on.)
//   - Page coordinates become window coordinates below the menu bar: the web view fills
//     the window's width and its lower part, so the bar's height is the window's height
//     less the page's.
//   - Nothing waits a fixed time for the program: the walk waits for what the page shows
//     (with a long limit), and each X event is made with --sync where xdotool has it.
#pragma once

#include "window_run.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace folvane::tests {

using Json = nlohmann::ordered_json;

// The page's half: helpers, then the walk in place of @WALK@.
inline constexpr std::string_view hands_page_script = R"JS(
window.addEventListener("load", async () => {
  const probe = (cmd, args = {}) => window.__FOLVANE__.invoke("plugin:hands|" + cmd, args);
  const $ = (selector) => document.querySelector(selector);
  const $$ = (selector) => [...document.querySelectorAll(selector)];
  const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
  const find = async (test, what, limit = 90000) => {
    const end = Date.now() + limit;
    for (;;) {
      const value = test();
      if (value) return value;
      if (Date.now() > end) {
        // Where the keys were going, for a walk that timed out after typing.
        const at = document.activeElement;
        const focus = at ? at.tagName.toLowerCase() + (at.className ? "." + String(at.className).split(" ")[0] : "") +
          ("value" in at ? " holding " + JSON.stringify(at.value) : "") : "nothing";
        throw new Error("timed out waiting for " + what + " (the focus: " + focus + ")");
      }
      await new Promise((done) => setTimeout(done, 100));
    }
  };
  const shown = (el) => !!el && el.getBoundingClientRect().width > 0;
  const byText = (selector, text) => $$(selector).find((el) => shown(el) && el.textContent.trim().includes(text));
  const where = async (el) => {
    el.scrollIntoView({ block: "nearest", inline: "nearest" });
    await frame();
    const box = el.getBoundingClientRect();
    return { x: Math.round(box.left + Math.min(box.width / 2, 40)), y: Math.round(box.top + box.height / 2), page: innerHeight };
  };
  const click = async (el, button = 1) => probe("click", { ...(await where(el)), button });
  // The pointer brought over `el`, or off the window to the screen's far corner, clicking nothing.
  const hover = async (el) => probe("move", await where(el));
  const away = () => probe("move", { away: true });
  // The wheel turned over `el` by `clicks` notches, down (or up, for fewer than none), one
  // every 20 ms or every `delay` ms (a wheel spun fast).
  const wheel = async (el, clicks, delay = 20) => probe("wheel", { ...(await where(el)), clicks, delay });
  const keys = (keys) => probe("keys", { keys });
  // At 40 ms a key, or at `delay` ms.
  const type = (text, delay = 40) => probe("type", { text, delay });
  // Each character of `text` typed on its own, one every `interval` ms; the answer is when
  // each went, on the clock of `clock`.
  const pace = (text, interval) => probe("pace", { text, interval });
  // When the call reached the program, in ms with their fraction on its monotonic clock.
  const clock = () => probe("clock");
  // The processor time the program has used so far, in ms: its own process, the web view's
  // processes, and the page's own thread.
  const cpu = () => probe("cpu");
  const shot = async (name) => {
    await frame();
    return probe("shot", { name });
  };
  // The path typed into the file chooser titled `title` (the save dialog's is "Save File").
  const chooseFile = (path, title = "Open File") => probe("file", { path, title });
  const windows = () => probe("windows");
  // Chooses the menu entry `id` as a click on it would: false when it is disabled.
  const menu = (id) => probe("menu", { id });
  const editorText = () => $(".ProseMirror")?.textContent ?? "";
  // Saved, and the editor shows `text`.
  const saved = (text) => !!$('[data-save-status="saved"]') && editorText().includes(text);
  // A book made from the library's New Book with the keyboard, its first section added
  // and the editor given the keys; `goal` is typed into the word goal, `picture` taken
  // before Create.
  const newBook = async (title, { goal = "", picture = "" } = {}) => {
    await click(await find(() => byText(".library-page button", "+ New Book"), "the New Book button"));
    await click(await find(() => $("#nb-title"), "the title field"));
    await type(title);
    if (goal) {
      await click($("#nb-goal"));
      await type(goal);
    }
    if (picture) await shot(picture);
    await click(byText(".new-book button.primary", "Create"));
    const add = await find(() => {
      const button = location.pathname.startsWith("/editor/") && byText("button", "Add Section");
      return button && !button.disabled && button;
    }, "the empty book");
    await click(add);
    await click(await find(() => $('.ProseMirror[contenteditable="true"]'), "the editor"));
  };
  // A book made from the library's New Book > Import File with the file at `path`, as its
  // preview proposes it.
  const importBook = async (path) => {
    await click(await find(() => byText(".library-page button", "+ New Book"), "the New Book button"));
    await click(await find(() => byText(".new-book [role=tab]", "Import File"), "the Import File tab"));
    await click(await find(() => shown($(".new-book .dropzone")) && $(".new-book .dropzone"), "the drop zone"));
    await chooseFile(path);
    await click(await find(() => {
      const button = byText(".new-book button.primary", "Create Book");
      return button && !button.disabled && button;
    }, "the preview of the file"));
  };
  const phase = await probe("phase");
  const w = { probe, $, $$, frame, find, shown, byText, click, hover, away, wheel, keys, type, pace, clock, cpu, shot,
              chooseFile, windows, menu, editorText, saved, newBook, importBook, phase, report: {} };
  try {
    await (async (w) => {
@WALK@
    })(w);
    await probe("done", { report: w.report });
  } catch (error) {
    await probe("shot", { name: "failed_" + phase }).catch(() => {});
    await probe("done", { report: w.report, error: String(error) + "\n" + String(error && error.stack) });
  }
});
)JS";

struct Ran {
    int status = -1;
    std::string out;
};

// Runs a program with an argument vector (no shell) and keeps what it printed.
inline Ran run_program(const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    Ran ran;
    if (rc != 0) {
        close(fds[0]);
        return ran;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        ran.out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// An X event or look-up; one that waits (--sync) gives up after a minute, so a window that
// never shows fails the test instead of holding it.
inline std::string xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), {"timeout", "60", "xdotool"});
    auto ran = run_program(args);
    EXPECT_EQ(ran.status, 0) << args[3];
    while (!ran.out.empty() && ran.out.back() == '\n')
        ran.out.pop_back();
    return ran.out;
}

// The first visible window whose whole title is `title`, once there is one. The search
// ignores case, and the toolkit's hidden leader window is named like the program in small
// letters: only the exact title counts. A window found can be gone when its name is read
// (the toolkit makes and drops windows of its own while the program starts): it is skipped.
inline std::string window_named(const std::string& title)
{
    const auto end_by = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end_by) {
        const auto ids = run_program({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).out;
        for (std::size_t at = 0, end; (end = ids.find('\n', at)) != std::string::npos; at = end + 1) {
            const auto id = ids.substr(at, end - at);
            if (id.empty())
                continue;
            const auto name = run_program({"xdotool", "getwindowname", id});
            if (name.status == 0 && name.out == title + "\n")
                return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "no window is named " << title;
    return {};
}

// The window named `title`, given the keyboard. A window found while the toolkit still
// makes its windows can be gone by the time it is focused (the server says BadWindow):
// it is looked up again.
inline std::string focus_window_named(const std::string& title)
{
    for (int attempt = 1; attempt <= 20; ++attempt) {
        const auto id = window_named(title);
        if (id.empty())
            return id;
        if (run_program({"timeout", "60", "xdotool", "windowfocus", "--sync", id}).status == 0)
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ADD_FAILURE() << "the window named " << title << " could not be given the keyboard";
    return {};
}

inline void require_tools(std::initializer_list<std::pair<const char*, const char*>> tools)
{
    for (const auto& [tool, package] : tools)
        ASSERT_EQ(run_program({"sh", "-c", std::string("command -v ") + tool + " >/dev/null"}).status, 0)
            << "this test needs " << tool << ": install the Debian package " << package;
}

// What the hands and the pictures need on the machine.
inline void require_hands()
{
    require_tools({{"xdotool", "xdotool"}, {"import", "imagemagick"}});
}

class Hands final : public platform::shell::Plugin {
public:
    Hands(std::string walk, std::string phase, std::filesystem::path out_dir)
        : m_walk(std::move(walk))
        , m_phase(std::move(phase))
        , m_out_dir(std::move(out_dir))
    {
    }

    std::string_view name() const override { return "hands"; }

    std::string page_script() const override
    {
        std::string script(hands_page_script);
        script.replace(script.find("@WALK@"), 6, m_walk);
        return script;
    }

    static std::vector<std::string> commands()
    {
        std::vector<std::string> out;
        for (const char* c :
             {"phase", "click", "move", "wheel", "keys", "type", "pace", "clock", "cpu", "shot", "file", "windows", "menu",
              "done"})
            out.push_back(std::string("plugin:hands|") + c);
        return out;
    }

    bool handle(std::string_view command, platform::shell::Invoke& call, const platform::shell::AppHandle& app) override
    {
        const std::string cmd(command);
        if (cmd == "phase") {
            call.responder.resolve(m_phase);
            return true;
        }
        if (cmd == "menu") {
            app.run_on_main([this, id = call.args.value("id", ""), responder = std::move(call.responder)]() mutable {
                responder.resolve(shell && *shell && (*shell)->activate_menu_item(id));
            });
            return true;
        }
        if (cmd == "clock") {
            call.responder.resolve(monotonic_ms());
            return true;
        }
        if (cmd == "cpu") {
            call.responder.resolve(processor_time());
            return true;
        }
        if (cmd != "click" && cmd != "move" && cmd != "wheel" && cmd != "keys" && cmd != "type" && cmd != "pace" &&
            cmd != "shot" && cmd != "file" && cmd != "windows" && cmd != "done")
            return false;
        // X events wait for the X server; the page's thread must not.
        app.runtime().spawn_blocking([this, cmd, args = call.args, responder = std::move(call.responder)]() mutable {
            if (cmd == "pace") {
                responder.resolve(pace(args.value("text", ""), args.value("interval", 20)));
                return;
            }
            if (cmd == "windows") {
                // Every window on the screen, menus of the toolkit included.
                const auto list = xdotool_quiet({"search", "--onlyvisible", "--name", ""});
                responder.resolve(static_cast<int>(std::count(list.begin(), list.end(), '\n')));
                return;
            }
            act(cmd, args);
            responder.resolve(nullptr);
        });
        return true;
    }

    Json report() const
    {
        std::lock_guard lock(m_mutex);
        return m_report;
    }
    std::string error() const
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }
    // What a window manager does when the window appears: it gets the keyboard.
    void give_keyboard() { main_window(); }

    // The running program, for the menu's entries; set once it is made.
    std::shared_ptr<platform::shell::GtkShell>* shell = nullptr;

    bool finished() const
    {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }

private:
    std::string main_window()
    {
        std::lock_guard lock(m_window_mutex);
        if (m_window.empty())
            m_window = focus_window_named("Folvane");
        return m_window;
    }

    void act(const std::string& cmd, const Json& args)
    {
        if (cmd == "done") {
            {
                std::lock_guard lock(m_mutex);
                m_report = args.value("report", Json::object());
                m_error = args.value("error", "");
                m_finished = true;
            }
            // A chooser left open by a walk that failed holds the window: it is closed first,
            // so that the program ends and the failure is reported.
            for (const char* title : {"Open File", "Save File"})
                if (const auto chooser = open_chooser(title); !chooser.empty()) {
                    focus_quietly(chooser);
                    xdotool_quiet({"key", "Escape"});
                    for (int i = 0; i < 50 && !open_chooser(title).empty(); ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    focus_quietly(main_window());
                }
            xdotool({"key", "--window", main_window(), "ctrl+q"});
            return;
        }
        const auto window = main_window();
        if (cmd == "move" && args.value("away", false)) {
            // The screen's far corner, outside the window (1200 x 760 on a larger screen).
            const auto screen = xdotool({"getdisplaygeometry"});
            const auto space = screen.find(' ');
            xdotool({"mousemove", "--sync", std::to_string(std::atoi(screen.c_str()) - 1),
                     std::to_string(std::atoi(screen.c_str() + space + 1) - 1)});
        } else if (cmd == "click" || cmd == "move" || cmd == "wheel") {
            // The menu bar's height: the window's less the page's.
            const auto geometry = xdotool({"getwindowgeometry", "--shell", window});
            const int height = shell_value(geometry, "HEIGHT");
            const int top = height - args.value("page", height);
            const int x = args.value("x", 0);
            const int y = args.value("y", 0) + top;
            // A move with --sync waits for the pointer to leave where it is, some 15 s, when
            // it is already there: a second click on the same spot is made where it stands.
            const auto pointer = xdotool({"getmouselocation", "--shell"});
            const bool there = shell_value(pointer, "X") == shell_value(geometry, "X") + x &&
                               shell_value(pointer, "Y") == shell_value(geometry, "Y") + y;
            if (cmd != "click" && !there)
                xdotool({"mousemove", "--window", window, "--sync", std::to_string(x), std::to_string(y)});
            if (cmd == "wheel") {
                const int clicks = args.value("clicks", 1);
                xdotool({"click", "--repeat", std::to_string(std::abs(clicks)), "--delay",
                         std::to_string(args.value("delay", 20)), clicks < 0 ? "4" : "5"});
            }
            if (cmd != "click")
                return;
            const auto button = std::to_string(args.value("button", 1));
            if (there)
                xdotool({"click", button});
            else
                xdotool({"mousemove", "--window", window, "--sync", std::to_string(x), std::to_string(y), "click", button});
        } else if (cmd == "keys") {
            std::vector<std::string> argv = {"key", "--delay", "60"};
            for (std::string rest = args.value("keys", ""); !rest.empty();) {
                const auto space = rest.find(' ');
                argv.push_back(rest.substr(0, space));
                rest = space == std::string::npos ? "" : rest.substr(space + 1);
            }
            xdotool(argv);
        } else if (cmd == "type") {
            xdotool({"type", "--delay", std::to_string(args.value("delay", 40)), args.value("text", "")});
        } else if (cmd == "shot") {
            screenshot(m_out_dir / (args.value("name", "shot") + ".png"));
        } else if (cmd == "file") {
            // The file chooser has the keyboard while it is open. Ctrl+L opens its location
            // field first: a path typed without it opens the field on its first key, and the
            // key after that can be lost while the field appears.
            const std::string title = args.value("title", "Open File");
            const auto chooser = focus_window_named(title);
            // Keys typed while the field appears can still be lost (a leading "/" was, once, and
            // under a loaded machine a whole path): while the chooser stays, the path is typed
            // again over the whole field, which is there by now.
            for (int round = 1; round <= 4 && !open_chooser(title).empty(); ++round) {
                if (round > 1)
                    focus_quietly(chooser);
                xdotool({"key", "ctrl+l"});
                xdotool({"type", "--delay", "30", args.value("path", "")});
                xdotool({"key", "ctrl+a"});
                xdotool({"type", "--delay", "30", args.value("path", "")});
                // The field's completion list, when it shows, takes the first Return: Return
                // again until the chooser has gone, sent to the chooser alone.
                xdotool({"key", "Return"});
                for (int i = 1; i <= 100 && !open_chooser(title).empty(); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    if (i % 30 == 0)
                        xdotool_quiet({"key", "--window", chooser, "Return"});
                }
            }
            xdotool({"windowfocus", "--sync", window});
        }
    }

    // Types each character at its time, t0 + i * interval, and says when each was sent.
    Json pace(const std::string& text, int interval_ms)
    {
        main_window();
        Json sent = Json::array();
        const auto start = std::chrono::steady_clock::now();
        std::size_t i = 0;
        for (std::size_t at = 0; at < text.size(); ++i) {
            // One character of UTF-8 at a time.
            std::size_t length = 1;
            while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
                ++length;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(interval_ms) * i);
            xdotool({"type", "--delay", "0", text.substr(at, length)});
            sent.push_back(monotonic_ms());
            at += length;
        }
        return sent;
    }

    // The monotonic clock (CLOCK_MONOTONIC, as the toolkit's own), in ms with their fraction.
    static double monotonic_ms()
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Processor time so far, in ms, from the scheduler's nanosecond counts: of this process,
    // of its children (the web view's processes) and of the page's own thread, the main
    // thread of the web process, where scripts, style and layout run.
    static Json processor_time()
    {
        const auto run_ms = [](const std::filesystem::path& task) {
            std::ifstream in(task / "schedstat");
            double ns = 0;
            return in >> ns ? ns / 1e6 : 0.0;
        };
        const auto threads_of = [&](const std::string& pid) {
            double ms = 0;
            std::error_code error;
            for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", error))
                ms += run_ms(task.path());
            return ms;
        };
        const auto self = std::to_string(getpid());
        double children = 0;
        double page_thread = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            std::ifstream in(entry.path() / "stat");
            std::string pid, name, state, parent;
            if (!(in >> pid >> name >> state >> parent) || parent != self)
                continue;
            children += threads_of(pid);
            if (name.starts_with("(WebKitWebProc"))
                page_thread += run_ms(entry.path() / "task" / pid);
        }
        return Json{{"program", threads_of(self)}, {"page", children}, {"pageThread", page_thread}};
    }

    // The number after `name=` on its own line of xdotool's --shell output, or 0.
    static int shell_value(const std::string& shell, const std::string& name)
    {
        const auto line = "\n" + shell;
        const auto at = line.find("\n" + name + "=");
        return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + name.size() + 2);
    }

    // A search that finds nothing is no failure here.
    static std::string xdotool_quiet(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        return run_program(args).out;
    }

    // The file chooser's window while one is open, else "".
    static std::string open_chooser(const std::string& title)
    {
        const auto ids = xdotool_quiet({"search", "--onlyvisible", "--name", "^" + title + "$"});
        return ids.substr(0, ids.find('\n'));
    }

    // Gives `window` the keyboard; a window gone by then is no failure here.
    static void focus_quietly(const std::string& window)
    {
        run_program({"timeout", "10", "xdotool", "windowfocus", "--sync", window});
    }

    std::string m_walk;
    std::string m_phase;
    std::filesystem::path m_out_dir;
    std::string m_window;
    std::mutex m_window_mutex;
    mutable std::mutex m_mutex;
    Json m_report = Json::object();
    std::string m_error;
    bool m_finished = false;
};

struct Walked {
    Json report;
    std::string error;
};

// One run of the program on `data_dir`, playing `walk` in its `phase`.
inline Walked walk_program(const std::filesystem::path& data_dir, std::string walk, std::string phase,
                           std::chrono::seconds limit = std::chrono::seconds(150))
{
    const std::filesystem::path out_dir = FOLVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out_dir);
    auto hands = std::make_unique<Hands>(std::move(walk), phase, out_dir);
    Hands& h = *hands;
    std::shared_ptr<platform::shell::GtkShell> shell;
    h.shell = &shell;
    std::thread manager([&h] { h.give_keyboard(); });
    const int code = run_window({.data_dir = data_dir,
                                 .plugin = std::move(hands),
                                 .plugin_commands = Hands::commands(),
                                 // The whole window on the test's screen, so the pictures show all of it.
                                 .window = [](platform::shell::WindowConfig& window) { window.width = 1200, window.height = 760; },
                                 .limit = limit},
                                shell);
    manager.join();
    EXPECT_EQ(code, 0) << phase << ": 2 means the walk never reached its end";
    EXPECT_TRUE(h.finished()) << phase << ": the walk did not finish";
    return {h.report(), h.error()};
}

// A fresh data folder of its own for each test, gone when the test ends.
class FreshDataFolder {
public:
    explicit FreshDataFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / ("folvane_" + name + "_" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(m_path);
    }
    ~FreshDataFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The folder of the files a walk opens or saves through the window's file chooser: a home
// folder of the test's own, whose files the chooser is given as "~/" paths. A path typed in
// full has the chooser list every folder on its way for its completion, and the machine's
// temporary folder can hold thousands of entries: sorting them kept the window busy for
// minutes on a loaded machine, with the typed keys waiting. Made before the window.
class ChooserHome {
public:
    explicit ChooserHome(const std::string& name)
        : m_folder(name + "_home")
    {
        std::filesystem::create_directories(m_folder.path());
        EXPECT_EQ(setenv("HOME", m_folder.path().c_str(), 1), 0);
    }
    const std::filesystem::path& path() const { return m_folder.path(); }
    // `file` in the folder as it is typed into the chooser.
    static std::string typed(const std::string& file) { return "~/" + file; }

private:
    FreshDataFolder m_folder;
};

// A command of the program, run headless on the data folder once the window is closed.
inline Json cli(const std::filesystem::path& data_dir, const std::string& command, const Json& args = Json::object())
{
    auto ran = run_program({FOLVANE_CLI, "--data-dir", data_dir.string(), command, args.dump()});
    EXPECT_EQ(ran.status, 0) << command << " " << args.dump();
    auto answer = Json::parse(ran.out, nullptr, false);
    return answer.is_discarded() ? Json() : answer;
}

// `text` with its first `from` made `to`: how a walk gets its paths and its first screens.
inline std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A Markdown chapter titled `title` of `words` words in paragraphs of `paragraph` words,
// from a small vocabulary: what a long section is made of (the words are not the point;
// their number and the paragraphs are).
inline std::string long_chapter(const std::string& title, int words, int paragraph = 100)
{
    static const char* vocabulary[] = {"the",   "harbour", "lamp",   "was",  "lit",  "at",     "dusk",  "and",
                                       "a",     "second",  "glowed", "on",   "quay", "while",  "gulls", "turned",
                                       "over",  "grey",    "water",  "boats", "came", "home",  "one",   "by",
                                       "with",  "salt",    "their",  "rails", "wind", "harder", "north", "light"};
    constexpr std::size_t count = sizeof vocabulary / sizeof *vocabulary;
    std::string out = "# " + title + "\n\n";
    unsigned state = 7;
    for (int i = 0; i < words; ++i) {
        state = state * 1103515245u + 12345u;
        std::string word = vocabulary[(state >> 16) % count];
        if (i % paragraph == 0)
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        out += word;
        out += (i + 1) % paragraph == 0 || i + 1 == words ? ".\n\n" : " ";
    }
    return out;
}

// The first screens of a fresh data folder, with the keys: the welcome, the privacy note,
// and the quick setup with the author's name.
inline constexpr std::string_view wizard_walk = R"JS(
      await w.find(() => w.$('[data-screen="1"] button.primary'), "the welcome");
      await w.keys("Return");
      await w.find(() => w.$('[data-screen="2"] button.primary'), "the privacy note");
      await w.keys("Return");
      const author = await w.find(() => w.$('[data-screen="3"] #author'), "the quick setup");
      await w.click(author);
      await w.type("Ada Byron");
      await w.click(await w.find(() => w.$('[data-screen="3"] button.primary'), "Start Writing"));
      await w.find(() => w.$(".library-page"), "the library");
)JS";

// A walk whose @WIZARD@ line is the first screens.
inline std::string after_the_wizard(std::string_view walk)
{
    return replaced(std::string(walk), "@WIZARD@", wizard_walk);
}

} // namespace folvane::tests
