// plugin_function.hpp - `plugin` and `plugin.transition`, the functions of the library.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/loading/data_source.hpp"

namespace tessary::plugin {

// `plugin(source)`: the module of the WebAssembly plugin at a path or in bytes. Its
// scope holds `transition`.
extern const foundations::FuncTable plugin_function;
// `plugin.transition(func, ..arguments)`.
extern const foundations::FuncTable transition_function;

// Loads the source (a failure there is returned as it is), then the plugin from its
// bytes (load_plugin_module); a failure to load is one error at `span`, the source's.
[[nodiscard]] diag::SourceResult<foundations::Module> load_plugin(const foundations::EngineContext& engine,
                                                                  const loading::DataSource& source,
                                                                  syntax::Span span);

} // namespace tessary::plugin
