/*
 * Checks the shell's own rules: how calls are routed, permitted and answered, how window closes
 * and exit requests end the loop, and where data and resource folders are found. Most tests fill a
 * Builder with a handler, hook or plugin, hand it to a Running, and then act from the test thread
 * while the loop runs on another. Values shared with the loop are read after finish() has joined
 * it. The folder tests call resolve_app_paths directly and change environment variables of the
 * whole process.
 */
#include "platform/shell/headless_shell.hpp"
#include "running_shell.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

using namespace platform::shell;
using namespace std::chrono_literals;

namespace {

AppContext test_context()
{
    AppContext ctx;
    ctx.product_name = "Test";
    ctx.identifier = "org.example.test";
    ctx.windows.push_back({.label = "main", .url = "index.html", .title = "Test"});
    // "shout" is left out although EchoPlugin handles it, so its refusal below can only come from
    // the permission check.
    ctx.allowed_plugin_commands = {"plugin:echo|say"};
    ctx.plugin_windows = {"main"};
    return ctx;
}

// Answers with the arguments it was given. Returning false means the command was not recognised
// and the responder was left untouched.
class EchoPlugin final : public Plugin {
public:
    std::string_view name() const override { return "echo"; }
    bool handle(std::string_view command, Invoke& call, const AppHandle&) override
    {
        if (command == "say" || command == "shout") {
            call.responder.resolve(call.args);
            return true;
        }
        return false;
    }
};

struct Running : platform::shell::testing::RunningShell {
    explicit Running(Builder builder, RunEventFn run_event = {})
        : RunningShell(test_context(), std::move(builder), std::move(run_event))
    {
    }
};

} // namespace

TEST(Shell, UnrecognisedCommandsAreAnsweredNotFound)
{
    Builder b;
    // The return value decides: true claims the call, false leaves it to the shell, which then
    // answers "not found".
    b.invoke_handler([](Invoke& call, const AppHandle&) {
        if (call.command != "known")
            return false;
        call.responder.resolve(42);
        return true;
    });
    Running app(std::move(b));
    auto known = app.shell->invoke("main", "known", Json::object()).get();
    EXPECT_TRUE(known.ok);
    EXPECT_EQ(known.payload, 42);
    auto unknown = app.shell->invoke("main", "no_such_command", Json::object()).get();
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.payload, "Command no_such_command not found");
}

TEST(Shell, PluginCommandsNeedPermission)
{
    Builder b;
    b.plugin(std::make_unique<EchoPlugin>());
    Running app(std::move(b));
    auto allowed = app.shell->invoke("main", "plugin:echo|say", Json{{"x", 1}}).get();
    EXPECT_TRUE(allowed.ok);
    auto refused = app.shell->invoke("main", "plugin:echo|shout", Json::object()).get();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.payload, "echo.shout not allowed");
    // Allowed commands, but from a window that may call no plugin.
    auto other = app.shell->invoke("other", "plugin:echo|say", Json::object()).get();
    EXPECT_FALSE(other.ok);
    EXPECT_EQ(other.payload, "echo.say not allowed");
    // No plugin has this name. The answer is "not found" with the full command text, not the
    // dotted "not allowed" form.
    auto missing = app.shell->invoke("main", "plugin:nothing|here", Json::object()).get();
    EXPECT_EQ(missing.payload, "Command plugin:nothing|here not found");
}

// Returning true claims the call, so the shell adds no answer of its own; the destroyed responder
// has to reject it. Otherwise get() below would block for good.
TEST(Shell, DroppedCallIsRejectedNotLeftWaiting)
{
    Builder b;
    b.invoke_handler([](Invoke& call, const AppHandle&) {
        Responder gone = std::move(call.responder); // dropped at the end of scope
        return true;
    });
    Running app(std::move(b));
    auto reply = app.shell->invoke("main", "anything", Json::object()).get();
    EXPECT_FALSE(reply.ok);
}

TEST(Shell, CallsAfterTheLoopEndedAreRejectedNotLeftWaiting)
{
    // A page still open while the program ends keeps calling; a caller waiting on such a
    // call would keep the program from ending.
    Builder b;
    b.invoke_handler([](Invoke& call, const AppHandle&) {
        call.responder.resolve(1);
        return true;
    });
    Running app(std::move(b));
    // finish() joins the loop's thread, so the calls below are certain to arrive after the loop
    // has ended.
    app.shell->handle().end_process(0);
    EXPECT_EQ(app.finish(), 0);
    for (auto form : {HeadlessShell::ReplyForm::Value, HeadlessShell::ReplyForm::Text}) {
        auto reply = app.shell->invoke("main", "anything", Json::object(), form);
        // A limited wait turns a forgotten answer into a failed test instead of a hanging one.
        ASSERT_EQ(reply.wait_for(5s), std::future_status::ready);
        EXPECT_FALSE(reply.get().ok);
    }
}

