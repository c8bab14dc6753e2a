// plugin_func.hpp - PluginFunc: the record behind a function that a plugin exports.
//
// A loaded plugin and the interpreter under it are the plugin library's, above this
// one: a function value holds the record through this base, which knows the export's
// name, its identity and how to run it. Records are made by the plugin library only,
// shared by every copy of the function value and never changed.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/utils/shared_record.hpp"

#include "platform/memo/hash128.hpp"

#include <string_view>

namespace tessary::foundations {

class Arguments;
class Value;
struct EngineContext;

class PluginFunc : public utils::SharedRecord {
public:
    // The name of the export, which is also the function's name.
    [[nodiscard]] virtual std::string_view name() const noexcept = 0;
    // The identity of the plugin and the export: equal for the same export of plugins
    // loaded from equal bytes and derived from them by equal transitions.
    [[nodiscard]] virtual platform::memo::Hash128 hash() const noexcept = 0;
    // Runs the export with the call's arguments; func_call rejects what is left over.
    [[nodiscard]] virtual diag::SourceResult<Value> call(EngineContext& engine, Arguments& args) const = 0;

protected:
    PluginFunc() noexcept = default;
};

} // namespace tessary::foundations
