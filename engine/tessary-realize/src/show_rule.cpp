// show_rule.cpp - native rule lookup and the application of a user's show rule.
#include "tessary/realize/show_rule.hpp"

#include "tessary/diag/trace_errors.hpp"
#include "tessary/foundations/calls/engine_spans.hpp"
#include "tessary/eval/show_recipe.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/utils/internal_fault.hpp"

namespace tessary::realize {

namespace fnd = tessary::foundations;

namespace {

// Applies one show rule to one element, and looks up native rules by element and target. The kind
// of the recipe's transform decides the result: content stands in for the element, a function is
// called with it through call_rule and its return value displayed as content, and styles are
// wrapped around it. Errors of a called function come back as a failed result, while a rule
// without a recipe or with another kind of transform throws InternalFault.
diag::SourceResult<fnd::Content> call_rule(const eval::ShowRecipe& recipe, const fnd::Func& func,
                                           fnd::EngineContext& engine, const fnd::ContextInfo& context,
                                           fnd::Content target)
{
    // Read before the element is moved into the arguments, since the trace after the call still
    // needs its span and its table.
    const syntax::Span target_span = target.span();
    const fnd::ElementTable& element = target.element();
    fnd::Arguments args(func.span());
    args.push_positional(fnd::Value(std::move(target)), func.span());
    // The context is set on a copy, so the caller's engine keeps its own context and tracker.
    fnd::EngineContext inner = engine;
    inner.context = &context;
    inner.context_tracker = nullptr;
    diag::SourceResult<fnd::Value> called = fnd::func_call(func, inner, std::move(args));
    // Errors gain a trace entry naming the element only when the rule has a selector; otherwise
    // they pass on unchanged.
    if (recipe.selector)
        called = diag::trace_errors(std::move(called),
                                    [&] { return diag::TraceEntry::show(diag::Text(std::string(element.name))); },
                                    target_span, foundations::EngineSpans(engine));
    if (!called)
        return std::unexpected(std::move(called).error());
    return fnd::value_display_content(std::move(called).value());
}

} // namespace

fnd::NativeRule native_rule_get(const fnd::NativeRuleTable& table, const fnd::ElementTable& element,
                                fnd::Target target) noexcept
{
    return table.find(element, target);
}

diag::SourceResult<fnd::Content> show_rule_apply(const fnd::ShowRule& rule, fnd::EngineContext& engine,
                                                 const fnd::ContextInfo& context, fnd::Content target)
{
    const eval::ShowRecipe* recipe = eval::show_recipe_of(rule);
    if (recipe == nullptr)
        throw utils::InternalFault("a show rule without a recipe of the evaluator reached realization");
    const fnd::Value& action = recipe->transform;
    fnd::Content shown = TESSARY_TRY([&]() -> diag::SourceResult<fnd::Content> {
        switch (action.kind()) {
        // The element itself is not used here, so nothing of it remains in the result.
        case fnd::ValueKind::Content: return action.as_content();
        case fnd::ValueKind::Function: return call_rule(*recipe, action.as_func(), engine, context, std::move(target));
        case fnd::ValueKind::Styles: return fnd::content_styled_with_map(std::move(target), action.as_styles());
        default: break;
        }
        throw utils::InternalFault("a show rule holds no transformation");
    }());
    // A result with a span of its own keeps it; only a detached one takes the recipe's.
    if (shown.span().is_detached())
        shown.set_span(recipe->span);
    return shown;
}

} // namespace tessary::realize
