// eval.cpp - eval.
#include "tessary/foundations/calls/eval.hpp"

#include "tessary/diag/recursion_track.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/nested_engine.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"

namespace tessary::foundations {

// Evaluates a text as code one call level below the caller. eval_call takes the arguments and
// fills in defaults; eval_body turns the dictionary into a scope, checks the depth and passes the
// work to the engine's evaluate_source_text routine, so this code does no parsing itself. Failures
// found before that point are reported at the span of the source argument.
diag::SourceResult<Value> eval_body(EngineContext& engine, const Str& source, syntax::Span source_span,
                                    EvalMode mode, const Dictionary& dict)
{
    Scope scope;
    // Each binding gets the span of the source text, as the dictionary's entries bring none of
    // their own.
    for (std::size_t i = 0; i < dict.size(); ++i)
        scope.bind(dict.key_at(i), Binding{dict.value_at(i), source_span});
    if (engine.routines == nullptr || engine.routines->evaluate_source_text == nullptr)
        return std::unexpected(diag::error_at(source_span, utils::SharedText("cannot evaluate code here")));
    // The evaluated text is one more level of calls, so runaway recursion through eval
    // stops at the same depth as any other.
    TESSARY_TRY(diag::result_at(diag::check_call_depth(engine.route), source_span));
    // Linked to the caller's route and handed to the inner engine, so it must stay alive until the
    // evaluation returns.
    diag::RecursionTrack nested(&engine.route);
    EngineContext inner = nested_engine(engine, nested);
    return engine.routines->evaluate_source_text(inner, source.view(), source_span, mode, std::move(scope));
}

namespace {

diag::SourceResult<Value> eval_call(EngineContext& engine, Arguments& args)
{
    auto [source, source_span] = TESSARY_TRY(args.expect_spanned<Str>("source"));
    EvalMode mode = TESSARY_TRY(args.named<EvalMode>("mode")).value_or(EvalMode::Code);
    Dictionary scope = TESSARY_TRY(args.named<Dictionary>("scope")).value_or(Dictionary());
    TESSARY_TRY(args.finish());
    return eval_body(engine, source, source_span, mode, scope);
}

// Repeats for the parameter table the default that eval_call applies itself; the two must change
// together, as must the empty dictionary below.
Value code_default() { return Value(Str("code")); }
Value empty_dict_default() { return Value(Dictionary()); }

const ParamSpec eval_params[] = {
    {"source", "A string of Tessary code to evaluate.", &describe_of<Str>, nullptr, true, false, false, true},
    {"mode", "The syntactical mode in which the string is parsed.", &describe_of<EvalMode>, &code_default, false,
     true},
    {"scope", "A scope of definitions that are made available.", &describe_of<Dictionary>, &empty_dict_default,
     false, true},
};

// The result depends on the evaluated text, so no narrower type can be declared.
CastSpec any_result() { return CastSpec::any_value(); }

} // namespace

const FuncTable eval_function{"eval", "Evaluate", "Evaluates a string of Tessary code.", {}, eval_params,
                              &any_result, &eval_call};

} // namespace tessary::foundations
