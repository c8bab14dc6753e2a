// plugin_function.cpp - the registrations of `plugin` and `plugin.transition`.
#include "tessary/plugin/plugin_function.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/plugin/transition.hpp"
#include "tessary/plugin/wasm_plugin.hpp"

#include "plugin_work.hpp"
#include "tessary/utils/timing_scopes.hpp"

namespace tessary::plugin {

using foundations::Arguments;
using foundations::CastSpec;
using foundations::EngineContext;
using foundations::ParamSpec;
using foundations::Value;
using foundations::ValueKind;

// The bytes go through the memoised load_plugin_module. The data source's own errors pass on as
// they are, while the plain string of a failed load becomes an error at `span`.
diag::SourceResult<foundations::Module> load_plugin(const EngineContext& engine, const loading::DataSource& source,
                                                    syntax::Span span)
{
    loading::LoadedData data = TESSARY_TRY(loading::data_source_load(engine, source, span));
    const PluginWork work(engine);  // the start function's instructions
    std::expected<foundations::Module, std::string> loaded = [&] {
        auto timing = utils::timing_scope_if_enabled("load plugin");
        return load_plugin_module(data.bytes);
    }();
    // Charging comes before the check of `loaded`, so a module that fails in its start function
    // still pays for what it ran. charge can throw past the budget, and then the load's own error
    // is not reported.
    work.charge(span);
    if (!loaded)
        return std::unexpected(diag::error_at(span, utils::SharedText(loaded.error())));
    return std::move(*loaded);
}

namespace {

diag::SourceResult<Value> plugin_function_call(EngineContext& engine, Arguments& args)
{
    // `span` is the argument's and not the call's: in `#let x = plugin(1)` an error is reported at
    // column 17, where the argument starts.
    auto [source, span] = TESSARY_TRY(args.expect_spanned<loading::DataSource>("source"));
    TESSARY_TRY(args.finish());  // before anything is loaded
    return Value(TESSARY_TRY(load_plugin(engine, source, span)));
}

diag::SourceResult<Value> transition_function_call(EngineContext& engine, Arguments& args)
{
    // The target is taken first, so that `all` below meets the buffers alone. A function that is
    // no plugin export is refused here.
    PluginExport target = TESSARY_TRY(args.expect<PluginExport>("func"));
    std::vector<Bytes> buffers = TESSARY_TRY(args.all<Bytes>());
    TESSARY_TRY(args.finish());  // before the guest runs
    const PluginWork work(engine);
    auto derived = transition_plugin(target, std::move(buffers));
    // snapshot_bytes is part of the memoised outcome, so a cached transition pays for its snapshot
    // again though it adds no instructions. It is 0 for a failed one, and charge then counts
    // instructions alone.
    work.charge(args.span(), derived.snapshot_bytes);
    if (!derived.module)
        return std::unexpected(diag::error_at(args.span(), utils::SharedText(derived.module.error())));
    return Value(std::move(*derived.module));
}

CastSpec plugin_module_spec() { return CastSpec::of_kind(ValueKind::Module); }
CastSpec plugin_bytes_spec() { return CastSpec::of_kind(ValueKind::Bytes); }

constexpr ParamSpec plugin_params[] = {
    {"source", "A path to a WebAssembly file or raw WebAssembly bytes.",
     &foundations::describe_of<loading::DataSource>, nullptr, true, false, false, true, false}};

// Of the five flags the third differs: it is set for `arguments` alone, the parameter that is read
// with args.all.
constexpr ParamSpec transition_params[] = {
    {"func", "The plugin function to call.", &foundations::describe_of<PluginExport>, nullptr, true, false, false,
     true, false},
    {"arguments", "The byte buffers to call the function with.", &plugin_bytes_spec, nullptr, true, false, true, true,
     false}};

// Built on the first call and shared from then on. plugin_function holds this function's address,
// which is how `plugin.transition` is found.
const foundations::Scope& plugin_scope()
{
    static const foundations::Scope scope = [] {
        foundations::Scope s;
        s.define_func(transition_function);
        return s;
    }();
    return scope;
}

} // namespace

const foundations::FuncTable transition_function{
    "transition", "Transition",
    "Runs a plugin function once for its effect on the plugin's memory and gives a new plugin module whose "
    "functions start from the memory that the call left.",
    {}, transition_params, &plugin_module_spec, &transition_function_call};

const foundations::FuncTable plugin_function{
    "plugin", "Plugin",
    "Loads a WebAssembly module as a plugin: a module with one function for each function that the WebAssembly "
    "module exports, each taking byte buffers and giving bytes.",
    {}, plugin_params, &plugin_module_spec, &plugin_function_call, &plugin_scope};

} // namespace tessary::plugin
