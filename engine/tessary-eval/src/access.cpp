// access.cpp - field access, places and assignment targets.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/dict.hpp"

#include <fmt/format.h>

namespace tessary::eval {

// First versions for assignments and destructuring: variables and dictionary fields are
// places; element places of `at`, `first` and `last` come with the in-place methods.
diag::SourceResult<Value*> eval_access(EvalState& state, ast::Expr expr)
{
    while (auto inner = expr.to<ast::Parenthesized>())
        expr = inner->expr();
    if (auto ident = expr.to<ast::Ident>())
        return eval_ident_access(state, *ident);
    if (auto field = expr.to<ast::FieldAccess>()) {
        foundations::Dictionary* dict = TESSARY_TRY(access_field_mut(state, *field));
        std::string_view key = field->field().text();
        if (Value* slot = dict->get_mut(key))
            return slot;
        return std::unexpected(diag::hinted_error_at(
            field->span(), diag::HintedString(foundations::dict_missing_key(key, false),
                                              {"use `insert` to add or update values"})));
    }
    TESSARY_TRY(eval_expr(state, expr));
    return std::unexpected(diag::error_at(expr.span(), "cannot mutate a temporary value"));
}

diag::SourceResult<foundations::Dictionary*> access_field_mut(EvalState& state, ast::FieldAccess access)
{
    using foundations::ValueKind;
    ast::Expr target = access.target();
    Value* place = TESSARY_TRY(eval_access(state, target));
    if (place->is(ValueKind::Dictionary))
        return &place->as_dict_mut();
    std::string_view type = place->type().long_name;
    switch (place->kind()) {
    case ValueKind::Symbol:
    case ValueKind::Content:
    case ValueKind::Function:
    case ValueKind::Module:
        return std::unexpected(diag::error_at(target.span(), fmt::format("cannot mutate fields on {}", type)));
    case ValueKind::Length:
    case ValueKind::Relative:
    case ValueKind::Version:
        return std::unexpected(diag::hinted_error_at(
            target.span(),
            diag::HintedString(fmt::format("fields on {} are not yet mutable", type),
                               {fmt::format("try creating a new {} with the updated field value instead", type)})));
    default:
        return std::unexpected(diag::error_at(target.span(), fmt::format("{} does not have accessible fields", type)));
    }
}

} // namespace tessary::eval
