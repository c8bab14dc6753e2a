// source_text.cpp - a text that a document builds at run time, evaluated as markup, math
// or code.
//
// The text sees the world, the sink, the library and the scope it is given, nothing of
// the code that evaluates it. It runs on the caller's route: the library's `eval` has
// already counted it as one more level, so recursion through a closure handed in the
// scope ends at the call-depth limit like any other, and a text that imports the file
// evaluating it is refused as a cycle.
//
// Memoised in a process-wide cache keyed by the text, its span, its mode, the scope and
// the library; the world, the sink and the route are tracked.
#include "call_inputs.hpp"
#include "eval_internal.hpp"

#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/foundations/values/value_spanned.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/syntax/parser.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/cache.hpp"
#include "platform/memo/sip_hasher.hpp"

namespace tessary::eval {

namespace {

namespace memo = platform::memo;
using foundations::SinkTracking;
using foundations::WorldTracking;

using TextCache = memo::Cache<memo::HashKey, ValueResult, WorldTracking, SinkTracking, RouteTracking>;

TextCache& text_cache()
{
    static auto& cache = *new TextCache();
    return cache;
}

// Math text becomes an inline equation around the formula.
ValueResult eval_math_text(EvalState& state, ast::Math math, syntax::Span span)
{
    auto body = eval_math(state, math);
    if (!body)
        return std::unexpected(std::move(body).error());
    return foundations::value_spanned(Value(math::content_equation(false, std::move(body).value())), span);
}

ValueResult eval_root(EvalState& state, const syntax::SyntaxNode& root, syntax::Span span, foundations::EvalMode mode)
{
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
}

ValueResult evaluate_unmemoised(foundations::EngineContext& caller, std::string_view text, syntax::Span span,
                                foundations::EvalMode mode, const foundations::Scope& scope)
{
    syntax::SyntaxNode root = mode == foundations::EvalMode::Code   ? syntax::parse_code(text)
                              : mode == foundations::EvalMode::Math ? syntax::parse_math(text)
                                                                    : syntax::parse(text);
    root.set_span(span);
    if (auto errors = syntax_errors(root); !errors.empty())
        return std::unexpected(std::move(errors));

    // No traced span, no layout index and no context: only the route goes on.
    foundations::EngineContext engine{caller.sink, caller.route, caller.world, caller.routines};
    engine.world_constraint = caller.world_constraint;
    engine.library = caller.library;
    foundations::ScopeStack scopes(caller.library);
    scopes.top() = scope;
    scopes.enter();
    EvalState state = eval_state_new(engine, std::move(scopes), root.span());

    ValueResult result = eval_root(state, root, span, mode);
    if (!result)
        return result;
    if (state.flow)
        return std::unexpected(diag::diagnostics_of_one(loop_control_error(*state.flow)));
    return result;
}

} // namespace

ValueResult evaluate_source_text(foundations::EngineContext& caller, std::string_view text, syntax::Span span,
                                 foundations::EvalMode mode, foundations::Scope scope)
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
        caller.sink.tracked(), memo::Tracked<RouteTracking>(caller.route),
        [&](memo::Tracked<WorldTracking> world, memo::Tracked<SinkTracking> sink, memo::Tracked<RouteTracking> route) {
            route.record({}, RouteTracking::replay(route.input(), {}));
            foundations::EngineContext inner{foundations::SinkHandle(sink), route.input(), &world.input(),
                                             caller.routines};
            inner.world_constraint = world.constraint();
            inner.library = caller.library;
            return evaluate_unmemoised(inner, text, span, mode, scope);
        });
}

} // namespace tessary::eval
