// call.cpp - call expressions and their arguments.
//
// A call runs in a fixed order: the depth check before anything is evaluated, then the
// callee and the arguments (a method call resolves its target first, and the in-place
// methods of arrays and dictionaries run right there), the cast of the callee to a
// function, and the call, on a fresh stack segment when little stack is left. Errors
// that come out of the call get a "Call" trace point at the call unless they lie inside
// it.
#include "eval_internal.hpp"

#include "field.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/diag/trace_errors.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/values/array_place.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/elements/element_math_call.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/syntax/parented_node.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/runtime/stack_growth.hpp"

#include <fmt/format.h>

#include <variant>
#include <vector>

namespace tessary::eval {

using namespace foundations;
using syntax::SyntaxKind;

namespace {

std::optional<diag::Text> func_trace_name(const Func& func)
{
    auto name = func.name();
    if (!name)
        return std::nullopt;
    return diag::Text(*name);
}

// The in-place methods that change an array or a dictionary where it is stored.
bool is_mutating_method(std::string_view name)
{
    return name == "push" || name == "pop" || name == "insert" || name == "remove";
}

// What the callee of a method call resolved to: errors, the value of the whole call (an
// in-place method ran), or a function value with the arguments to call it with.
struct Callee {
    Value value;
    Arguments args;
};
using FieldCallee = std::variant<diag::Diagnostics, Value, Callee>;

// The "no method" error of a method call, with at most one hint on what was meant.
diag::SourceDiagnostic call_non_function_hints(Value target, ast::Ident field)
{
    std::string_view name = field.text();
    std::string message = target.is(ValueKind::Content)
                              ? fmt::format("element {} has no method `{}`", target.as_content().element().name, name)
                              : std::string(missing_method_message(target.type(), name).view());
    auto error = diag::diagnostic_error(field.span(), diag::Text(message));
    if (target.is(ValueKind::Dictionary)) {
        auto entry = dict_at(target.as_dict(), name);
        if (entry && (*entry)->is(ValueKind::Function)) {
            diag::diagnostic_hint(error, diag::Text(fmt::format(
                                             "to call the function stored in the dictionary, surround the field "
                                             "access with parentheses, e.g. `(dict.{})(..)`",
                                             name)));
            return error;
        }
    }
    if (value_field_silent(target, name))
        diag::diagnostic_hint(error, diag::Text(fmt::format("did you mean to access the field `{}`?", name)));
    return error;
}

// A method found in a scope: the target goes first into the arguments, and a
// deprecated definition warns at the field.
Callee method_callee(EvalState& state, const Binding& binding, Value target, syntax::Span target_span,
                     ast::Ident field, Arguments args)
{
    const Binding& read = binding_read_with_warning(binding, state.engine.sink, field.span());
    args_insert(args, 0, target_span, std::move(target));
    return Callee{read.value, std::move(args)};
}

// What a read answered where its call is written gave: the call's value, or the
// arguments evaluated on the way, for the method's own path.
struct InPlaceRead {
    std::optional<Value> value;
    std::optional<Arguments> args;
};

// The array reads that the closures of every page ask most, `len()`, `first()`, `last()`
// and `at(i)` with one int index, answered without a function value and an argument
// list: the value the method gives. Any other form (a default, another argument, an
// empty array, an index out of range) is left to the method, which words the errors;
// an index evaluated here is handed on as eval_args makes the list.
diag::SourceResult<InPlaceRead> read_array_in_place(EvalState& state, const Array& array, std::string_view name,
                                                  ast::Args args_node, syntax::Span span)
{
    auto written = args_node.items();
    auto it = written.begin();
    if (name == "len" || name == "first" || name == "last") {
        if (it != written.end())
            return InPlaceRead{};
        if (name == "len")
            return InPlaceRead{Value(static_cast<std::int64_t>(array.size())), std::nullopt};
        if (array.empty())
            return InPlaceRead{};
        return InPlaceRead{name == "first" ? array.items().front() : array.items().back(), std::nullopt};
    }
    if (name != "at" || it == written.end() || (*it).form() != ast::Arg::Form::Pos)
        return InPlaceRead{};
    const ast::Arg arg = *it;
    if (++it != written.end())
        return InPlaceRead{};
    Value index = TESSARY_TRY(eval_expr(state, arg.pos()));
    if (index.is(ValueKind::Int)) {
        if (auto item = array_at(array, index.as_int(), std::nullopt))
            return InPlaceRead{std::move(*item), std::nullopt};
    }
    std::vector<Arg> items;
    items.reserve(2);  // the target goes first
    items.push_back(Arg{std::nullopt, std::move(index), arg.pos().span(), arg.to_untyped().span()});
    Arguments args(syntax::Span::detached(), utils::EcoVec<Arg>(std::move(items)));
    args.set_span(span);
    return InPlaceRead{std::nullopt, std::move(args)};
}

// Whether the target's type has the method `name` undeprecated: the method a read in
// place stands for.
bool plain_type_method(const Value& target, std::string_view name)
{
    const TypeTable& type = target.type();
    if (type.scope == nullptr)
        return false;
    const Binding* binding = type.scope().get(name);
    return binding != nullptr && !binding->deprecation;
}

// The reads of an array, and `location()` of content and `page()` of a location without
// arguments (the running heads ask them of every marker they look at), answered in place.
diag::SourceResult<InPlaceRead> read_in_place(EvalState& state, const Value& target, std::string_view name,
                                              ast::Args args_node, syntax::Span span)
{
    if (target.is(ValueKind::Array))
        return read_array_in_place(state, target.as_array(), name, args_node, span);
    if (args_node.items().begin() != args_node.items().end())
        return InPlaceRead{};
    if (name == "location" && target.is(ValueKind::Content) && plain_type_method(target, name)) {
        const auto location = target.as_content().location();
        return InPlaceRead{location ? location_value(*location) : Value::none(), std::nullopt};
    }
    if (name == "page") {
        const auto location = value_to_location(target);
        if (location && plain_type_method(target, name))
            return InPlaceRead{
                Value(static_cast<std::int64_t>(introspection::introspector_of(state.engine).page(*location))),
                std::nullopt};
    }
    return InPlaceRead{};
}

FieldCallee resolve_field_callee(EvalState& state, ast::FieldAccess access, ast::Args args_node, syntax::Span span)
{
    ast::Expr target_expr = access.target();
    ast::Ident field = access.field();
    std::string_view name = field.text();

    std::optional<Value> target;
    std::optional<Arguments> args;
    if (is_mutating_method(name)) {
        // The arguments first: `xs.push(xs.len())` reads xs before it changes.
        auto evaluated = eval_args(state, args_node);
        if (!evaluated)
            return std::move(evaluated).error();
        if (evaluated->span().is_detached())
            evaluated->set_span(span);
        auto place = access_mut(state, target_expr);
        if (!place)
            return std::move(place).error();
        Value& slot = **place;
        if (slot.is(ValueKind::Array) || slot.is(ValueKind::Dictionary)) {
            auto result = add_trace_point(call_mutating_method(slot, name, std::move(*evaluated), span),
                                          state.engine, diag::TraceEntry::call(diag::Text(name)), span);
            if (!result)
                return std::move(result).error();
            return std::move(result).value();
        }
        target = slot;
        args = std::move(*evaluated);
    } else {
        auto value = eval_expr(state, target_expr);
        if (!value)
            return std::move(value).error();
        target = std::move(value).value();
        // An inspected callee shows the method's function value, and timing records each
        // call of a function: both take the method's path.
        if (!(state.inspected && *state.inspected == access.span()) && !utils::timing_enabled()) {
            auto read = read_in_place(state, *target, name, args_node, span);
            if (!read)
                return std::move(read).error();
            if (read->value)
                return std::move(*read->value);
            args = std::move(read->args);
        }
        if (!args) {
            // A method takes its target as the first argument: one more item.
            auto evaluated = eval_args(state, args_node, 1);
            if (!evaluated)
                return std::move(evaluated).error();
            if (evaluated->span().is_detached())
                evaluated->set_span(span);
            args = std::move(*evaluated);
        }
    }

    const TypeTable& type = target->type();
    if (type.scope != nullptr) {
        if (const Binding* binding = type.scope().get(name))
            return method_callee(state, *binding, std::move(*target), target_expr.span(), field, std::move(*args));
    }
    switch (target->kind()) {
    case ValueKind::Content: {
        const Scope* scope = Func(target->as_content().element()).scope();
        if (const Binding* binding = scope != nullptr ? scope->get(name) : nullptr)
            return method_callee(state, *binding, std::move(*target), target_expr.span(), field, std::move(*args));
        return diag::diagnostics_of_one(call_non_function_hints(std::move(*target), field));
    }
    case ValueKind::Symbol:
    case ValueKind::Function:
    case ValueKind::Type:
    case ValueKind::Module: {
        // A member, not a method: `calc.max(1, 2)` calls the module's function.
        auto member = value_field(*target, name, state.engine, field.span());
        if (!member)
            return diag::error_at(field.span(), member.error());
        return Callee{std::move(member).value(), std::move(*args)};
    }
    default: return diag::diagnostics_of_one(call_non_function_hints(std::move(*target), field));
    }
}

// `f`, `f.x`, `f.x.y` written in math: a call of a non-function there is content.
bool is_math_callee(ast::Expr callee)
{
    while (auto access = callee.to<ast::FieldAccess>())
        callee = access->target();
    return callee.kind() == SyntaxKind::MathIdent;
}

// The hint for a local name that hides a library function of that name.
diag::HintedString std_shadow_hint(const EvalState& state, ast::Expr callee, diag::HintedString error)
{
    auto ident = callee.to<ast::Ident>();
    if (ident && state.scopes.is_shadowed(ident->text()))
        error.push_hint(diag::Text(
            fmt::format("use `std.{}` to access the shadowed standard library function", ident->text())));
    return error;
}

// Every positional argument as content; named ones stay for the leftover check. Each
// value that is no content is an error at its span, all of them reported together.
diag::SourceResult<std::vector<Content>> args_all_content(Arguments& args)
{
    std::vector<Content> contents;
    diag::Diagnostics errors;
    std::vector<Arg> kept;
    for (const Arg& arg : args.items()) {
        if (arg.name) {
            kept.push_back(arg);
            continue;
        }
        auto content = Cast<Content>::cast(arg.value);
        if (content)
            contents.push_back(std::move(content).value());
        else
            for (auto& error : diag::hinted_error_at(arg.value_span, content.error()))
                errors.push_back(std::move(error));
    }
    args.items_mut() = utils::EcoVec<Arg>(std::move(kept));
    if (!errors.empty())
        return std::unexpected(std::move(errors));
    return contents;
}

} // namespace

ValueResult math_call_to_content(Value callee, syntax::Span callee_span, Arguments args, bool trailing_comma)
{
    std::vector<Content> items = TESSARY_TRY(args_all_content(args));
    std::vector<Content> body;
    body.push_back(content_symbol(Str("(")));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            body.push_back(content_symbol(Str(",")));
        body.push_back(std::move(items[i]));
    }
    if (trailing_comma)
        body.push_back(content_symbol(Str(",")));
    body.push_back(content_symbol(Str(")")));
    Content lr = math::content_lr(content_sequence(std::move(body)));
    if (lr.span().is_detached())
        lr = lr.spanned(args.span());
    Content head = value_display_content(std::move(callee));
    if (head.span().is_detached())
        head = head.spanned(callee_span);
    TESSARY_TRY(args.finish());
    return Value(content_sequence({std::move(head), std::move(lr)}));
}

