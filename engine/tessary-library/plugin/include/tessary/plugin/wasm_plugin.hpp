// wasm_plugin.hpp - WasmPlugin: a loaded WebAssembly plugin, its sandboxes and its module.
//
// Loading compiles and validates the module once (CompiledPlugin: the engine, the linker
// with the two host functions under "tessary_env", the module and the bytes it came
// from), checks that it exports its memory, and instantiates it once, which runs its
// start function once. That first sandbox waits in the plugin's pool.
//
// A sandbox (one store with one instance) serves one call at a time: a call takes one
// from the pool, or makes a fresh one when the pool is empty, and gives it back after a
// success; a sandbox whose call failed in any way is dropped, so nothing a failed call
// left behind reaches a later one. The pool's lock is held only to take or give back
// one sandbox; instantiation and calls run outside it, so concurrent calls on one plugin
// run in different sandboxes. A plugin made by a transition carries the memory snapshot
// that its fresh sandboxes start from and a lineage that sets it apart from its origin.
//
// Identity: a plugin hashes the content hash of its bytes, then its lineage (0 for a
// plugin that `plugin` loaded); the pool and the snapshot take no part.
#pragma once

#include "tessary/foundations/values/bytes.hpp"
#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/calls/plugin_func.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/utils/rc.hpp"

#include "platform/memo/hash128.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/wasm/instance.hpp"
#include "platform/wasm/linker.hpp"
#include "platform/wasm/module.hpp"

#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessary::plugin {

using foundations::Bytes;
using foundations::Str;
using platform::memo::Hash128;

// The full contents of an instance's memory "memory", and its size in pages then.
struct MemorySnapshot {
    std::vector<std::uint8_t> data;
    std::uint64_t pages = 0;
};

// What loading compiled: shared by a plugin and every plugin derived from it.
struct CompiledPlugin {
    platform::wasm::Engine engine;
    platform::wasm::Linker linker;
    platform::wasm::Module module;
    Bytes bytes;
};

// One live instance in a store of its own. The instance refers into the store, so it is
// declared after it (and destroyed before it); a sandbox is moved, never assigned.
struct PluginSandbox {
    platform::wasm::Store store;
    platform::wasm::Instance instance;

    PluginSandbox(platform::wasm::Store s, platform::wasm::Instance i) noexcept
        : store(std::move(s)), instance(std::move(i))
    {
    }
    PluginSandbox(PluginSandbox&&) noexcept = default;
    PluginSandbox& operator=(PluginSandbox&&) = delete;
};

class WasmPlugin {
public:
    WasmPlugin(utils::Rc<CompiledPlugin> compiled, std::optional<MemorySnapshot> snapshot, Hash128 lineage,
               PluginSandbox first);
    WasmPlugin(const WasmPlugin&) = delete;
    WasmPlugin& operator=(const WasmPlugin&) = delete;

    [[nodiscard]] const utils::Rc<CompiledPlugin>& compiled() const noexcept { return m_compiled; }
    [[nodiscard]] const std::optional<MemorySnapshot>& snapshot() const noexcept { return m_snapshot; }
    [[nodiscard]] Hash128 lineage() const noexcept { return m_lineage; }

    // Feeds the plugin's two hash inputs: its bytes' content hash, then its lineage.
    void hash_inputs(platform::memo::SipHasher& hasher) const noexcept;

    // The sandbox given back last, or a fresh instance (with the snapshot restored); the
    // error is the instantiation's.
    [[nodiscard]] std::expected<PluginSandbox, std::string> take_sandbox() const;
    // After a call that succeeded.
    void give_back(PluginSandbox sandbox) const;
    [[nodiscard]] std::size_t idle_sandboxes() const;

private:
    const utils::Rc<CompiledPlugin> m_compiled;
    const std::optional<MemorySnapshot> m_snapshot;
    const Hash128 m_lineage;
    // The only part that changes: the idle sandboxes, the last given back at the end.
    mutable std::mutex m_pool_lock;
    mutable std::vector<PluginSandbox> m_pool;
};

// What a plugin's function value holds: the plugin and the name of one function export.
struct PluginExport {
    utils::Rc<WasmPlugin> plugin;
    Str name;

    // SipHash of the plugin's hash inputs, the name's bytes and a byte 0xFF.
    [[nodiscard]] Hash128 hash() const noexcept;
};

// The record behind a plugin's function value: calling it takes every positional
// argument as bytes and runs the export under the call protocol (plugin_call.hpp).
class PluginExportFunc final : public foundations::PluginFunc {
public:
    explicit PluginExportFunc(PluginExport target) : m_export(std::move(target)), m_hash(m_export.hash()) {}

    [[nodiscard]] std::string_view name() const noexcept override { return m_export.name.view(); }
    [[nodiscard]] Hash128 hash() const noexcept override { return m_hash; }
    [[nodiscard]] diag::SourceResult<foundations::Value> call(foundations::EngineContext& engine,
                                                              foundations::Arguments& args) const override;
    [[nodiscard]] const PluginExport& target() const noexcept { return m_export; }

private:
    PluginExport m_export;
    Hash128 m_hash;
};

// A new sandbox of `compiled`: a store with fresh call data, the instance (its start
// function run), and, with a snapshot, the memory grown to the snapshot's pages and its
// bytes copied over the memory's start. Fails with the instantiation's own text.
[[nodiscard]] std::expected<PluginSandbox, std::string> create_plugin_instance(const CompiledPlugin& compiled,
                                                                               const MemorySnapshot* snapshot);

// Compiles, checks and instantiates the bytes; the new plugin has no snapshot, lineage
// 0 and the first sandbox in its pool. Fails with "failed to load WebAssembly module
// (...)", "plugin does not export its memory", or the instantiation's text.
[[nodiscard]] std::expected<utils::Rc<WasmPlugin>, std::string> plugin_module_new(const Bytes& bytes);

// The module of the plugin: a function value for each function export, in byte order
// of their names; memories, tables and globals are left out. The module has no name.
[[nodiscard]] foundations::Module plugin_to_module(const utils::Rc<WasmPlugin>& plugin);

// plugin_module_new, then plugin_to_module, memoised on the bytes: equal bytes give the
// same module, with the same plugin and pool, until the cache lets the entry go. A
// failure is kept as well.
[[nodiscard]] std::expected<foundations::Module, std::string> load_plugin_module(const Bytes& bytes);

} // namespace tessary::plugin
