// plugin_call.cpp - the host functions, the call protocol and the memoised call path.
//
// Within one call the sandbox's CallData goes from {buffers pending, no fault} to
// {buffers taken, result sent, no fault}; the protocol empties the fault and the result
// afterwards, so a sandbox given back carries neither. Buffers the guest never fetched
// stay pending until the next call replaces them.
#include "tessary/plugin/plugin_call.hpp"

#include "plugin_work.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/cache.hpp"

#include <fmt/format.h>

#include <utility>

namespace tessary::plugin {

namespace wasm = platform::wasm;

namespace {

constexpr std::string_view call_host_module = "tessary_env";

CallData& call_data_of(wasm::Caller& caller) { return static_cast<CallData&>(caller.host_data()); }

// The guest's address: an i32 read as unsigned.
std::uint64_t call_address(const wasm::Value& value) { return static_cast<std::uint32_t>(value.as_i32()); }

// Writes the pending buffers back to back from the given address.
void call_write_args(wasm::Caller& caller, std::span<const wasm::Value> params, std::span<wasm::Value>)
{
    CallData& data = call_data_of(caller);
    std::vector<Bytes> buffers = std::exchange(data.pending_args, {});  // a second fetch writes nothing
    std::uint64_t offset = call_address(params[0]);
    auto memory = caller.memory("memory");
    for (const Bytes& buffer : buffers) {
        if (!memory || !memory->write(offset, buffer.view())) {
            data.fault = MemoryFault{offset, buffer.size(), MemoryFault::Access::Write};
            return;  // the remaining buffers are dropped
        }
        offset += buffer.size();
    }
}

// Copies the guest's output; the last send wins, a failed one leaves nothing.
void call_send_result(wasm::Caller& caller, std::span<const wasm::Value> params, std::span<wasm::Value>)
{
    CallData& data = call_data_of(caller);
    data.result_buffer.clear();
    const std::uint64_t offset = call_address(params[0]);
    const std::uint64_t length = call_address(params[1]);
    auto memory = caller.memory("memory");
    // The range is checked before the buffer is made, so a bogus length allocates nothing.
    if (!memory || !memory->contains(offset, length)) {
        data.fault = MemoryFault{offset, length, MemoryFault::Access::Read};
        return;
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(length));
    if (memory->read(offset, out))
        data.result_buffer = std::move(out);
}

std::string call_fault_text(const MemoryFault& fault)
{
    const std::string_view access = fault.access == MemoryFault::Access::Read ? "read" : "write";
    return fmt::format("plugin tried to {0} out of bounds: pointer {1:#x} is out of bounds for {0} of length {2}",
                       access, fault.offset, fault.length);
}

std::string call_export_text(std::string_view prefix, std::string_view name, std::string_view rest)
{
    return std::string(prefix) + "`" + std::string(name) + "`" + std::string(rest);
}

} // namespace

void define_host_functions(wasm::Linker& linker)
{
    using wasm::ValueType;
    auto send = linker.define(std::string(call_host_module), "wasm_minimal_protocol_send_result_to_host",
                              wasm::FuncType{{ValueType::I32, ValueType::I32}, {}}, &call_send_result);
    auto write = linker.define(std::string(call_host_module), "wasm_minimal_protocol_write_args_to_buffer",
                               wasm::FuncType{{ValueType::I32}, {}}, &call_write_args);
    if (!send || !write)
        throw utils::InternalFault("a fresh linker refused the plugin host functions");
}

std::expected<Bytes, std::string> plugin_call_protocol(PluginSandbox& sandbox, std::string_view name,
                                                       std::vector<Bytes> buffers)
{
    auto func = sandbox.instance.func(name);
    if (!func)
        throw utils::InternalFault("a plugin function without its export");
    const wasm::FuncType& type = func->type();
    for (wasm::ValueType param : type.params)
        if (param != wasm::ValueType::I32)
            return std::unexpected(
                call_export_text("plugin function ", name, " has a parameter that is not a 32-bit integer"));
    if (type.results.size() != 1 || type.results[0] != wasm::ValueType::I32)
        return std::unexpected(
            call_export_text("plugin function ", name, " does not return exactly one 32-bit integer"));
    const std::size_t wanted = type.params.size();
    if (wanted != buffers.size())
        return std::unexpected(fmt::format("plugin function takes {} argument{}, but {} {} given", wanted,
                                           wanted == 1 ? "" : "s", buffers.size(),
                                           buffers.size() == 1 ? "was" : "were"));

    std::vector<wasm::Value> params;
    params.reserve(buffers.size());
    for (const Bytes& buffer : buffers)
        params.push_back(wasm::Value::i32(static_cast<std::int32_t>(static_cast<std::uint32_t>(buffer.size()))));
    auto& data = static_cast<CallData&>(sandbox.store.host_data());
    data.pending_args = std::move(buffers);
    // A start function may have sent or faulted already: a call's output is its own.
    data.result_buffer.clear();
    data.fault.reset();

    auto returned = func->call(params);
    if (!returned)
        return std::unexpected("plugin panicked: " + returned.error().text());
    // An access out of bounds fails the call whatever the guest returned.
    if (std::optional<MemoryFault> fault = std::exchange(data.fault, std::nullopt))
        return std::unexpected(call_fault_text(*fault));
    std::vector<std::uint8_t> output = std::exchange(data.result_buffer, {});
    switch ((*returned)[0].as_i32()) {
    case 0: return Bytes::from_vector(std::move(output));
    case 1: {
        if (foundations::validate_utf8(output))
            return std::unexpected(std::string("plugin errored, but did not return a valid error message"));
        if (output.empty())
            return std::unexpected(std::string("plugin errored without giving a message"));
        return std::unexpected("plugin errored with: " + std::string(output.begin(), output.end()));
    }
    default: return std::unexpected(std::string("plugin did not respect the protocol"));
    }
}

std::expected<Bytes, std::string> run_plugin_call(const WasmPlugin& plugin, std::string_view name,
                                                  std::vector<Bytes> buffers)
{
    auto sandbox = plugin.take_sandbox();
    if (!sandbox)
        return std::unexpected(std::move(sandbox).error());
    auto result = plugin_call_protocol(*sandbox, name, std::move(buffers));
    // A sandbox whose call failed is dropped here: the next call takes another.
    if (result)
        plugin.give_back(std::move(*sandbox));
    return result;
}

void hash_buffers(platform::memo::SipHasher& h, const std::vector<Bytes>& buffers) noexcept
{
    h.write_u64(buffers.size());
    for (const Bytes& buffer : buffers) {
        const Hash128 content = buffer.hash128();
        h.write_u64(content.low);
        h.write_u64(content.high);
    }
}

Hash128 plugin_call_key(const PluginExport& target, const std::vector<Bytes>& buffers) noexcept
{
    const Hash128 exported = target.hash();
    platform::memo::SipHasher h;
    h.write_u64(exported.low);
    h.write_u64(exported.high);
    hash_buffers(h, buffers);
    return h.finish128();
}

std::expected<Bytes, std::string> call_plugin(const PluginExport& target, std::vector<Bytes> buffers)
{
    using Result = std::expected<Bytes, std::string>;
    auto timing = utils::timing_scope_if_enabled("call plugin");
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, Result>();
    return cache.call(plugin_call_key(target, buffers),
                      [&]() -> Result { return run_plugin_call(*target.plugin, target.name.view(), std::move(buffers)); });
}

diag::SourceResult<foundations::Value> PluginExportFunc::call(foundations::EngineContext& engine,
                                                              foundations::Arguments& args) const
{
    std::vector<Bytes> buffers = TESSARY_TRY(args.all<Bytes>());
    const PluginWork work(engine);
    auto result = call_plugin(m_export, std::move(buffers));
    work.charge(args.span(), result ? result->size() : 0);
    if (!result)
        return std::unexpected(diag::error_at(args.span(), utils::SharedText(std::move(result).error())));
    return foundations::Value(std::move(*result));
}

} // namespace tessary::plugin
