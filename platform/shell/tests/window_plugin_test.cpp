/*
 * Drives the window plugin's set_fullscreen command through a running shell and checks both the
 * reply and the window's resulting state. The context has two windows but lists only one for the
 * plugin, so the same command can be tried from a listed and an unlisted window. The steps share
 * one shell, so each starts from the state the previous one left.
 */
#include "platform/shell/window_plugin.hpp"

#include "running_shell.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace platform::shell;

namespace {

AppContext window_context()
{
    AppContext ctx;
    ctx.product_name = "Test";
    ctx.identifier = "org.example.window";
    ctx.windows.push_back({.label = "main", .url = "index.html", .title = "Test"});
    ctx.windows.push_back({.label = "other", .url = "index.html", .title = "Other"});
    // The only command allowed here; the maximize call at the end relies on its absence from this
    // list.
    ctx.allowed_plugin_commands = {"plugin:window|set_fullscreen"};
    // "other" is left out on purpose: its call must fail although the command itself is allowed.
    ctx.plugin_windows = {"main"};
    return ctx;
}

Builder window_builder()
{
    Builder b;
    b.plugin(std::make_unique<WindowPlugin>());
    return b;
}

} // namespace

TEST(WindowPlugin, FullScreenFollowsTheCallsOfItsOwnWindow)
{
    platform::shell::testing::RunningShell app(window_context(), window_builder());
    struct Step {
        Json args;
        bool ok;
        Json answer;
        bool fullscreen; // of "main", after the call
    } steps[] = {
        {{{"value", true}}, true, nullptr, true},
        {{{"value", true}}, true, nullptr, true}, // asking twice is no fault
        {{{"value", "no"}}, false, "set_fullscreen: the argument value must be true or false", true},
        {Json::object(), false, "set_fullscreen: the argument value must be true or false", true},
        {{{"value", false}}, true, nullptr, false},
    };
    // Order matters: the two refused steps expect true because the earlier calls turned full
    // screen on, which shows that a bad argument changes nothing.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.args.dump());
        auto reply = app.call("plugin:window|set_fullscreen", step.args);
        EXPECT_EQ(reply.ok, step.ok);
        EXPECT_EQ(reply.payload, step.answer);
        EXPECT_EQ(app.shell->fullscreen("main"), step.fullscreen);
    }
    // Another window may not ask, and nothing else is the plugin's.
    auto other = app.shell->invoke("other", "plugin:window|set_fullscreen", {{"value", true}}).get();
    EXPECT_FALSE(other.ok);
    EXPECT_FALSE(app.shell->fullscreen("other"));
    EXPECT_EQ(app.call("plugin:window|maximize", Json::object()).payload, "window.maximize not allowed");
}
