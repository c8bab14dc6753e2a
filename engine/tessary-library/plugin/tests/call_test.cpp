// call_test.cpp - the call protocol, sandboxes, memoised calls and the bounds of a call.
#include "plugin_eval.hpp"

#include "tessary/plugin/plugin_call.hpp"
#include "tessary/plugin/wasm_plugin.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tessary::plugin {
namespace {

using testing::expect_plugin_outcomes;
using testing::text_bytes;
using testing::text_of;

// A plugin of its own, outside the load cache: its pool is the test's alone.
utils::Rc<WasmPlugin> fresh_plugin(const char* name)
{
    auto plugin = plugin_module_new(testing::fixture_data(name));
    EXPECT_TRUE(plugin) << (plugin ? "" : plugin.error());
    return std::move(plugin).value();
}

std::string count_of(const std::expected<Bytes, std::string>& result)
{
    return result && result->size() == 1 ? std::to_string(result->view()[0]) : text_of(result);
}

TEST(PluginCall, FollowsTheProtocol)
{
    // Failures of the call are reported at the call; those of an argument at the argument.
    expect_plugin_outcomes(
        {
            {"one argument back", "#let x = str(p.echo(bytes(\"hi\")))", "\"hi\""},
            {"two arguments back to back", "#let x = str(p.concat(bytes(\"ab\"), bytes(\"cd\")))", "\"abcd\""},
            {"an empty argument", "#let x = p.echo(bytes(()))", "bytes(0)"},
            {"nothing sent", "#let x = p.nothing()", "bytes(0)"},
            {"the last send wins", "#let x = str(p.twice())", "\"second\""},
            {"code 0", "#let x = p.code(bytes((0,)))", "bytes(0)"},
            {"code 2", "#let x = p.code(bytes((2,)))", "2:10: plugin did not respect the protocol\n"},
            {"code -1", "#let x = p.code(bytes((255,)))", "2:10: plugin did not respect the protocol\n"},
            {"an error in UTF-8", "#let x = p.fail(bytes(\"broken\"))", "2:10: plugin errored with: broken\n"},
            {"an error not in UTF-8", "#let x = p.fail(bytes((255,)))",
             "2:10: plugin errored, but did not return a valid error message\n"},
            {"two wanted, one was given", "#let x = p.concat(bytes(\"a\"))",
             "2:10: plugin function takes 2 arguments, but 1 was given\n"},
            {"one wanted, two were given", "#let x = p.echo(bytes(\"a\"), bytes(\"b\"))",
             "2:10: plugin function takes 1 argument, but 2 were given\n"},
            {"none wanted, one was given", "#let x = p.nothing(bytes(\"a\"))",
             "2:10: plugin function takes 0 arguments, but 1 was given\n"},
            {"a 64-bit parameter", "#let x = p.wide(bytes(\"a\"))",
             "2:10: plugin function `wide` has a parameter that is not a 32-bit integer\n"},
            {"no result", "#let x = p.silent(bytes(\"a\"))",
             "2:10: plugin function `silent` does not return exactly one 32-bit integer\n"},
            {"two results", "#let x = p.pair()",
             "2:10: plugin function `pair` does not return exactly one 32-bit integer\n"},
            // The first buffer fits at the memory's last byte; the second would start past it.
            {"arguments written out of bounds", "#let x = p.far_write(bytes(\"a\"), bytes(\"bc\"))",
             "2:10: plugin tried to write out of bounds: pointer 0x10000 is out of bounds for write of length 2\n"},
            {"a result read out of bounds, though the code is 0", "#let x = p.far_read()",
             "2:10: plugin tried to read out of bounds: pointer 0xfffe is out of bounds for read of length 4\n"},
            {"a trap", "#let x = p.trap()", "2:10: plugin panicked: unreachable executed\n"},
            {"an argument that is no bytes", "#let x = p.echo(\"hi\")", "2:17: expected bytes, found string\n"},
            {"a named argument", "#let x = p.echo(bytes(\"a\"), key: 1)", "2:29: unexpected argument: key\n"},
        },
        "#let p = plugin(\"/protocol.wasm\")\n");
}

TEST(PluginCall, SandboxesServeAgainAfterSuccessAndAreDroppedAfterFailure)
{
    const auto plugin = fresh_plugin("protocol.wasm");
    const Bytes any = text_bytes("a");
    // The sandbox of the load serves, and serves again: the count goes on.
    EXPECT_EQ(count_of(run_plugin_call(*plugin, "bump", {any})), "1");
    EXPECT_EQ(count_of(run_plugin_call(*plugin, "bump", {any})), "2");
    EXPECT_EQ(plugin->idle_sandboxes(), 1u);
    // A trap drops it; the next call starts afresh.
    EXPECT_EQ(text_of(run_plugin_call(*plugin, "trap", {})), "error: plugin panicked: unreachable executed");
    EXPECT_EQ(plugin->idle_sandboxes(), 0u);
    EXPECT_EQ(count_of(run_plugin_call(*plugin, "bump", {any})), "1");
    // A failure of the protocol, too.
    EXPECT_EQ(text_of(run_plugin_call(*plugin, "fail", {text_bytes("no")})), "error: plugin errored with: no");
    EXPECT_EQ(plugin->idle_sandboxes(), 0u);
}

TEST(PluginCall, ACallWhileTheOnlySandboxIsBusyMakesASecond)
{
    const auto plugin = fresh_plugin("protocol.wasm");
    auto busy = plugin->take_sandbox();  // as a call still running holds it
    ASSERT_TRUE(busy);
    EXPECT_EQ(plugin->idle_sandboxes(), 0u);
    EXPECT_EQ(count_of(run_plugin_call(*plugin, "bump", {text_bytes("a")})), "1");  // a fresh instance
    plugin->give_back(std::move(*busy));
    EXPECT_EQ(plugin->idle_sandboxes(), 2u);
}

TEST(PluginCall, ConcurrentCallsKeepTheirArgumentsApart)
{
    const auto plugin = fresh_plugin("protocol.wasm");
    constexpr int threads = 4;
    std::vector<std::string> wrong(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const std::string text = "thread " + std::to_string(t) + " call " + std::to_string(i);
                auto result = run_plugin_call(*plugin, "echo", {text_bytes(text)});
                if (text_of(result) != text)
                    wrong[t] = text_of(result);
            }
        });
    }
    for (std::thread& t : running)
        t.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(wrong[t], "") << t;
    EXPECT_GE(plugin->idle_sandboxes(), 1u);
    EXPECT_LE(plugin->idle_sandboxes(), static_cast<std::size_t>(threads));
}

