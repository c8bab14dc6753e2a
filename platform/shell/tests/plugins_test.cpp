/*
 * Drives the plugins through a headless shell whose loop runs on its own thread, and checks the
 * answers a page would get. A test builds an App from one shared context and builder, sends
 * commands with a JSON argument object and compares the reply's ok flag and payload. Opener tests
 * pass in a Launches record, so an accepted request is noted instead of started. The launcher
 * function and the opener's page script are tested directly, without a shell.
 */
#include "platform/shell/headless_shell.hpp"
#include "platform/shell/plugins.hpp"
#include "running_shell.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

using namespace platform::shell;
using namespace std::chrono_literals;

namespace {

// A command missing from allowed_plugin_commands, or a window missing from plugin_windows, is
// answered "not allowed" whatever the plugin would do. A test for a further plugin command
// therefore needs its name in this list as well.
AppContext plugin_context()
{
    AppContext ctx;
    ctx.product_name = "Test";
    ctx.identifier = "org.example.plugins";
    ctx.windows.push_back({.label = "main", .url = "index.html", .title = "Test"});
    ctx.allowed_plugin_commands = {
        "plugin:dialog|message", "plugin:dialog|ask",     "plugin:dialog|confirm",
        "plugin:dialog|open",    "plugin:dialog|save",    "plugin:opener|open_url",
        "plugin:opener|open_path", "plugin:opener|reveal_item_in_dir", "plugin:process|exit",
        "plugin:process|restart", "plugin:app|version", "plugin:webview|set_webview_zoom", "plugin:event|emit",
    };
    // The event test calls a plugin from "second", so that window needs the permission too.
    ctx.plugin_windows = {"main", "second"};
    ctx.version = "0.2.8";
    ctx.windows.push_back({.label = "second", .url = "index.html", .title = "Second"});
    return ctx;
}

// What the opener asked to start; each start succeeds.
struct Launches {
    // Guards argvs, which the launcher fills during a plugin call while the test body reads it
    // from its own thread.
    std::mutex mutex;
    std::vector<std::vector<std::string>> argvs;
    // The returned function keeps a pointer to this object, so a Launches must outlive the App it
    // is given to. The tests declare it before the App, which makes it the later one to be
    // destroyed.
    Launcher launcher()
    {
        return [this](std::vector<std::string> argv, Responder done) {
            std::lock_guard lock(mutex);
            argvs.push_back(std::move(argv));
            // The entry is stored before the answer goes out, so a test whose call has returned
            // finds it in argvs.
            done.resolve(nullptr);
        };
    }
};

// With null the opener is built with its default constructor. Tests that do this send it no
// command.
Builder plugin_builder(Launches* launches)
{
    Builder b;
    b.plugin(std::make_unique<DialogPlugin>());
    b.plugin(launches ? std::make_unique<OpenerPlugin>(launches->launcher()) : std::make_unique<OpenerPlugin>());
    b.plugin(std::make_unique<ProcessPlugin>());
    b.plugin(std::make_unique<AppPlugin>());
    b.plugin(std::make_unique<WebviewPlugin>());
    b.plugin(std::make_unique<EventPlugin>());
    return b;
}

struct App : platform::shell::testing::RunningShell {
    explicit App(Launches* launches = nullptr)
        : RunningShell(plugin_context(), plugin_builder(launches))
    {
    }
};

} // namespace

