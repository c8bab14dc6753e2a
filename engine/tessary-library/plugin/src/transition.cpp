// transition.cpp - deriving a plugin from the memory that one call leaves behind.
#include "tessary/plugin/transition.hpp"

#include "tessary/foundations/casts/cast_description.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/plugin/plugin_call.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/cache.hpp"

#include <utility>

namespace tessary::foundations {

bool Cast<plugin::PluginExport>::is(const Value& v) noexcept { return is_func_like(v); }

diag::HintedResult<plugin::PluginExport> Cast<plugin::PluginExport>::cast(Value v)
{
    // A symbol or a type becomes a function as any function argument does; that
    // failure, and the cast message for anything else, pass unchanged.
    Func func = TESSARY_TRY(func_from_value(std::move(v)));
    // Plugin records are made by the plugin library alone; a check costs nothing here.
    const auto* record = dynamic_cast<const plugin::PluginExportFunc*>(func.plugin_record());
    if (record == nullptr)
        return std::unexpected(diag::HintedString("expected plugin function"));
    return record->target();
}

CastSpec Cast<plugin::PluginExport>::describe() { return CastSpec::of_kind(ValueKind::Function); }

} // namespace tessary::foundations

namespace tessary::plugin {

namespace wasm = platform::wasm;

Hash128 next_lineage(Hash128 previous, std::string_view name, const std::vector<Bytes>& buffers) noexcept
{
    platform::memo::SipHasher h;
    h.write_u64(previous.low);
    h.write_u64(previous.high);
    h.write(name);
    h.write_u8(0xFF);
    hash_buffers(h, buffers);
    return h.finish128();
}

std::expected<utils::Rc<WasmPlugin>, std::string> save_snapshot(const utils::Rc<WasmPlugin>& plugin,
                                                                 std::string_view name, std::vector<Bytes> buffers)
{
    const Hash128 lineage = next_lineage(plugin->lineage(), name, buffers);
    auto sandbox = plugin->take_sandbox();
    if (!sandbox)
        return std::unexpected(std::move(sandbox).error());
    // The result is dropped: a transition keeps the effect, not the output.
    if (auto called = plugin_call_protocol(*sandbox, name, std::move(buffers)); !called)
        return std::unexpected(std::move(called).error());

    MemorySnapshot snapshot;
    {
        auto saving = utils::timing_scope_if_enabled("save snapshot");
        auto memory = sandbox->instance.memory("memory");
        if (!memory)
            throw utils::InternalFault("a plugin's instance without the memory its module exports");
        const std::span<const std::uint8_t> bytes = memory->data();
        snapshot.data.assign(bytes.begin(), bytes.end());
        snapshot.pages = memory->byte_size() / wasm::Memory::page_size;
    }
    // The sandbox leaves the origin for good and becomes the new plugin's first.
    return utils::Rc<WasmPlugin>::make(plugin->compiled(), std::move(snapshot), lineage, std::move(*sandbox));
}

TransitionOutcome transition_plugin(const PluginExport& target, std::vector<Bytes> buffers)
{
    auto timing = utils::timing_scope_if_enabled("transition plugin");
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, TransitionOutcome>();
    return cache.call(plugin_call_key(target, buffers), [&]() -> TransitionOutcome {
        auto derived = save_snapshot(target.plugin, target.name.view(), std::move(buffers));
        if (!derived)
            return {std::unexpected(std::move(derived).error()), 0};
        const std::uint64_t kept = (*derived)->snapshot() ? (*derived)->snapshot()->data.size() : 0;
        return {plugin_to_module(*derived), kept};
    });
}

} // namespace tessary::plugin
