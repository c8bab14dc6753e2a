// transition.hpp - plugin.transition: a new plugin from the memory that one call leaves.
//
// Calls are treated as pure: memoised, and run in whichever sandbox the pool hands out.
// A plugin that needs set-up with effects runs it through a transition instead: one
// export call, kept for its effect on the linear memory, gives a new plugin whose
// sandboxes start from that memory. The plugin it came from does not change. The new
// plugin shares the compiled module, keeps the sandbox that ran the call as its first
// (with its globals as the call left them) and carries the snapshot for every later one;
// only the memory is saved. Its lineage hashes the origin's lineage with the export's
// name and the buffers, so every chain of transitions has an identity of its own.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/plugin/wasm_plugin.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::plugin {

// SipHash of the previous lineage, the name's bytes and 0xFF, the number of buffers and
// each buffer's content hash.
[[nodiscard]] Hash128 next_lineage(Hash128 previous, std::string_view name, const std::vector<Bytes>& buffers) noexcept;

// Runs the export once on a sandbox of `plugin` and makes the derived plugin around the
// memory it left.
[[nodiscard]] std::expected<utils::Rc<WasmPlugin>, std::string> save_snapshot(const utils::Rc<WasmPlugin>& plugin,
                                                                               std::string_view name,
                                                                               std::vector<Bytes> buffers);

// A transition's module, and the bytes of the memory snapshot it keeps.
struct TransitionOutcome {
    std::expected<foundations::Module, std::string> module;
    std::uint64_t snapshot_bytes = 0;
};

// save_snapshot and plugin_to_module, memoised in a cache of its own on the key of a
// call; equal transitions give the same module, failures are kept too.
[[nodiscard]] TransitionOutcome transition_plugin(const PluginExport& target, std::vector<Bytes> buffers);

} // namespace tessary::plugin

namespace tessary::foundations {

// The `func` of a transition: a function, or a value that stands for one (a symbol or a
// type), that is a plugin's function; "expected plugin function" for any other function.
template <>
struct Cast<plugin::PluginExport> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<plugin::PluginExport> cast(Value v);
    [[nodiscard]] static CastSpec describe();
};

} // namespace tessary::foundations
