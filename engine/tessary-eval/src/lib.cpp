// lib.cpp - the evaluation of a file and the evaluator's routine table.
#include "tessary/eval/eval.hpp"

#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/standard_library.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <fmt/format.h>

namespace tessary::eval {

namespace {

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

} // namespace

EvalState eval_state_new(foundations::EngineContext engine, foundations::ScopeStack scopes, syntax::Span)
{
    return EvalState{engine, std::nullopt, std::move(scopes), std::nullopt};
}

diag::SourceResult<foundations::Module> eval(const foundations::Routines& routines, const foundations::World& world,
                                             const foundations::StandardLibrary& library, diag::Sink& sink,
                                             const diag::RecursionTrack& route, const syntax::Source& source)
{
    const auto& root = source.root();
    // Imports refuse a cycle before they get here ("cyclic import"): reaching it is a fault.
    if (route.contains(source.id()))
        throw utils::InternalFault(
            fmt::format("Tried to cyclicly evaluate {}", syntax::file_id_path(source.id()).text()));
    diag::RecursionTrack nested(&route, source.id());
    foundations::EngineContext engine{sink, nested, &world, &routines};
    EvalState state = eval_state_new(engine, foundations::ScopeStack(&library), root.span());

    if (auto errors = syntax_errors(root); !errors.empty())
        return std::unexpected(std::move(errors));
    auto markup = ast::Markup::from_untyped(root);
    if (!markup)
        return std::unexpected(diag::error_at(root.span(), "the root of a file is not markup"));
    auto content = eval_markup(state, *markup);
    if (!content)
        return std::unexpected(std::move(content).error());
    if (state.flow)
        return std::unexpected(diag::diagnostics_of_one(loop_control_error(*state.flow)));

    auto module = foundations::module_new(module_name(source.id()), std::move(state.scopes.top()));
    module = foundations::module_with_content(std::move(module), std::move(content).value());
    return foundations::module_with_file_id(std::move(module), source.id());
}

const foundations::Routines& eval_routines()
{
    static const foundations::Routines routines{};
    return routines;
}

} // namespace tessary::eval
