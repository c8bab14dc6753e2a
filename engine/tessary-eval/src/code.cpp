// code.cpp - code sequences, blocks and literals.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/ops.hpp"
#include "tessary/foundations/str.hpp"

namespace tessary::eval {

using syntax::SyntaxKind;

ValueResult eval_code(EvalState& state, ast::Code code)
{
    Value output;
    for (ast::Expr expr : code.exprs()) {
        auto value = eval_expr(state, expr);
        if (!value)
            return value;
        auto joined = foundations::ops_join(std::move(output), std::move(value).value());
        if (!joined)
            return std::unexpected(diag::error_at(expr.span(), std::move(joined).error()));
        output = std::move(joined).value();
        if (state.flow)
            break;
    }
    return output;
}

ValueResult eval_braced_code(EvalState& state, ast::CodeBlock block)
{
    ScopeGuard scope(state);
    return eval_code(state, block.body());
}

ValueResult eval_literal(EvalState&, ast::Expr expr)
{
    switch (expr.kind()) {
    case SyntaxKind::None: return Value::none();
    case SyntaxKind::Auto: return Value::auto_();
    case SyntaxKind::Bool: return Value(expr.to<ast::Bool>()->get());
    case SyntaxKind::Int: return Value(expr.to<ast::Int>()->get());
    case SyntaxKind::Float: return Value(expr.to<ast::Float>()->get());
    case SyntaxKind::Str: return Value(foundations::Str(expr.to<ast::Str>()->get()));
    default: return std::unexpected(not_evaluated_yet(expr));
    }
}

} // namespace tessary::eval
