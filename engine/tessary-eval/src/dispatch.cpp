// dispatch.cpp - eval_expr: which evaluation each expression kind gets.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/work_budget.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/values/symbol.hpp"
#include "tessary/math/align_point_elem.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/values/value_spanned.hpp"
#include "tessary/syntax/syntax_kind.hpp"

#include <fmt/format.h>

namespace tessary::eval {

using syntax::SyntaxKind;

namespace {

// The optional is dereferenced without a check, so View has to match the kind of the expression.
// In `select` the case label guarantees that; a case paired with the wrong view would read an
// empty optional.
template <typename View>
View view(ast::Expr expr)
{
    return *expr.to<View>();
}

// Bridges the evaluators that give content to the value result that `select` returns. Diagnostics
// are moved across unchanged.
ValueResult content_value(ContentResult result)
{
    if (!result)
        return std::unexpected(std::move(result).error());
    return Value(std::move(result).value());
}

// Break and continue leave their signal unless one is pending already.
Value raise_flow(EvalState& state, FlowSignal::Kind kind, syntax::Span span)
{
    // The first signal wins: when a `return` is already pending, a later `break` must not replace
    // it. Break and continue carry no value. The signal takes effect when the enclosing sequence
    // looks at `state.flow` after the expression.
    if (!state.flow)
        state.flow = FlowSignal{kind, span, std::nullopt, false};
    return Value::none();
}

ValueResult select(EvalState& state, ast::Expr expr)
{
    // Evaluators that give content are wrapped by content_value or Value, and those that already
    // give a value are returned directly. Signals do not show in the result, so a caller that runs
    // several expressions has to check `state.flow` itself.
    switch (expr.kind()) {
    case SyntaxKind::Text: return content_value(eval_text(state, view<ast::Text>(expr)));
    case SyntaxKind::Space: return Value(foundations::shared_space());
    case SyntaxKind::Parbreak: return Value(foundations::shared_parbreak());
    case SyntaxKind::ContentBlock: return content_value(eval_content_block(state, view<ast::ContentBlock>(expr)));
    case SyntaxKind::Linebreak: return Value(text::shared_linebreak());
    // Escapes and shorthands become symbol values and not content, so the span step in eval_expr
    // leaves them alone.
    case SyntaxKind::Escape: return Value(foundations::Symbol::from_char(view<ast::Escape>(expr).get()));
    case SyntaxKind::Shorthand: return Value(foundations::Symbol::from_char(view<ast::Shorthand>(expr).get()));
    case SyntaxKind::SmartQuote: return Value(eval_smart_quote(view<ast::SmartQuote>(expr)));
    case SyntaxKind::Strong: return content_value(eval_strong(state, view<ast::Strong>(expr)));
    case SyntaxKind::Emph: return content_value(eval_emph(state, view<ast::Emph>(expr)));
    case SyntaxKind::Raw: return Value(eval_raw(view<ast::Raw>(expr)));
    case SyntaxKind::Link: return content_value(eval_link(state, view<ast::Link>(expr)));
    case SyntaxKind::Label: return eval_label(state, view<ast::Label>(expr));
    case SyntaxKind::Ref: return content_value(eval_ref(state, view<ast::Ref>(expr)));
    case SyntaxKind::Heading: return content_value(eval_heading(state, view<ast::Heading>(expr)));
    case SyntaxKind::ListItem: return content_value(eval_list_item(state, view<ast::ListItem>(expr)));
    case SyntaxKind::EnumItem: return content_value(eval_enum_item(state, view<ast::EnumItem>(expr)));
    case SyntaxKind::TermItem: return content_value(eval_term_item(state, view<ast::TermItem>(expr)));
    case SyntaxKind::Equation: return content_value(eval_equation(state, view<ast::Equation>(expr)));
    case SyntaxKind::Math: return content_value(eval_math(state, view<ast::Math>(expr)));
    case SyntaxKind::MathText: return content_value(eval_math_text(state, view<ast::MathText>(expr)));
    case SyntaxKind::MathIdent: return eval_math_ident(state, view<ast::MathIdent>(expr));
    case SyntaxKind::MathShorthand: return Value(foundations::Symbol::from_char(view<ast::MathShorthand>(expr).get()));
    case SyntaxKind::MathAlignPoint: return Value(math::shared_align_point());
    case SyntaxKind::MathDelimited: return content_value(eval_math_delimited(state, view<ast::MathDelimited>(expr)));
    case SyntaxKind::MathAttach: return content_value(eval_math_attach(state, view<ast::MathAttach>(expr)));
    case SyntaxKind::MathPrimes: return content_value(eval_math_primes(state, view<ast::MathPrimes>(expr)));
    case SyntaxKind::MathFrac: return content_value(eval_math_frac(state, view<ast::MathFrac>(expr)));
    case SyntaxKind::MathRoot: return content_value(eval_math_root(state, view<ast::MathRoot>(expr)));
    // These kinds are the ones eval_literal has cases for. A kind added here without a case there
    // would end in its "not evaluated yet" error.
    case SyntaxKind::None:
    case SyntaxKind::Auto:
    case SyntaxKind::Bool:
    case SyntaxKind::Int:
    case SyntaxKind::Float:
    case SyntaxKind::Str:
    case SyntaxKind::Numeric: return eval_literal(state, expr);
    case SyntaxKind::CodeBlock: return eval_braced_code(state, view<ast::CodeBlock>(expr));
    // Goes back through eval_expr and not `select`, so the inner expression is charged, spanned
    // and traced on its own. With a budget, `(1)` costs two steps.
    case SyntaxKind::Parenthesized: return eval_expr(state, view<ast::Parenthesized>(expr).expr());
    case SyntaxKind::Ident: return eval_variable(state, view<ast::Ident>(expr));
    case SyntaxKind::LetBinding: return eval_let(state, view<ast::LetBinding>(expr));
    case SyntaxKind::DestructAssignment: return eval_destruct_assignment(state, view<ast::DestructAssignment>(expr));
    case SyntaxKind::Array: return eval_array(state, view<ast::Array>(expr));
    case SyntaxKind::Dict: return eval_dict(state, view<ast::Dict>(expr));
    case SyntaxKind::Unary: return eval_unary(state, view<ast::Unary>(expr));
    case SyntaxKind::Binary: return eval_binary(state, view<ast::Binary>(expr));
    case SyntaxKind::Conditional: return eval_conditional(state, view<ast::Conditional>(expr));
    case SyntaxKind::WhileLoop: return while_loop(state, view<ast::WhileLoop>(expr));
    case SyntaxKind::ForLoop: return for_loop(state, view<ast::ForLoop>(expr));
    case SyntaxKind::FuncReturn: return eval_return(state, view<ast::FuncReturn>(expr));
    // eval_code takes set and show rules out of its sequence before calling eval_expr. One that
    // arrives here stands somewhere else, for instance as an operand, where no rest of a sequence
    // exists for it to style.
    case SyntaxKind::SetRule:
        return std::unexpected(diag::error_at(expr.span(), "set is only allowed directly in code and content blocks"));
    case SyntaxKind::ShowRule:
        return std::unexpected(diag::error_at(expr.span(), "show is only allowed directly in code and content blocks"));
    case SyntaxKind::FuncCall: return eval_call(state, view<ast::FuncCall>(expr));
    case SyntaxKind::Closure: return eval_closure(state, view<ast::Closure>(expr));
    case SyntaxKind::FieldAccess: return eval_field_access(state, view<ast::FieldAccess>(expr));
    case SyntaxKind::Contextual: return eval_contextual(state, view<ast::Contextual>(expr));
    case SyntaxKind::ModuleImport: return eval_import(state, view<ast::ModuleImport>(expr));
    case SyntaxKind::ModuleInclude: return eval_include(state, view<ast::ModuleInclude>(expr));
    // Evaluates to none like any statement without a value; the signal left in the state is what
    // stops the loop body.
    case SyntaxKind::LoopBreak: return raise_flow(state, FlowSignal::Kind::Break, expr.span());
    case SyntaxKind::LoopContinue: return raise_flow(state, FlowSignal::Kind::Continue, expr.span());
    // Kinds without a case fail with an error that names the kind, so they cannot pass silently as
    // none.
    default: return std::unexpected(not_evaluated_yet(expr));
    }
}

} // namespace

ValueResult eval_expr(EvalState& state, ast::Expr expr)
{
    // Nested expressions come back through this function, so charging, spanning and tracing happen
    // at every depth. The order matters: the step is charged before the work is done, and the
    // value is traced after it has its span.
    const syntax::Span span = expr.span();
    // Every expression is a step of the compilation's work (throws past its bound).
    if (diag::WorkBudget* budget = state.engine.route.budget())
        budget->charge_steps(1, span);
    ValueResult value = select(state, expr);
    // A failed expression is neither spanned nor traced, and its diagnostics pass up as they are.
    if (!value)
        return value;
    // Only functions and content carry a span; every other value stays where it is.
    if (value->is(foundations::ValueKind::Function) || value->is(foundations::ValueKind::Content))
        *value = foundations::value_spanned(std::move(*value), span);
    // Runs for every value that succeeds, none included. Its first test returns at once unless
    // this very span is being inspected.
    trace_value(state, span, *value);
    return value;
}

void trace_value(EvalState& state, syntax::Span span, const Value& value)
{
    // The whole span has to be equal, so an expression that merely contains the inspected one is
    // not recorded. Code that runs several times, such as a loop body, reports a value on each
    // pass.
    if (!state.inspected || *state.inspected != span)
        return;
    // Stays empty outside a context, where no styles are known. The chain is flattened into a list
    // of its own, which can be moved into the sink together with the value.
    std::optional<foundations::Styles> styles;
    if (state.engine.context && state.engine.context->styles)
        styles = foundations::style_stack_flatten(*state.engine.context->styles);
    state.engine.sink.value(value, std::move(styles));
}

// Shared by the default cases of `select` and eval_literal. The error points at the expression and
// names its syntax kind.
diag::Diagnostics not_evaluated_yet(ast::Expr expr)
{
    return diag::error_at(expr.span(),
                          fmt::format("not evaluated yet: {}", syntax::syntax_kind_name(expr.kind())));
}

} // namespace tessary::eval
