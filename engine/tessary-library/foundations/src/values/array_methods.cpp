// array_methods.cpp - reading function parameters and calling them on items.
#include "values/array_methods.hpp"

namespace tessary::foundations::array_methods {

// Reads function arguments and runs them on items for the array methods. The two readers give the
// function a span, which call_function() and call_predicate() then use for the call, its arguments
// and a wrong result type, so functions from scripts should pass through a reader first.
diag::SourceResult<Func> expect_func(Arguments& args, std::string_view name)
{
    auto [func, span] = TESSARY_TRY(args.expect_spanned<Func>(name));
    return func.spanned(span);
}

diag::SourceResult<std::optional<Func>> named_func(Arguments& args, std::string_view name)
{
    auto func = TESSARY_TRY(args.named<Spanned<Func>>(name));
    if (!func)
        return std::optional<Func>();
    return std::optional<Func>(func->value.spanned(func->span));
}

diag::SourceResult<Value> call_function(const Func& func, EngineContext& engine, std::initializer_list<Value> values)
{
    Arguments args(func.span());
    for (const Value& value : values)
        args.push_positional(value, func.span());
    return func_call(func, engine, std::move(args));
}

diag::SourceResult<bool> call_predicate(const Func& func, EngineContext& engine, Value item)
{
    Value result = TESSARY_TRY(call_function(func, engine, {std::move(item)}));
    if (!result.is(ValueKind::Bool))
        return std::unexpected(diag::hinted_error_at(func.span(), cast_mismatch<bool>(result)));
    return result.as_bool();
}

// Callers should move their array in: a copy they keep leaves the buffer shared and forces the
// clone.
std::vector<Value> take_items(Array array) { return std::move(array.vec_mut()).into_vector(); }

} // namespace tessary::foundations::array_methods
