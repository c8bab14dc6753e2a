// transition_test.cpp - plugins derived from the memory that a call leaves behind.
#include "plugin_eval.hpp"

#include "tessary/plugin/plugin_call.hpp"
#include "tessary/plugin/transition.hpp"
#include "tessary/plugin/wasm_plugin.hpp"

#include <gtest/gtest.h>

namespace tessary::plugin {
namespace {

using testing::expect_plugin_outcomes;
using testing::text_bytes;
using testing::text_of;

// Checks deriving a plugin by calling one of its functions and keeping the memory that the call
// leaves. The first two tests run scripts and compare the resulting value or error text; the
// others call save_snapshot and run_plugin_call directly, to look at pages, lineage and idle
// sandboxes. Those tests take the derived plugin's idle sandbox and hold it, so that the next call
// has to build a fresh one from the snapshot.
TEST(PluginTransition, TakesAPluginFunctionAndBytes)
{
    // Columns count from 1: the text before the first argument is 27 characters, so a bad argument
    // is reported at column 28, while errors of the call itself point at column 10, where
    // plugin.transition begins.
    expect_plugin_outcomes({
        {"an ordinary function", "#let f(a) = a\n#let x = plugin.transition(f, bytes(\"a\"))",
         "2:28: expected plugin function\n"},
        {"a type's constructor", "#let x = plugin.transition(str)", "1:28: expected plugin function\n"},
        {"an integer", "#let x = plugin.transition(1)", "1:28: expected function, found integer\n"},
        {"no function", "#let x = plugin.transition()", "1:10: missing argument: func\n"},
        {"an argument that is no bytes", "#let p = plugin(\"/state.wasm\")\n#let x = plugin.transition(p.add, \"a\")",
         "2:35: expected bytes, found string\n"},
        {"an erroring call", "#let p = plugin(\"/state.wasm\")\n#let x = plugin.transition(p.refuse)",
         "2:10: plugin errored with: not ready\n"},
        {"the wrong count", "#let p = plugin(\"/state.wasm\")\n#let x = plugin.transition(p.add)",
         "2:10: plugin function takes 1 argument, but 0 were given\n"},
    });
}

TEST(PluginTransition, KeepsTheMemoryAcrossTransitionsAndLeavesTheOriginAlone)
{
    // Three states coexist: p still reads empty, q holds "a" and r, derived from q, holds "ab".
    // The last part repeats q's transition and expects an equal plugin, so equality follows from
    // origin, function and arguments.
    expect_plugin_outcomes({
        {"two transitions",
         "#let p = plugin(\"/state.wasm\")\n"
         "#let q = plugin.transition(p.add, bytes(\"a\"))\n"
         "#let r = plugin.transition(q.add, bytes(\"b\"))\n"
         "#let x = (str(p.get()), str(q.get()), str(r.get()), q == plugin.transition(p.add, bytes(\"a\")))",
         "(\"\", \"a\", \"ab\", true)"},
    });
}

TEST(PluginTransition, ADerivedPluginHasItsOwnIdentityAndStartsFromTheSnapshot)
{
    auto origin = plugin_module_new(testing::fixture_data("state.wasm"));
    ASSERT_TRUE(origin) << origin.error();
    const std::vector<Bytes> a = {text_bytes("a")};
    auto derived = save_snapshot(*origin, "add", a);
    ASSERT_TRUE(derived) << derived.error();
    const WasmPlugin& q = **derived;
    EXPECT_EQ(q.compiled().get(), (*origin)->compiled().get());  // compiled once
    EXPECT_EQ(q.lineage(), next_lineage(Hash128{}, "add", a));
    // The same export name gives different results on the two plugins, so its hash has to tell
    // them apart.
    EXPECT_NE(PluginExport({*derived, Str("get")}).hash(), PluginExport({*origin, Str("get")}).hash());
    ASSERT_TRUE(q.snapshot());
    EXPECT_EQ(q.snapshot()->pages, 1u);
    // The snapshot holds the whole linear memory, here one full page, not just the bytes that
    // changed.
    EXPECT_EQ(q.snapshot()->data.size(), platform::wasm::Memory::page_size);
    // The sandbox that ran the transition left the origin for the derived plugin.
    EXPECT_EQ((*origin)->idle_sandboxes(), 0u);
    EXPECT_EQ(q.idle_sandboxes(), 1u);

    // With that sandbox busy, a fresh one is made with the snapshot restored.
    auto busy = q.take_sandbox();
    ASSERT_TRUE(busy);
    EXPECT_EQ(text_of(run_plugin_call(q, "get", {})), "a");
    EXPECT_EQ(text_of(run_plugin_call(**origin, "get", {})), "");

    // A chain derives from the plugin it starts at.
    auto chained = save_snapshot(*derived, "add", {text_bytes("b")});
    ASSERT_TRUE(chained) << chained.error();
    EXPECT_EQ((*chained)->lineage(), next_lineage(q.lineage(), "add", {text_bytes("b")}));
    // Reading "ab" rather than "b" shows that the second transition ran on top of the first one's
    // memory.
    EXPECT_EQ(text_of(run_plugin_call(**chained, "get", {})), "ab");
}

TEST(PluginTransition, AFreshSandboxGrowsToTheSnapshotsSize)
{
    auto origin = plugin_module_new(testing::fixture_data("state.wasm"));
    ASSERT_TRUE(origin) << origin.error();
    auto derived = save_snapshot(*origin, "widen", {});
    ASSERT_TRUE(derived) << derived.error();
    ASSERT_TRUE((*derived)->snapshot());
    EXPECT_EQ((*derived)->snapshot()->pages, 2u);
    auto busy = (*derived)->take_sandbox();
    ASSERT_TRUE(busy);
    // The snapshot has two pages, so the instance's memory must grow before the bytes can be
    // restored.
    auto mark = run_plugin_call(**derived, "mark", {});  // in a fresh instance of one page
    ASSERT_TRUE(mark) << mark.error();
    EXPECT_EQ(std::vector<std::uint8_t>(mark->view().begin(), mark->view().end()), std::vector<std::uint8_t>{42});
}

// WebAssembly globals live outside linear memory, so a snapshot of pages and data cannot carry
// them.
TEST(PluginTransition, OnlyTheFirstSandboxKeepsTheGlobals)
{
    auto origin = plugin_module_new(testing::fixture_data("state.wasm"));
    ASSERT_TRUE(origin) << origin.error();
    auto derived = save_snapshot(*origin, "tick", {});
    ASSERT_TRUE(derived) << derived.error();
    // A failed call or a result that is not one byte gives -1, which cannot be mistaken for a
    // count of 0.
    auto ticks = [&](std::string_view tag) {
        auto result = run_plugin_call(**derived, "ticks", {text_bytes(tag)});
        return result && result->size() == 1 ? int(result->view()[0]) : -1;
    };
    EXPECT_EQ(ticks("first"), 1);  // the sandbox that ran the tick
    // Taken only after the first call, which needs the sandbox that ran the tick, and held so that
    // the second call cannot reuse it.
    auto busy = (*derived)->take_sandbox();
    ASSERT_TRUE(busy);
    EXPECT_EQ(ticks("second"), 0);  // a fresh one: memory restored, globals as instantiated
}

} // namespace
} // namespace tessary::plugin