// Each address is put both to is_openable_url and to the command, so the two cannot drift apart.
// The refusal repeats the address unchanged, line break included; for the empty address the text
// ends after "url ".
TEST(OpenerPlugin, OnlyWebMailAndPhoneAddressesAreOpened)
{
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/a?b=c", true},
        {"http://example.org", true},
        {"HTTPS://example.org", true}, // schemes are case-insensitive
        {"mailto:someone@example.org", true},
        {"tel:+15550100", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"folvane://localhost/index.html", false},
        {"ftp://example.org", false},
        {"https:example.org", false},  // not a web address with a host
        {"https://", false},
        {"https://example.org/\nx", false}, // control characters
        {"/usr/bin/xterm", false},
        {"", false},
    };
    Launches launches;
    App app(&launches);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(is_openable_url(c.url), c.opened);
        auto reply = app.call("plugin:opener|open_url", {{"url", c.url}});
        EXPECT_EQ(reply.ok, c.opened);
        if (!c.opened) {
            EXPECT_EQ(reply.payload, std::string("Not allowed to open url ") + c.url);
        }
    }
    std::lock_guard lock(launches.mutex);
    // Five rows are marked as opened. An exact count also proves that none of the refused rows
    // reached the launcher, so it has to change along with the table.
    ASSERT_EQ(launches.argvs.size(), 5u);
    // The address is one argument of its own, so "?" and "=" in it reach the program as they are.
    EXPECT_EQ(launches.argvs[0], (std::vector<std::string>{"xdg-open", "https://example.org/a?b=c"}));
}

TEST(OpenerPlugin, PathsMustBeAbsoluteAndExist)
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("opener_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "book.pdf";
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // first call looks for it.
    std::ofstream(file) << "x";
    Launches launches;
    App app(&launches);

    auto opened = app.call("plugin:opener|open_path", {{"path", file.string()}});
    EXPECT_TRUE(opened.ok);
    auto revealed = app.call("plugin:opener|reveal_item_in_dir", {{"path", file.string()}});
    EXPECT_TRUE(revealed.ok);

    // The error is the whole payload, not a part of it. Its prefix is the command's name without
    // "plugin:opener|".
    struct Case {
        const char* command;
        Json args;
        std::string error;
    } refused[] = {
        {"plugin:opener|open_path", {{"path", "book.pdf"}}, "open_path: the path must be absolute: book.pdf"},
        {"plugin:opener|open_path", {{"path", (dir / "none").string()}},
         "open_path: no such file or folder: " + (dir / "none").string()},
        {"plugin:opener|reveal_item_in_dir", Json::object(), "reveal_item_in_dir: the argument path is missing"},
        {"plugin:opener|open_url", {{"url", 5}}, "open_url: the argument url must be a text"},
        {"plugin:opener|open_url", {{"url", "https://example.org"}, {"with", "xterm"}},
         "open_url: opening with a named program is not supported"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.error);
        auto reply = app.call(c.command, c.args);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.payload, c.error);
    }
    // Removed after the loop, because the "none" row is about a missing entry in a folder that
    // does exist.
    std::filesystem::remove_all(dir);

    std::lock_guard lock(launches.mutex);
    // Just the two accepted calls were recorded; the five refused ones ended before the launcher.
    ASSERT_EQ(launches.argvs.size(), 2u);
    EXPECT_EQ(launches.argvs[0], (std::vector<std::string>{"xdg-open", file.string()}));
    EXPECT_EQ(launches.argvs[1], (std::vector<std::string>{"xdg-open", dir.string()})); // the holding folder
}

// Looks at the script's text alone; the script is not run here.
TEST(OpenerPlugin, PageScriptOpensNewWindowLinksOutside)
{
    auto script = OpenerPlugin().page_script();
    EXPECT_NE(script.find("plugin:opener|open_url"), std::string::npos);
    EXPECT_NE(script.find("_blank"), std::string::npos);
}

TEST(Launch, StatusOfTheStartedProgramDecidesTheAnswer)
{
    // The third row has sh send SIGTERM, signal 15, to itself, which separates death by signal
    // from a plain non-zero exit. The fourth fails to start at all, and the last names no program.
    struct Case {
        std::vector<std::string> argv;
        bool ok;
        std::string error;
    } cases[] = {
        {{"true"}, true, ""},
        {{"false"}, false, "false failed with exit status 1"},
        {{"sh", "-c", "kill -TERM $$"}, false, "sh was stopped by signal 15"},
        {{"no-such-program-folvane"}, false, "could not start no-such-program-folvane: No such file or directory"},
        {{}, false, "could not start a program: no program named"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        // A promise takes one value, so each row gets its own. The responder refers to it by
        // reference, and waiting for the future below keeps it alive until the answer is in.
        std::promise<std::pair<bool, Json>> answer;
        launch_program(c.argv, Responder([&](bool ok, Json payload) { answer.set_value({ok, std::move(payload)}); }));
        auto [ok, payload] = answer.get_future().get();
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(payload, c.error);
        }
    }
}

