// wasm_plugin.cpp - loading a plugin, its sandboxes, and its module of function values.
#include "tessary/plugin/wasm_plugin.hpp"

#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/plugin/plugin_call.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/cache.hpp"

#include <algorithm>
#include <utility>

namespace tessary::plugin {

namespace wasm = platform::wasm;

// `first` must already hold the memory that `snapshot` describes, since the pool hands it out
// without restoring anything. save_snapshot keeps to this by passing the very sandbox it copied
// the memory from.
WasmPlugin::WasmPlugin(utils::Rc<CompiledPlugin> compiled, std::optional<MemorySnapshot> snapshot, Hash128 lineage,
                       PluginSandbox first)
    : m_compiled(std::move(compiled)), m_snapshot(std::move(snapshot)), m_lineage(lineage)
{
    m_pool.push_back(std::move(first));
}

// The memory itself is not hashed; the lineage stands for it. A loaded plugin has lineage zero,
// and a transition mixes the function's name and buffers into the previous one, so the same steps
// from the same bytes give equal hashes.
void WasmPlugin::hash_inputs(platform::memo::SipHasher& h) const noexcept
{
    const Hash128 bytes = m_compiled->bytes.hash128();
    h.write_u64(bytes.low);
    h.write_u64(bytes.high);
    h.write_u64(m_lineage.low);
    h.write_u64(m_lineage.high);
}

// The sandbox belongs to the caller from here on. One that is not given back is lost to the pool,
// and an empty pool leads to a new instance rather than a wait.
std::expected<PluginSandbox, std::string> WasmPlugin::take_sandbox() const
{
    {
        std::lock_guard lock(m_pool_lock);
        if (!m_pool.empty()) {
            PluginSandbox sandbox = std::move(m_pool.back());
            m_pool.pop_back();
            return sandbox;
        }
    }
    // Instantiating may take a while; other calls take and give back meanwhile.
    return create_plugin_instance(*m_compiled, m_snapshot ? &*m_snapshot : nullptr);
}

// The memory goes back as the last call left it, with no reset, so a sandbox whose call failed
// must not come here. The pool has no cap: two sandboxes out at once can leave two idle.
void WasmPlugin::give_back(PluginSandbox sandbox) const
{
    std::lock_guard lock(m_pool_lock);
    m_pool.push_back(std::move(sandbox));
}

std::size_t WasmPlugin::idle_sandboxes() const
{
    std::lock_guard lock(m_pool_lock);
    return m_pool.size();
}

Hash128 PluginExport::hash() const noexcept
{
    platform::memo::SipHasher h;
    plugin->hash_inputs(h);
    h.write(name.view());
    // 0xFF is no byte of UTF-8 text, so it marks the end of the name, as in next_lineage.
    h.write_u8(0xFF);
    return h.finish128();
}

std::expected<PluginSandbox, std::string> create_plugin_instance(const CompiledPlugin& compiled,
                                                                 const MemorySnapshot* snapshot)
{
    auto timing = utils::timing_scope_if_enabled("create plugin instance");
    // Each store gets a CallData of its own, so calls running in different sandboxes do not share
    // their state.
    wasm::Store store(compiled.engine, std::make_unique<CallData>());
    auto instance = wasm::Instance::instantiate(store, compiled.module, compiled.linker);
    if (!instance)
        return std::unexpected(instance.error().text());
    if (snapshot != nullptr) {
        auto restoring = utils::timing_scope_if_enabled("restore snapshot");
        auto memory = instance->memory("memory");
        if (!memory)
            throw utils::InternalFault("a plugin's instance without the memory its module exports");
        // The snapshot was taken from an instance of the same module, so it fits the
        // module's limits.
        if (memory->pages() < snapshot->pages) {
            // Growing comes before the write, or the data might not fit. With 2 pages in the new
            // instance and 5 in the snapshot, it grows by 3.
            if (auto grown = memory->grow(snapshot->pages - memory->pages()); !grown)
                return std::unexpected(grown.error().text());
        }
        if (!memory->write(0, snapshot->data))
            throw utils::InternalFault("a plugin's memory snapshot larger than its memory");
    }
    return PluginSandbox(std::move(store), std::move(*instance));
}

std::expected<utils::Rc<WasmPlugin>, std::string> plugin_module_new(const Bytes& bytes)
{
    // The interpreter's defaults, relaxed SIMD off, and the engine's bounds on fuel,
    // memory and tables.
    wasm::Engine engine{wasm::Config{}};
    auto module = wasm::Module::compile(engine, bytes.view());
    if (!module)
        return std::unexpected("failed to load WebAssembly module (" + module.error().text() + ")");
    const wasm::Export* memory = module->find_export("memory");
    // The name alone is not enough, as a function or a global can be exported as `memory` too.
    // Snapshot code counts on this check and treats a missing memory as an internal fault.
    if (memory == nullptr || memory->kind != wasm::ExternKind::Memory)
        return std::unexpected(std::string("plugin does not export its memory"));
    wasm::Linker linker;
    define_host_functions(linker);
    auto compiled = utils::Rc<CompiledPlugin>::make(CompiledPlugin{engine, std::move(linker), std::move(*module), bytes});
    // Instantiating at load turns an unknown import or a trap in the start function into a load
    // error, and the instance is kept for the first call.
    auto first = create_plugin_instance(*compiled, nullptr);
    if (!first)
        return std::unexpected(std::move(first).error());
    return utils::Rc<WasmPlugin>::make(std::move(compiled), std::nullopt, Hash128{}, std::move(*first));
}

foundations::Module plugin_to_module(const utils::Rc<WasmPlugin>& plugin)
{
    std::vector<std::string_view> names;
    for (const wasm::Export& exp : plugin->compiled()->module.exports())
        if (exp.kind == wasm::ExternKind::Func)
            names.push_back(exp.name);
    // Byte order: std::string_view compares as unsigned bytes, a prefix first.
    std::ranges::sort(names);
    foundations::Scope scope;
    // Each record holds a reference to the plugin, so a function value can outlive the module
    // value it came from.
    for (std::string_view name : names) {
        auto record = utils::SharedRef<foundations::PluginFunc>::make<PluginExportFunc>(PluginExport{plugin, Str(name)});
        scope.define(Str(name), foundations::Value(foundations::Func::plugin(std::move(record))));
    }
    return foundations::module_unnamed(std::move(scope));
}

namespace {

// Loads are keyed by the bytes and compared by them, so two byte strings never share a
// plugin, whatever their hashes.
struct PluginBytesKey {
    using Value = Bytes;
    [[nodiscard]] static Hash128 hash(const Bytes& bytes) noexcept { return bytes.hash128(); }
    [[nodiscard]] static bool equal(const Bytes& stored, const Bytes& given) noexcept { return stored == given; }
};

} // namespace

// The result is cached whether it is a module or an error. Equal bytes found in the cache share
// one module and so one sandbox pool, without running the start function again.
std::expected<foundations::Module, std::string> load_plugin_module(const Bytes& bytes)
{
    using Result = std::expected<foundations::Module, std::string>;
    static auto& cache = *new platform::memo::Cache<PluginBytesKey, Result>();
    return cache.call(bytes, [&]() -> Result {
        auto plugin = plugin_module_new(bytes);
        if (!plugin)
            return std::unexpected(std::move(plugin).error());
        return plugin_to_module(*plugin);
    });
}

} // namespace tessary::plugin
