// binding.cpp - let bindings, identifiers and destructuring.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/scope.hpp"
#include "tessary/foundations/str.hpp"

namespace tessary::eval {

ValueResult eval_variable(EvalState& state, ast::Ident ident)
{
    auto found = state.scopes.get(ident.text());
    if (!found)
        return std::unexpected(diag::hinted_error_at(ident.span(), std::move(found).error()));
    return foundations::binding_read_with_warning(**found, state.engine.sink, ident.span()).value;
}

ValueResult eval_let(EvalState& state, ast::LetBinding binding)
{
    auto kind = binding.kind();
    if (kind.form != ast::LetBindingKind::Form::Normal || kind.pattern->form() != ast::Pattern::Form::Normal)
        return std::unexpected(not_evaluated_yet(ast::Expr(binding.to_untyped())));
    Value value;
    if (auto init = binding.init()) {
        auto evaluated = eval_expr(state, *init);
        if (!evaluated)
            return evaluated;
        value = std::move(evaluated).value();
    }
    ast::Expr name = kind.pattern->normal();
    state.scopes.top().bind(foundations::Str(name.text()), foundations::binding_new(std::move(value), name.span()));
    return Value::none();
}

} // namespace tessary::eval
