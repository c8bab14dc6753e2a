// call.cpp - call expressions, arguments and closures.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"

#include <fmt/format.h>

namespace tessary::eval {

diag::SourceResult<foundations::Arguments> eval_args(EvalState& state, ast::Args args)
{
    using foundations::ValueKind;
    foundations::Arguments out;
    for (auto arg : args.items()) {
        syntax::Span span = arg.to_untyped().span();
        switch (arg.form()) {
        case ast::Arg::Form::Pos: {
            ast::Expr expr = arg.pos();
            Value value = TESSARY_TRY(eval_expr(state, expr));
            out.push(foundations::Arg{std::nullopt, std::move(value), expr.span(), span});
            break;
        }
        case ast::Arg::Form::Named: {
            ast::Expr expr = arg.named().expr();
            Value value = TESSARY_TRY(eval_expr(state, expr));
            out.push(foundations::Arg{foundations::Str(arg.named().name().text()), std::move(value), expr.span(), span});
            break;
        }
        case ast::Arg::Form::Spread: {
            auto inner = arg.spread().expr();
            Value value = inner ? TESSARY_TRY(eval_expr(state, *inner)) : Value();
            switch (value.kind()) {
            case ValueKind::None: break;
            case ValueKind::Array:
                for (const Value& item : value.as_array().items())
                    out.push(foundations::Arg{std::nullopt, item, span, span});
                break;
            case ValueKind::Dictionary: {
                const auto& dict = value.as_dict();
                for (std::size_t i = 0; i < dict.size(); ++i)
                    out.push(foundations::Arg{dict.key_at(i), dict.value_at(i), span, span});
                break;
            }
            case ValueKind::Arguments:
                for (const auto& item : value.as_args().items())
                    out.push(item);
                break;
            default:
                return std::unexpected(
                    diag::error_at(span, fmt::format("cannot spread {}", value.type().long_name)));
            }
            break;
        }
        }
    }
    return out;
}

} // namespace tessary::eval
