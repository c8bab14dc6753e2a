// load_test.cpp - loading plugins: what is refused, the module of function values, sharing.
#include "plugin_eval.hpp"

#include "tessary/plugin/plugin_call.hpp"
#include "tessary/plugin/wasm_plugin.hpp"

#include <gtest/gtest.h>

namespace tessary::plugin {
namespace {

using testing::expect_plugin_outcomes;

TEST(PluginLoad, RefusesModulesThatCannotServe)
{
    expect_plugin_outcomes({
        {"not a module", "#let x = plugin(bytes(\"hello\"))",
         "1:17: failed to load WebAssembly module (bad magic value at offset 4)\n"},
        {"no memory export", "#let x = plugin(\"/no_memory.wasm\")", "1:17: plugin does not export its memory\n"},
        {"memory as a function", "#let x = plugin(\"/memory_func.wasm\")", "1:17: plugin does not export its memory\n"},
        {"memory as a global", "#let x = plugin(\"/memory_global.wasm\")",
         "1:17: plugin does not export its memory\n"},
        {"a foreign import", "#let x = plugin(\"/foreign_import.wasm\")", "1:17: unknown import: env::clock\n"},
        {"relaxed SIMD", "#let x = plugin(\"/relaxed_simd.wasm\")",
         "1:17: failed to load WebAssembly module (unexpected opcode: 0xfd 0x80 0x2 at offset 60)\n"},
        // (module (memory 4097)): one page more than a memory may ever have.
        {"memory past the cap", "#let x = plugin(bytes((0, 97, 115, 109, 1, 0, 0, 0, 5, 4, 1, 0, 129, 32)))",
         "1:17: failed to load WebAssembly module (a memory of 4097 pages is larger than the limit of 4096 "
         "pages)\n"},
        // The data source's own errors pass as they are.
        {"missing file", "#let x = plugin(\"/absent.wasm\")", "1:17: file not found (searched at /absent.wasm)\n"},
        {"leftover argument", "#let x = plugin(\"/protocol.wasm\", 1)", "1:35: unexpected argument\n"},
        {"not a source", "#let x = plugin(1)", "1:17: expected string or bytes, found integer\n"},
    });
}

TEST(PluginLoad, BindsTheFunctionExportsInByteOrder)
{
    expect_plugin_outcomes({
        {"order", "#let x = dictionary(plugin(\"/exports_order.wasm\")).keys()", "(\"Beta\", \"alpha\", \"zeta\")"},
        {"no function exports", "#let x = dictionary(plugin(\"/no_functions.wasm\"))", "(:)"},
        {"a module without a name", "#let x = plugin(\"/no_functions.wasm\")", "<module>"},
        {"a function named as its export", "#let x = plugin(\"/exports_order.wasm\").alpha", "alpha"},
        {"the memory is no function", "#let x = plugin(\"/exports_order.wasm\").memory",
         "1:40: module does not contain `memory`\n"},
    });
}

TEST(PluginLoad, EqualBytesShareOnePluginWhoseStartRanOnce)
{
    // Twice by path and once more by bytes below: one plugin, one run of the start function.
    expect_plugin_outcomes({
        {"shared", "#let a = plugin(\"/start_counter.wasm\")\n#let b = plugin(\"/start_counter.wasm\")\n"
                   "#let x = (a == b, int.from-bytes(a.runs()), int.from-bytes(b.runs()))",
         "(true, 1, 1)"},
    });
    const Bytes bytes = testing::fixture_data("start_counter.wasm");
    auto first = load_plugin_module(bytes);
    auto second = load_plugin_module(Bytes::copy_of(bytes.view()));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->same_record(*second));

    // What the start function sent does not become the first call's output.
    auto fresh = plugin_module_new(bytes);
    ASSERT_TRUE(fresh) << fresh.error();
    auto quiet = run_plugin_call(**fresh, "quiet", {});
    ASSERT_TRUE(quiet) << quiet.error();
    EXPECT_EQ(quiet->size(), 0u);
}

} // namespace
} // namespace tessary::plugin