// The program sleeps for 2 s and the launcher is told to wait 100 ms. An answer within 1.5 s can
// thus only come from that limit running out, not from the program's end.
TEST(Launch, AProgramThatKeepsRunningCountsAsStarted)
{
    std::promise<bool> answer;
    launch_program({"sleep", "2"}, Responder([&](bool ok, Json) { answer.set_value(ok); }), 100ms);
    auto future = answer.get_future();
    ASSERT_EQ(future.wait_for(1500ms), std::future_status::ready);
    EXPECT_TRUE(future.get());
}

TEST(ProcessPlugin, ExitAsksTheLoopToEndWithTheCode)
{
    App app;
    // A code given as text or as a fraction is refused and leaves the loop running, which is why
    // the next calls still get their answers.
    EXPECT_FALSE(app.call("plugin:process|exit", {{"code", "3"}}).ok);
    EXPECT_EQ(app.call("plugin:process|exit", {{"code", 1.5}}).payload, "exit: the argument code must be a whole number");
    EXPECT_TRUE(app.call("plugin:process|exit", {{"code", 3}}).ok);
    // Waits for the loop's thread and yields the value the run ended with, here the 3 from the
    // accepted call.
    EXPECT_EQ(app.finish(), 3);
    EXPECT_FALSE(app.shell->restart_requested());
}

// The inner block ends the first shell before the second is made. Exit without a code and restart
// both end the loop with 0, so restart_requested is what tells them apart.
TEST(ProcessPlugin, ExitWithoutCodeIsZeroAndRestartIsRemembered)
{
    {
        App app;
        EXPECT_TRUE(app.call("plugin:process|exit", Json::object()).ok);
        EXPECT_EQ(app.finish(), 0);
    }
    App app;
    EXPECT_TRUE(app.call("plugin:process|restart", Json::object()).ok);
    EXPECT_EQ(app.finish(), 0);
    EXPECT_TRUE(app.shell->restart_requested());
}

TEST(DialogPlugin, AnswersFollowTheDialogs)
{
    App app;
    EXPECT_EQ(app.call("plugin:dialog|message", {{"message", "Saved"}}).payload, nullptr);

    // The first value answers the yes/no dialogs, the second stands for the paths picked in file
    // dialogs; nullopt is a cancelled dialog and reaches the page as null.
    app.shell->set_dialog_answers(false, std::nullopt);
    EXPECT_EQ(app.call("plugin:dialog|ask", {{"message", "Delete?"}}).payload, false);
    EXPECT_EQ(app.call("plugin:dialog|open", Json::object()).payload, nullptr); // cancelled
    EXPECT_EQ(app.call("plugin:dialog|save", {{"defaultPath", "/tmp/a.pdf"}}).payload, nullptr);

    // Both paths stay set for the calls below: with "multiple" they come back as a list, without
    // it open and save return the first one as plain text.
    app.shell->set_dialog_answers(true, std::vector<std::string>{"/a/one.md", "/a/two.md"});
    EXPECT_EQ(app.call("plugin:dialog|confirm", {{"title", "T"}, {"message", "Sure?"}}).payload, true);
    EXPECT_EQ(app.call("plugin:dialog|open", {{"multiple", true}}).payload, Json({"/a/one.md", "/a/two.md"}));
    // File extensions are accepted with or without the leading dot.
    EXPECT_EQ(app.call("plugin:dialog|open",
                       {{"filters", {{{"name", "Markdown"}, {"extensions", {"md", ".markdown"}}}}}})
                  .payload,
              "/a/one.md");
    EXPECT_EQ(app.call("plugin:dialog|save", Json::object()).payload, "/a/one.md");
}