ValueResult add_trace_point(ValueResult result, const EngineContext& engine, diag::TraceEntry entry, syntax::Span span)
{
    if (result)
        return result;
    return diag::trace_errors(std::move(result), std::move(entry), span, EngineSpans(engine));
}

diag::SourceResult<Arguments> eval_args(EvalState& state, ast::Args args, std::size_t room)
{
    // The list is built where the call reads it, with room for what the caller adds. The
    // children of the list's node but its parentheses (the arguments with their commas)
    // bound the written arguments without casting each of them once more; `f()` has none.
    const auto children = args.to_untyped().children();
    std::size_t written = children.size();
    if (written >= 2 && children.front().kind() == SyntaxKind::LeftParen)
        written -= 2;
    utils::EcoVec<Arg> items;
    if (written + room > 0)
        items.reserve(written + room);  // a spread may add more
    for (ast::Arg arg : args.items()) {
        syntax::Span span = arg.to_untyped().span();
        switch (arg.form()) {
        case ast::Arg::Form::Pos: {
            Value value = TESSARY_TRY(eval_expr(state, arg.pos()));
            items.push_back(Arg{std::nullopt, std::move(value), arg.pos().span(), span});
            break;
        }
        case ast::Arg::Form::Named: {
            ast::Named named = arg.named();
            Value value = TESSARY_TRY(eval_expr(state, named.expr()));
            items.push_back(Arg{Str(named.name().text()), std::move(value), named.expr().span(), span});
            break;
        }
        case ast::Arg::Form::Spread: {
            auto inner = arg.spread().expr();
            Value value = TESSARY_TRY(eval_expr(state, inner ? *inner : ast::Expr::default_expr()));
            switch (value.kind()) {
            case ValueKind::None: break;
            case ValueKind::Array:
                for (const Value& item : value.as_array().items())
                    items.push_back(Arg{std::nullopt, item, span, span});
                break;
            case ValueKind::Dictionary: {
                const Dictionary& dict = value.as_dict();
                for (std::size_t i = 0; i < dict.size(); ++i)
                    items.push_back(Arg{dict.key_at(i), dict.value_at(i), span, span});
                break;
            }
            case ValueKind::Arguments:
                for (const Arg& item : value.as_args().items())
                    items.push_back(item);
                break;
            default:
                return std::unexpected(
                    diag::error_at(span, fmt::format("cannot spread {}", value.type().long_name)));
            }
            break;
        }
        }
    }
    if (items.empty() && room == 0)
        items.clear();  // an empty list holds no buffer
    return Arguments(syntax::Span::detached(), std::move(items));
}

