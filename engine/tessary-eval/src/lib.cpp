// lib.cpp - the evaluation of a file, memoised, and the routine table.
//
// A file is memoised in a process-wide cache, keyed by its id, the hash of its text (which
// determines its tree) and the route that leads to it (its depth and the files on it,
// since both decide what the depth and cycle checks inside answer). The world, the traced
// span and the sink are tracked: a cached result is reused while the world answers every
// recorded read as before and the traced span lies where it lay, and the sink's recorded
// calls are replayed into the sink of the run that reuses it. Failures are cached alike.
// Entries no compilation used for a while are dropped by platform::memo::evict().
#include "tessary/eval/eval.hpp"

#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text_elements/text_set_rule.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

#include <fmt/format.h>

namespace tessary::eval {

namespace memo = platform::memo;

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

memo::Hash128 library_hash(const foundations::StandardLibrary& library) { return library.hash; }

namespace {

using foundations::Module;
using foundations::SinkTracking;
using foundations::TracedSpanTracking;
using foundations::WorldTracking;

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

using ModuleResult = diag::SourceResult<Module>;
using FileCache = memo::Cache<memo::HashKey, ModuleResult, WorldTracking, TracedSpanTracking, SinkTracking>;

FileCache& file_cache()
{
    static auto& cache = *new FileCache();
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
    // Text set rules warn about families the world's font book lacks.
    if (const text::FontIndex* book = in.world.font_book_or_none()) {
        const memo::Hash128 fonts = book->families_hash();
        hasher.write_u64(fonts.low);
        hasher.write_u64(fonts.high);
    }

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
    const auto timing = utils::timing_scope_if_enabled("eval", source.root().span().raw());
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
        table.call_closure = &call_closure;
        table.text_set = &text::text_set_rule;
        // Markup shows values without a content form as inline code.
        foundations::value_display_provide_code(&text::content_raw_code);
        return table;
    }();
    return routines;
}

} // namespace tessary::eval
