// routines.hpp - Routines: the routine table, the engine's entry points that the library
// calls back into.
//
// The library sits below the evaluator, so the evaluator hands its entry points in
// through the engine context instead of being linked into it. The table is built once
// where every library is visible, native show rules first, and only read afterwards.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/styles/native_rules.hpp"
#include "tessary/syntax/span.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessary::introspection { class LocationSplitter; }
namespace tessary::realize { struct RealizeMode; struct RealizedItem; class RealizeArenas; }

namespace tessary::visualize { struct Color; }

namespace tessary::layout {
class Frame;
struct Region;
} // namespace tessary::layout

namespace tessary::foundations {

class Arguments;
class Content;
class Func;
class Module;
class Scope;
class StyleChain;
class Styles;
class Value;
struct ClosureRecord;
struct EngineContext;

// The syntax a source text is parsed as; the numbers are the parser's modes.
enum class EvalMode : std::uint8_t { Markup = 0, Math = 1, Code = 2 };

struct Routines {
    // The engine's own show rules per element and export target.
    NativeRuleTable native_rules;
    // Parses `text` (placed at `span`) in `mode` and evaluates it with the bindings of
    // `scope` visible; the value, or the diagnostics of parsing and evaluation.
    diag::SourceResult<Value> (*evaluate_source_text)(EngineContext& engine, std::string_view text,
                                                      syntax::Span span, EvalMode mode, Scope scope) = nullptr;
    // Calls a user-defined function (`func` holds `closure`) with the arguments, which
    // it consumes; memoised on the function and the arguments.
    diag::SourceResult<Value> (*call_closure)(const Func& func, const ClosureRecord& closure, EngineContext& engine,
                                              Arguments args) = nullptr;
    // Lays `content` out under `styles` into one frame that fits `region`, its elements
    // located by `locator`; layout puts its routine here (a stand-in that makes empty
    // frames of the region's size for now).
    diag::SourceResult<layout::Frame> (*layout_single_frame)(EngineContext& engine, const Content& content,
                                                             introspection::LocationSplitter& locator,
                                                             StyleChain styles, const layout::Region& region) = nullptr;
    // The text element's set rule: its properties as a style list. The text module's,
    // handed in where it is linked; without it the text element takes no property.
    diag::SourceResult<Styles> (*text_set)(EngineContext& engine, Arguments& args) = nullptr;
    // Realizes content for layout (realize.hpp of the realization library).
    diag::SourceResult<std::vector<realize::RealizedItem>> (*realize)(const realize::RealizeMode& mode, EngineContext& engine, introspection::LocationSplitter& locator, realize::RealizeArenas& arenas, const Content& content, const StyleChain& styles) = nullptr;
    // Builds the module "html" that the global library binds when it is built with the
    // HTML feature; the HTML library's. Without it no `html` is bound.
    Module (*build_html_module)() = nullptr;
    // Wraps content in an HTML "span" whose style gives the colour; the HTML library's.
    Content (*html_styled_span)(Content content, visualize::Color color) = nullptr;
};

} // namespace tessary::foundations