ValueResult eval_call(EvalState& state, ast::FuncCall call)
{
    ast::Expr callee_expr = call.callee();
    syntax::Span callee_span = callee_expr.span();
    syntax::Span span = call.span();

    // Nothing is evaluated past the limit, so runaway recursion stops here.
    if (auto depth = diag::check_call_depth(state.engine.route); !depth)
        return std::unexpected(diag::error_at(span, depth.error()));

    Value callee;
    Arguments args;
    if (auto access = callee_expr.to<ast::FieldAccess>()) {
        FieldCallee resolved = resolve_field_callee(state, *access, call.args(), span);
        if (auto* errors = std::get_if<diag::Diagnostics>(&resolved))
            return std::unexpected(std::move(*errors));
        if (auto* finished = std::get_if<Value>(&resolved))
            return std::move(*finished);
        auto& found = std::get<Callee>(resolved);
        callee = std::move(found.value);
        args = std::move(found.args);
        trace_value(state, callee_span, callee);
    } else {
        callee = TESSARY_TRY(eval_expr(state, callee_expr));
        args = TESSARY_TRY(eval_args(state, call.args()));
        if (args.span().is_detached())
            args.set_span(span);
    }

    auto func = func_from_value(callee);
    if (!func) {
        if (is_math_callee(callee_expr))
            return math_call_to_content(std::move(callee), callee_span, std::move(args), call.args().trailing_comma());
        return std::unexpected(diag::hinted_error_at(callee_span, std_shadow_hint(state, callee_expr, func.error())));
    }
    if (args.span().is_detached())
        args.set_span(func->span());

    // The call itself, moved onto a fresh stack segment when the red zone is reached, so
    // the depth limit is met before the thread's stack runs out.
    return platform::runtime::maybe_grow([&]() -> ValueResult {
        ValueResult result = func_call(*func, state.engine, std::move(args));
        if (result)
            return result;
        return add_trace_point(std::move(result), state.engine, diag::TraceEntry::call(func_trace_name(*func)), span);
    });
}

} // namespace tessary::eval