TEST(PluginCall, AnEqualCallIsServedWithoutRunningTheGuest)
{
    const auto plugin = fresh_plugin("protocol.wasm");
    const PluginExport bump{plugin, Str("bump")};
    // Arguments that no other test passes, so that this test's calls alone fill the entries.
    const Bytes first = text_bytes("memoised call, first"), second = text_bytes("memoised call, second");
    EXPECT_EQ(count_of(call_plugin(bump, {first})), "1");
    EXPECT_EQ(count_of(call_plugin(bump, {first})), "1");   // from the cache: the count stays
    EXPECT_EQ(count_of(call_plugin(bump, {second})), "2");  // the guest ran once before
    // A failure is kept as well: the second trap drops no sandbox.
    const PluginExport fail{plugin, Str("fail")};
    const Bytes message = text_bytes("memoised failure");
    EXPECT_EQ(text_of(call_plugin(fail, {message})), "error: plugin errored with: memoised failure");
    const std::size_t idle = plugin->idle_sandboxes();
    EXPECT_EQ(text_of(call_plugin(fail, {message})), "error: plugin errored with: memoised failure");
    EXPECT_EQ(plugin->idle_sandboxes(), idle);
}

TEST(PluginBounds, ARunawayCallRunsOutOfFuelAndLosesItsSandbox)
{
    const auto plugin = fresh_plugin("protocol.wasm");
    EXPECT_EQ(text_of(run_plugin_call(*plugin, "spin", {})), "error: plugin panicked: fuel exhausted");
    EXPECT_EQ(plugin->idle_sandboxes(), 0u);
    EXPECT_EQ(text_of(run_plugin_call(*plugin, "echo", {text_bytes("after")})), "after");
}

} // namespace
} // namespace tessary::plugin
