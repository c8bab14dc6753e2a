// flow.cpp - conditionals, loops, the return expression and the scans that guard loops.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/str_type.hpp"

#include <fmt/format.h>

#include <vector>

namespace tessary::eval {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

namespace {

// A while loop gives up after this many body evaluations.
constexpr std::size_t max_while_iterations = 10000;

diag::SourceResult<bool> eval_bool(EvalState& state, ast::Expr expr)
{
    auto value = TESSARY_TRY(eval_expr(state, expr));
    return diag::result_at(foundations::cast_value<bool>(std::move(value)), expr.span());
}

// What a loop does after one body: false when it must stop. Break and continue are consumed.
bool loop_goes_on(EvalState& state)
{
    if (!state.flow)
        return true;
    switch (state.flow->kind) {
    case FlowSignal::Kind::Break: state.flow.reset(); return false;
    case FlowSignal::Kind::Continue: state.flow.reset(); return true;
    case FlowSignal::Kind::Return: break;
    }
    return false;
}

} // namespace

diag::SourceDiagnostic loop_control_error(const FlowSignal& signal)
{
    switch (signal.kind) {
    case FlowSignal::Kind::Break: return diag::diagnostic_error(signal.span, "cannot break outside of loop");
    case FlowSignal::Kind::Continue: return diag::diagnostic_error(signal.span, "cannot continue outside of loop");
    case FlowSignal::Kind::Return: break;
    }
    return diag::diagnostic_error(signal.span, "cannot return outside of function");
}

// Both scans walk with a stack of their own: a body nested as deep as the parser allows
// costs no native stack.

bool may_leave_loop(const SyntaxNode& node)
{
    std::vector<const SyntaxNode*> pending;
    pending.reserve(16);  // one allocation for the conditions that loops are written with
    pending.push_back(&node);
    while (!pending.empty()) {
        const SyntaxNode* at = pending.back();
        pending.pop_back();
        // An error node is no keyword, and what it swallowed is no longer syntax.
        if (at->is_error())
            continue;
        if (at->kind() == SyntaxKind::Break || at->kind() == SyntaxKind::Return)
            return true;
        auto children = at->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(&*it);
    }
    return false;
}

bool condition_is_constant(const SyntaxNode& node)
{
    std::vector<const SyntaxNode*> pending;
    pending.reserve(16);  // one allocation for the conditions that loops are written with
    pending.push_back(&node);
    while (!pending.empty()) {
        const SyntaxNode* at = pending.back();
        pending.pop_back();
        if (at->is_error()) {
            continue;
        }
        switch (at->kind()) {
        case SyntaxKind::Ident:
        case SyntaxKind::MathIdent:
            return false;
        case SyntaxKind::FieldAccess:
            // The field name is an identifier too, but only the target can vary.
            pending.push_back(&ast::FieldAccess(*at).target().to_untyped());
            break;
        case SyntaxKind::FuncCall: {
            ast::FuncCall call(*at);
            pending.push_back(&call.args().to_untyped());
            pending.push_back(&call.callee().to_untyped());
            break;
        }
        default:
            for (const SyntaxNode& child : at->children())
                pending.push_back(&child);
        }
    }
    return true;
}

ValueResult eval_conditional(EvalState& state, ast::Conditional conditional)
{
    bool condition = TESSARY_TRY(eval_bool(state, conditional.condition()));
    Value value;
    if (condition) {
        value = TESSARY_TRY(eval_expr(state, conditional.if_body()));
    } else if (auto otherwise = conditional.else_body()) {
        value = TESSARY_TRY(eval_expr(state, *otherwise));
    }
    // A return taken in a branch may not be taken every time: it discards nothing knowingly.
    if (state.flow && state.flow->kind == FlowSignal::Kind::Return)
        state.flow->conditional = true;
    return value;
}

ValueResult while_loop(EvalState& state, ast::WhileLoop loop)
{
    FlowAside aside(state, FlowAside::Return::Conditional);
    ast::Expr condition = loop.condition();
    ast::Expr body = loop.body();
    Value output;
    for (std::size_t i = 0;; ++i) {
        if (!TESSARY_TRY(eval_bool(state, condition)))
            break;
        if (i == 0) {
            if (condition_is_constant(condition.to_untyped()) && !may_leave_loop(body.to_untyped()))
                return std::unexpected(diag::error_at(condition.span(), "condition is always true"));
        } else if (i >= max_while_iterations) {
            return std::unexpected(diag::error_at(loop.span(), "loop seems to be infinite"));
        }
        auto value = TESSARY_TRY(eval_expr(state, body));
        TESSARY_TRY(join_at(output, std::move(value), body.span()));
        if (!loop_goes_on(state))
            break;
    }
    return output;
}

ValueResult for_loop(EvalState& state, ast::ForLoop loop)
{
    using foundations::ValueKind;
    FlowAside aside(state, FlowAside::Return::Conditional);
    ast::Pattern pattern = loop.pattern();
    ast::Expr iterable = loop.iterable();
    Value items_of = TESSARY_TRY(eval_expr(state, iterable));

    // Strings and bytes give single values, which a destructuring pattern cannot take apart.
    bool plain_pattern = pattern.form() == ast::Pattern::Form::Normal
        || pattern.form() == ast::Pattern::Form::Placeholder;
    std::vector<Value> items;
    switch (items_of.kind()) {
    case ValueKind::Array:
        for (const Value& item : items_of.as_array().items())
            items.push_back(item);
        break;
    case ValueKind::Dictionary: {
        const auto& dict = items_of.as_dict();
        for (std::size_t i = 0; i < dict.size(); ++i) {
            foundations::Array pair;
            pair.push(Value(dict.key_at(i)));
            pair.push(dict.value_at(i));
            items.emplace_back(std::move(pair));
        }
        break;
    }
    case ValueKind::Str:
    case ValueKind::Bytes:
        if (pattern.form() == ast::Pattern::Form::Destructuring)
            return std::unexpected(diag::error_at(
                pattern.span(), fmt::format("cannot destructure values of {}", items_of.type().long_name)));
        if (!plain_pattern)
            break;
        if (items_of.is(ValueKind::Str)) {
            for (auto& cluster : foundations::string_clusters(items_of.as_str().view()))
                items.emplace_back(std::move(cluster));
        } else {
            for (std::uint8_t byte : items_of.as_bytes().view())
                items.emplace_back(std::int64_t{byte});
        }
        break;
    default: break;
    }
    bool loopable = items_of.is(ValueKind::Array) || items_of.is(ValueKind::Dictionary)
        || ((items_of.is(ValueKind::Str) || items_of.is(ValueKind::Bytes)) && plain_pattern);
    if (!loopable)
        return std::unexpected(
            diag::error_at(iterable.span(), fmt::format("cannot loop over {}", items_of.type().long_name)));
    items_of = Value();  // an array is no longer shared by the iterable's value

    ast::Expr body = loop.body();
    Value output;
    ScopeGuard scope(state);
    for (Value& item : items) {
        TESSARY_TRY(eval_destructure(state, pattern, std::move(item)));
        auto value = TESSARY_TRY(eval_expr(state, body));
        TESSARY_TRY(join_at(output, std::move(value), body.span()));
        if (!loop_goes_on(state))
            break;
    }
    return output;
}

ValueResult eval_return(EvalState& state, ast::FuncReturn ret)
{
    std::optional<Value> value;
    if (auto body = ret.body())
        value = TESSARY_TRY(eval_expr(state, *body));
    if (!state.flow)
        state.flow = FlowSignal{FlowSignal::Kind::Return, ret.span(), std::move(value), false};
    return Value::none();
}

} // namespace tessary::eval