// State is kept by type: the second int is turned down and the first stays, while a type that was
// not stored gives null. The checks run inside the setup hook, on the loop's thread.
TEST(Shell, ManagedStateKeepsTheFirstValue)
{
    Builder b;
    b.setup([](AppHandle& app) -> std::expected<void, std::string> {
        EXPECT_TRUE(app.manage(std::make_shared<int>(1)));
        EXPECT_FALSE(app.manage(std::make_shared<int>(2)));
        EXPECT_EQ(*app.try_state<int>(), 1);
        EXPECT_EQ(app.try_state<double>(), nullptr);
        return {};
    });
    Running app(std::move(b));
}

TEST(Shell, SetupFailureEndsTheRunWithItsText)
{
    Builder b;
    b.setup([](AppHandle&) -> std::expected<void, std::string> { return std::unexpected("no menu"); });
    auto shell = HeadlessShell::create(test_context(), std::move(b), {.data_dir = "/tmp/unused"});
    // Run on the test thread, since RunningShell's constructor expects a shell that gets as far as
    // serving.
    auto result = shell->run({});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "error encountered during setup hook: no menu");
}

TEST(Shell, PreventedCloseKeepsTheWindowThenLastCloseEndsTheLoop)
{
    int close_requests = 0;
    bool hold = true;
    Builder b;
    b.on_window_event([&](const AppHandle&, Window&, WindowEvent& e) {
        if (e.kind() != WindowEventKind::CloseRequested)
            return;
        ++close_requests;
        if (hold)
            e.prevent_close();
    });
    std::vector<RunEventKind> run_events;
    Running app(std::move(b), [&](const AppHandle&, RunEvent& e) { run_events.push_back(e.kind()); });
    app.shell->request_close("main");
    // No handler knows "sync", so it is answered as not found; only its place behind the close
    // request matters.
    app.shell->invoke("main", "sync", Json::object()).wait(); // the close has been handled
    EXPECT_NE(app.shell->find_window("main"), nullptr);
    // Changed on the loop's thread, where the event handler reads it, and queued ahead of the
    // second close request.
    app.shell->handle().run_on_main([&] { hold = false; });
    app.shell->request_close("main");
    EXPECT_EQ(app.finish(), 0);
    EXPECT_EQ(close_requests, 2);
    // The prevented close leaves no trace here: ExitRequested appears once, for the close that
    // went through.
    EXPECT_EQ(run_events,
              (std::vector{RunEventKind::Ready, RunEventKind::ExitRequested, RunEventKind::Exit}));
}

// Code 5 picks out the exit requested below. The handler holds that exit back and ends the loop
// itself, so the run returns 7 rather than 5.
TEST(Shell, PreventedExitKeepsTheLoopUntilEndProcess)
{
    Builder b;
    Running app(std::move(b), [](const AppHandle& app, RunEvent& e) {
        if (e.kind() == RunEventKind::ExitRequested && e.code() == 5) {
            e.prevent_exit();
            app.end_process(7);
        }
    });
    app.shell->handle().request_exit(5);
    EXPECT_EQ(app.finish(), 7);
}

TEST(Shell, RestartIsRemembered)
{
    Builder b;
    Running app(std::move(b));
    app.shell->handle().restart();
    EXPECT_EQ(app.finish(), 0);
    EXPECT_TRUE(app.shell->restart_requested());
}

TEST(Shell, DataFolderFollowsOverrideThenEnvironment)
{
    // The override is used as it stands, with logs in a folder below it.
    EXPECT_EQ(resolve_app_paths("id.x", std::filesystem::path("/a")).log_dir, "/a/logs");
    setenv("FOLVANE_DATA_DIR", "/b", 1);
    EXPECT_EQ(resolve_app_paths("id.x", std::nullopt).data_dir, "/b");
    unsetenv("FOLVANE_DATA_DIR");
    // This is a folder shared between programs, so the identifier is appended; the two sources
    // above are taken without it.
    setenv("XDG_DATA_HOME", "/c", 1);
    EXPECT_EQ(resolve_app_paths("id.x", std::nullopt).data_dir, "/c/id.x");
}

TEST(Shell, ResourceFolderFollowsEnvironmentThenProgram)
{
    // The test may inherit this variable, and it would win over the program's place. Without it,
    // /opt/f/bin/folvane leads to its prefix /opt/f and from there to share/folvane.
    unsetenv("FOLVANE_RESOURCE_DIR");
    EXPECT_EQ(resolve_app_paths("id.x", std::filesystem::path("/a"), std::filesystem::path("/opt/f/bin/folvane")).resource_dir,
              std::filesystem::path("/opt/f/share/folvane"));
    setenv("FOLVANE_RESOURCE_DIR", "/r", 1);
    EXPECT_EQ(resolve_app_paths("id.x", std::filesystem::path("/a"), std::filesystem::path("/opt/f/bin/folvane")).resource_dir,
              std::filesystem::path("/r"));
    unsetenv("FOLVANE_RESOURCE_DIR");
}
