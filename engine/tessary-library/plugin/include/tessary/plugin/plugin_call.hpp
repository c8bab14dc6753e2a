// plugin_call.hpp - the call protocol between the engine and a plugin's code.
//
// A plugin function exchanges only byte buffers. An export takes one i32 per argument,
// the buffer's length, and returns one i32. To read its arguments the guest calls
// "wasm_minimal_protocol_write_args_to_buffer" (module "tessary_env") with the address of
// a buffer large enough for all of them; they are written there back to back. Before
// it returns it hands its output to "wasm_minimal_protocol_send_result_to_host" (address,
// length), which copies it at once. Return code 0: the output is the result; 1: the
// output is a UTF-8 error message (an empty one is reported as no message given);
// anything else breaks the protocol.
//
// Each call runs under its own fuel; the document's calls together run under the
// compilation's budget (work_budget.hpp), which the callers charge with the
// instructions a call ran and the bytes it returned.
//
// The host functions never trap the guest. An access outside the memory is recorded in
// the sandbox's call data (the last failing host call's first failed access) and
// reported once the export has returned, before its return code is looked at.
// Addresses and lengths are checked in 64-bit arithmetic before anything is copied or
// allocated, so a guest cannot make the engine reserve memory it does not have.
#pragma once

#include "tessary/plugin/wasm_plugin.hpp"

#include "platform/wasm/linker.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::plugin {

struct MemoryFault {
    enum class Access : std::uint8_t { Read, Write };
    std::uint64_t offset;  // the guest address where the failed access began
    std::uint64_t length;
    Access access;
};

// The host data of every sandbox's store; touched only by the call holding the sandbox.
struct CallData final : platform::wasm::HostData {
    std::vector<Bytes> pending_args;        // until the guest fetches them
    std::vector<std::uint8_t> result_buffer;  // what the guest sent last
    std::optional<MemoryFault> fault;
};

// Defines the two host functions under "tessary_env" (a fresh linker cannot refuse them).
void define_host_functions(platform::wasm::Linker& linker);

// Runs export `name` in the sandbox with the buffers. Signature and argument count are
// checked before any guest code runs.
[[nodiscard]] std::expected<Bytes, std::string> plugin_call_protocol(PluginSandbox& sandbox, std::string_view name,
                                                                     std::vector<Bytes> buffers);

// Takes a sandbox of the plugin, runs the protocol, gives the sandbox back after a
// success and drops it after a failure.
[[nodiscard]] std::expected<Bytes, std::string> run_plugin_call(const WasmPlugin& plugin, std::string_view name,
                                                                std::vector<Bytes> buffers);

// Feeds the number of buffers (8 bytes, little-endian) and each buffer's content hash.
void hash_buffers(platform::memo::SipHasher& hasher, const std::vector<Bytes>& buffers) noexcept;

// The memoisation key of a call or a transition: the export's hash, then the buffers.
[[nodiscard]] Hash128 plugin_call_key(const PluginExport& target, const std::vector<Bytes>& buffers) noexcept;

// run_plugin_call, memoised on plugin_call_key; failures are kept too.
[[nodiscard]] std::expected<Bytes, std::string> call_plugin(const PluginExport& target, std::vector<Bytes> buffers);

} // namespace tessary::plugin