TEST(DialogPlugin, BadArgumentsAreRefusedWithTheirName)
{
    App app;
    // A filter without extensions and one with an empty extension get the same text, since both
    // break the {name, extensions} form.
    struct Case {
        const char* command;
        Json args;
        const char* error;
    } cases[] = {
        {"plugin:dialog|message", Json::object(), "message: the argument message is missing"},
        {"plugin:dialog|confirm", {{"message", 1}}, "confirm: the argument message must be a text"},
        {"plugin:dialog|ask", {{"message", "m"}, {"title", false}}, "ask: the argument title must be a text"},
        {"plugin:dialog|open", {{"multiple", "yes"}}, "open: the argument multiple must be true or false"},
        {"plugin:dialog|open", {{"filters", {{{"name", "x"}}}}},
         "open: the argument filters must be a list of {name, extensions}"},
        {"plugin:dialog|save", {{"filters", {{{"name", "x"}, {"extensions", {""}}}}}},
         "save: the argument filters must be a list of {name, extensions}"},
        {"plugin:dialog|save", {{"defaultPath", 3}}, "save: the argument defaultPath must be a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        auto reply = app.call(c.command, c.args);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.payload, c.error);
    }
}

TEST(AppPlugin, VersionIsTheContextsVersion)
{
    App app;
    EXPECT_EQ(app.call("plugin:app|version", Json::object()).payload, "0.2.8");
}

// Both ends of the range count as inside: 0.75 and 2 pass, 0.7 and 2.5 do not. The whole number 2
// is taken like a fraction, while the text "1.5" and null are refused.
TEST(WebviewPlugin, ZoomTakesOnlyTheInterfaceScaleRange)
{
    App app;
    struct Case {
        Json value;
        bool ok;
    } cases[] = {
        {1.35, true}, {0.75, true}, {2, true}, {0.7, false}, {2.5, false}, {"1.5", false}, {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        auto reply = app.call("plugin:webview|set_webview_zoom", {{"value", c.value}});
        EXPECT_EQ(reply.ok, c.ok) << reply.payload;
        if (!c.ok) {
            EXPECT_EQ(reply.payload, "set_webview_zoom: the argument value must be a number from 0.75 to 2");
        }
    }
    // The refused values come after 2 in the table, so this also shows that a refusal leaves the
    // zoom as it was.
    EXPECT_DOUBLE_EQ(app.shell->zoom(), 2); // the last accepted value
}

TEST(EventPlugin, EmitReachesOnlyTheCallingWindowsPage)
{
    App app;
    // Goes to the shell directly because App's call speaks for the "main" window.
    auto reply = app.shell
                     ->invoke("second", "plugin:event|emit",
                              {{"event", "force-save-before-close"}, {"payload", {{"why", "update"}}}})
                     .get();
    ASSERT_TRUE(reply.ok) << reply.payload;
    // Without a payload the event is still sent and carries null. The name shows that colons,
    // slashes and digits are allowed.
    EXPECT_TRUE(app.call("plugin:event|emit", {{"event", "updater://progress/1"}}).ok);
    auto emitted = app.shell->emitted();
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[0].window, "second");
    EXPECT_EQ(emitted[0].event, "force-save-before-close");
    EXPECT_EQ(emitted[0].payload, (Json{{"why", "update"}}));
    EXPECT_EQ(emitted[1].window, "main");
    EXPECT_EQ(emitted[1].payload, nullptr);

    // Refused names: empty, with a space, with angle brackets, and a value that is no text.
    for (Json bad : {Json(""), Json("a b"), Json("<script>"), Json(3)}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_FALSE(app.call("plugin:event|emit", {{"event", bad}}).ok);
    }
    // Still the two from before, so a refused emit sends nothing.
    EXPECT_EQ(app.shell->emitted().size(), 2u);
}
