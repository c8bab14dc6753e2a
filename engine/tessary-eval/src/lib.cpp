// lib.cpp - the evaluation of a file and of a source text, memoised, and the routine table.
//
// Both entries are memoised in a process-wide cache. A file is keyed by its id, the hash
// of its text (which determines its tree) and the route that leads to it (its depth and
// the files on it, since both decide what the depth and cycle checks inside answer); a
// text by the text, its span, its mode and the scope it sees. The world, the traced span
// and the sink are tracked: a cached result is reused while the world answers every
// recorded read as before and the traced span lies where it lay, and the sink's recorded
// calls are replayed into the sink of the run that reuses it. Failures are cached alike.
// Entries no compilation used for a while are dropped by platform::memo::evict().
#include "tessary/eval/eval.hpp"

#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/content_display.hpp"
#include "tessary/foundations/element_sequence.hpp"
#include "tessary/foundations/hash.hpp"
#include "tessary/foundations/scope.hpp"
#include "tessary/foundations/standard_library.hpp"
#include "tessary/foundations/value_spanned.hpp"
#include "tessary/foundations/world.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/syntax/parser.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <fmt/format.h>

namespace tessary::eval {

namespace {

namespace memo = platform::memo;
using foundations::Module;
using foundations::SinkTracking;
using foundations::TracedSpanTracking;
using foundations::WorldTracking;

diag::Diagnostics syntax_errors(const syntax::SyntaxNode& root)
{
    diag::Diagnostics list;
    for (const auto& error : root.collect_errors()) {
        auto diagnostic = diag::diagnostic_error(error.span, error.message);
        for (const auto& hint : error.hints)
            diag::diagnostic_hint(diagnostic, hint);
        list.push_back(std::move(diagnostic));
    }
    return list;
}

// The file's stem: the last component without its last extension; a component whose only
// dot leads stays whole.
std::string module_name(syntax::FileId id)
{
    std::string_view name = syntax::file_id_path(id).file_name();
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot != 0)
        name = name.substr(0, dot);
    return std::string(name);
}

void hash_route(memo::SipHasher& hasher, const diag::RecursionTrack& route)
{
    std::uint64_t depth = 0;
    for (const diag::RecursionTrack* track = &route; track != nullptr; track = track->outer()) {
        if (track->outer() != nullptr)
            depth += track->own_depth();
        if (auto id = track->file_id())
            hasher.write_u64(id->raw());
    }
    hasher.write_u64(depth);
}

memo::Hash128 library_hash(const foundations::StandardLibrary& library) { return library.hash; }

using ModuleResult = diag::SourceResult<Module>;
using FileCache = memo::Cache<memo::HashKey, ModuleResult, WorldTracking, TracedSpanTracking, SinkTracking>;
using TextCache = memo::Cache<memo::HashKey, diag::SourceResult<Value>, WorldTracking, SinkTracking>;

FileCache& file_cache()
{
    static FileCache cache;
    return cache;
}

TextCache& text_cache()
{
    static TextCache cache;
    return cache;
}

// The plain inputs of a file evaluation and the tracked ones, as the caller holds them.
struct FileInputs {
    const foundations::Routines& routines;
    const foundations::World& world;
    memo::Constraint<WorldTracking>* world_constraint;
    const foundations::StandardLibrary& library;
    foundations::TracedSpanHandle traced;
    foundations::SinkHandle sink;
    const diag::RecursionTrack& route;
};

ModuleResult eval_unmemoised(const FileInputs& in, const syntax::Source& source)
{
    const auto& root = source.root();
    // The import checks the route before it evaluates, so only a fault of ours gets here.
    if (in.route.contains(source.id()))
        throw utils::InternalFault(fmt::format("Tried to cyclicly evaluate {}", syntax::file_id_path(source.id()).text()));
    diag::RecursionTrack nested(&in.route, source.id());
    foundations::EngineContext engine{in.sink, nested, &in.world, &in.routines};
    engine.traced = in.traced;
    engine.world_constraint = in.world_constraint;
    engine.library = &in.library;
    EvalState state = eval_state_new(engine, foundations::ScopeStack(&in.library), root.span());

    if (auto errors = syntax_errors(root); !errors.empty() && !state.inspected)
        return std::unexpected(std::move(errors));
    auto markup = ast::Markup::from_untyped(root);
    if (!markup)
        throw utils::InternalFault("the root of a file is not markup");
    auto content = eval_markup(state, *markup);
    if (!content)
        return std::unexpected(std::move(content).error());
    if (state.flow)
        return std::unexpected(diag::diagnostics_of_one(loop_control_error(*state.flow)));

    auto module = foundations::module_new(module_name(source.id()), std::move(state.scopes.top()));
    module = foundations::module_with_content(std::move(module), std::move(content).value());
    return foundations::module_with_file_id(std::move(module), source.id());
}

ModuleResult eval_memoised(const FileInputs& in, const syntax::Source& source)
{
    memo::SipHasher hasher;
    hasher.write_u64(source.id().raw());
    const memo::Hash128 text = foundations::source_text_hash(source);
    hasher.write_u64(text.low);
    hasher.write_u64(text.high);
    hash_route(hasher, in.route);
    const memo::Hash128 lib = library_hash(in.library);
    hasher.write_u64(lib.low);
    hasher.write_u64(lib.high);

    return file_cache().call(
        hasher.finish128(), memo::Tracked<WorldTracking>(in.world, in.world_constraint), in.traced.tracked(),
        in.sink.tracked(),
        [&](memo::Tracked<WorldTracking> world, memo::Tracked<TracedSpanTracking> traced,
            memo::Tracked<SinkTracking> sink) {
            FileInputs inner{in.routines, world.input(), world.constraint(), in.library,
                             foundations::TracedSpanHandle(traced), foundations::SinkHandle(sink), in.route};
            return eval_unmemoised(inner, source);
        });
}

// --- evaluation of a source text ---

ValueResult eval_math_text(EvalState& state, ast::Math math, syntax::Span span)
{
    std::vector<Content> items;
    for (ast::Expr expr : math.exprs()) {
        auto value = eval_expr(state, expr);
        if (!value)
            return std::unexpected(std::move(value).error());
        items.push_back(foundations::value_display_content(std::move(value).value()));
        if (state.flow)
            break;
    }
    // The equation is the math module's element; it is called as a document would.
    const auto* library = state.scopes.library();
    const foundations::Binding* equation = library ? library->math.scope().get("equation") : nullptr;
    if (equation == nullptr || equation->value.kind() != foundations::ValueKind::Function)
        return std::unexpected(diag::error_at(span, "math.equation is not in the library"));
    foundations::Arguments args(span);
    args.push_positional(Value(foundations::content_sequence(std::move(items))), span);
    args.push_named(foundations::Str("block"), Value(false), span);
    auto result = foundations::func_call(equation->value.as_func(), state.engine, std::move(args));
    if (!result)
        return result;
    return foundations::value_spanned(std::move(result).value(), span);
}

diag::SourceResult<Value> evaluate_unmemoised(foundations::EngineContext& caller, std::string_view text,
                                              syntax::Span span, foundations::EvalMode mode,
                                              const foundations::Scope& scope)
{
    syntax::SyntaxNode root = mode == foundations::EvalMode::Code   ? syntax::parse_code(text)
                              : mode == foundations::EvalMode::Math ? syntax::parse_math(text)
                                                                    : syntax::parse(text);
    root.set_span(span);
    if (auto errors = syntax_errors(root); !errors.empty())
        return std::unexpected(std::move(errors));

    // A fresh route, no traced span, no layout index and no context: the text sees nothing
    // of where it is evaluated but the world, the sink, the library and its scope.
    diag::RecursionTrack route;
    foundations::EngineContext engine{caller.sink, route, caller.world, caller.routines};
    engine.world_constraint = caller.world_constraint;
    engine.library = caller.library;
    foundations::ScopeStack scopes(caller.library);
    scopes.top() = scope;
    scopes.enter();
    EvalState state = eval_state_new(engine, std::move(scopes), root.span());

    ValueResult result = [&]() -> ValueResult {
        switch (mode) {
        case foundations::EvalMode::Code: {
            auto code = ast::Code::from_untyped(root);
            if (!code)
                throw utils::InternalFault("a parsed code text is not code");
            return eval_code(state, *code);
        }
        case foundations::EvalMode::Math: {
            auto math = ast::Math::from_untyped(root);
            if (!math)
                throw utils::InternalFault("a parsed math text is not math");
            return eval_math_text(state, *math, span);
        }
        case foundations::EvalMode::Markup: break;
        }
        auto markup = ast::Markup::from_untyped(root);
        if (!markup)
            throw utils::InternalFault("a parsed markup text is not markup");
        auto content = eval_markup(state, *markup);
        if (!content)
            return std::unexpected(std::move(content).error());
        return Value(std::move(content).value());
    }();
    if (!result)
        return result;
    if (state.flow)
        return std::unexpected(diag::diagnostics_of_one(loop_control_error(*state.flow)));
    return result;
}

diag::SourceResult<Value> evaluate_source_text(foundations::EngineContext& caller, std::string_view text,
                                               syntax::Span span, foundations::EvalMode mode, foundations::Scope scope)
{
    if (caller.world == nullptr)
        return evaluate_unmemoised(caller, text, span, mode, scope);
    memo::SipHasher hasher;
    hasher.write_str(text);
    hasher.write_u64(span.raw());
    hasher.write_u8(static_cast<std::uint8_t>(mode));
    foundations::scope_hash(hasher, scope);
    if (caller.library != nullptr) {
        const memo::Hash128 lib = library_hash(*caller.library);
        hasher.write_u64(lib.low);
        hasher.write_u64(lib.high);
    }
    return text_cache().call(
        hasher.finish128(), memo::Tracked<WorldTracking>(*caller.world, caller.world_constraint),
        caller.sink.tracked(),
        [&](memo::Tracked<WorldTracking> world, memo::Tracked<SinkTracking> sink) {
            diag::RecursionTrack unused;
            foundations::EngineContext inner{foundations::SinkHandle(sink), unused, &world.input(), caller.routines};
            inner.world_constraint = world.constraint();
            inner.library = caller.library;
            return evaluate_unmemoised(inner, text, span, mode, scope);
        });
}

} // namespace

EvalState eval_state_new(foundations::EngineContext engine, foundations::ScopeStack scopes, syntax::Span span)
{
    // Asked only for the file being evaluated, so a cached evaluation depends only on
    // whether the traced span lies in its own file.
    std::optional<syntax::Span> inspected;
    if (auto id = span.file_id())
        inspected = engine.traced.get(*id);
    return EvalState{engine, std::nullopt, std::move(scopes), inspected};
}

diag::SourceResult<Module> eval(const foundations::Routines& routines, const foundations::World& world,
                                const foundations::StandardLibrary& library, foundations::SinkHandle sink,
                                const diag::RecursionTrack& route, const syntax::Source& source,
                                foundations::TracedSpanHandle traced)
{
    return eval_memoised(FileInputs{routines, world, nullptr, library, traced, sink, route}, source);
}

diag::SourceResult<Module> eval_file(const foundations::EngineContext& caller, const syntax::Source& source)
{
    if (caller.world == nullptr || caller.routines == nullptr || caller.library == nullptr)
        throw utils::InternalFault("a file is evaluated without world, routines or library");
    return eval_memoised(FileInputs{*caller.routines, *caller.world, caller.world_constraint, *caller.library,
                                    caller.traced, caller.sink, caller.route},
                         source);
}

const foundations::Routines& eval_routines()
{
    static const foundations::Routines routines = [] {
        foundations::Routines table;
        table.evaluate_source_text = &evaluate_source_text;
        return table;
    }();
    return routines;
}

} // namespace tessary::eval
