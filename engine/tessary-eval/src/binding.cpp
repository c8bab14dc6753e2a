// binding.cpp - let bindings, identifiers and destructuring.
#include "eval_internal.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/str.hpp"

#include <fmt/format.h>

#include <string>
#include <unordered_set>

namespace tessary::eval {

using syntax::SyntaxKind;

namespace {

diag::Diagnostics error(syntax::Span span, std::string message)
{
    return diag::error_at(span, std::move(message));
}

// The two ways a pattern's leaves take their values: binding new variables, or writing
// places that exist. The walk over the pattern is the same for both.
enum class Leaf : std::uint8_t { Bind, Assign };

// Declared ahead because the walk is mutually recursive: destructure hands arrays and dictionaries
// to the two functions below, and these call it again for nested patterns such as `((a, b), c)`.
diag::SourceResult<void> destructure(EvalState& state, ast::Pattern pattern, Value value, Leaf leaf);

// The only point where the two modes differ. Assign accepts whatever access_mut can resolve, so
// `(d.x, xs.at(0)) = (1, 2)` works on existing slots; Bind accepts a plain identifier and nothing
// else.
diag::SourceResult<void> leaf_step(EvalState& state, ast::Expr expr, Value value, Leaf leaf)
{
    if (leaf == Leaf::Assign) {
        // The place is written at once and not kept: resolving the next leaf may run code or move
        // the storage it points into.
        Value* place = TESSARY_TRY(access_mut(state, expr));
        *place = std::move(value);
        return {};
    }
    auto ident = expr.to<ast::Ident>();
    if (!ident)
        return std::unexpected(error(expr.span(), "cannot assign to this expression"));
    bind_variable(state, *ident, foundations::binding_new(std::move(value), ident->span()));
    return {};
}

// Hands out elements from left to right. Leaves are written as the walk goes, so those before a
// failing item have already taken their values when the error is returned.
diag::SourceResult<void> destructure_array(EvalState& state, ast::Destructuring pattern,
                                           const foundations::Array& array, Leaf leaf)
{
    const std::size_t len = array.size();
    // Counts every item, the spread included; the spread's share is worked out from this number.
    std::size_t items = 0;
    for ([[maybe_unused]] const auto& item : pattern.items())
        ++items;
    auto count_error = [&] { return std::unexpected(diag::diagnostics_of_one(destructure_count_error(pattern, len))); };

    std::size_t i = 0;  // the next element to hand out
    for (const auto& item : pattern.items()) {
        switch (item.form()) {
        case ast::Param::Form::Pos:
            if (i >= len)
                return count_error();
            // The element is copied into the call, and the pattern may itself be nested.
            TESSARY_TRY(destructure(state, item.pos(), array.items()[i], leaf));
            ++i;
            break;
        case ast::Param::Form::Named:
            return std::unexpected(
                error(item.to_untyped().span(), "cannot destructure named pattern from an array"));
        case ast::Param::Form::Spread: {
            // Compared as `len + 1 < items` because the sizes are unsigned: with no elements and
            // `(a, ..rest)`, 1 < 2 stops here, where the subtraction below would wrap around.
            if (len + 1 < items)
                return count_error();
            // Whatever is left when every other item takes one element.
            std::size_t take = len + 1 - items;
            // A bare `..` has no expression; its elements are skipped by the advance of i.
            if (auto sink = item.spread().expr()) {
                foundations::Array rest;
                for (std::size_t k = i; k < i + take; ++k)
                    rest.push(array.items()[k]);
                TESSARY_TRY(leaf_step(state, *sink, Value(std::move(rest)), leaf));
            }
            i += take;
            break;
        }
        }
    }
    // Reached with elements left over when no spread took them, as for `(a, b)` against three
    // elements.
    if (i < len)
        return count_error();
    return {};
}

// Matches by key, so the order of the items need not follow the dictionary's. Keys that no item
// names are ignored without error unless a sink collects them.
diag::SourceResult<void> destructure_dict(EvalState& state, ast::Destructuring pattern,
                                          const foundations::Dictionary& dict, Leaf leaf)
{
    std::optional<ast::Expr> sink;
    std::unordered_set<std::string_view> used;  // views into the pattern's text
    for (const auto& item : pattern.items()) {
        switch (item.form()) {
        case ast::Param::Form::Spread:
            // Only remembered here. The sink needs the complete set of used keys, so it is filled
            // after the loop, wherever it stands in the pattern.
            sink = item.spread().expr();
            break;
        case ast::Param::Form::Named: {
            // In `(x: a)`, x is the key that is looked up and a is the pattern that receives the
            // value; the key itself is not bound.
            ast::Ident key = item.named().name();
            const Value* found = dict.get(key.text());
            if (!found)
                return std::unexpected(error(key.span(), foundations::dict_missing_key(key.text(), false)));
            TESSARY_TRY(destructure(state, item.named().pattern(), *found, leaf));
            used.insert(key.text());
            break;
        }
        case ast::Param::Form::Pos: {
            ast::Pattern inner = item.pos();
            std::optional<ast::Ident> ident;
            // A bare item must be a plain identifier, since its text serves both as the key and as
            // the variable. A placeholder or a nested pattern gives no key and is refused.
            if (inner.form() == ast::Pattern::Form::Normal)
                ident = inner.normal().to<ast::Ident>();
            if (!ident)
                return std::unexpected(
                    error(item.to_untyped().span(), "cannot destructure unnamed pattern from dictionary"));
            const Value* found = dict.get(ident->text());
            if (!found)
                return std::unexpected(error(ident->span(), foundations::dict_missing_key(ident->text(), false)));
            TESSARY_TRY(leaf_step(state, inner.normal(), *found, leaf));
            used.insert(ident->text());
            break;
        }
        }
    }
    if (sink) {
        foundations::Dictionary rest;
        // With `(a, ..rest)` and `(a: 1, b: 2, c: 3)`, a is in the used set, so rest becomes `(b:
        // 2, c: 3)`.
        for (std::size_t i = 0; i < dict.size(); ++i)
            if (!used.contains(dict.key_at(i).view()))
                rest.insert(dict.key_at(i), dict.value_at(i));
        TESSARY_TRY(leaf_step(state, *sink, Value(std::move(rest)), leaf));
    }
    return {};
}

// Takes the value by copy and keeps it alive while its elements are handed out by reference.
// Writes to a variable that shares the storage do not disturb it: with xs as `(1, 2)`, `(xs.at(1),
// xs.at(0)) = xs` still reads the old 2 after the first write and leaves `(2, 1)`.
diag::SourceResult<void> destructure(EvalState& state, ast::Pattern pattern, Value value, Leaf leaf)
{
    switch (pattern.form()) {
    case ast::Pattern::Form::Normal: return leaf_step(state, pattern.normal(), std::move(value), leaf);
    // A placeholder accepts a value of any kind and drops it.
    case ast::Pattern::Form::Placeholder: return {};
    case ast::Pattern::Form::Parenthesized:
        return destructure(state, pattern.parenthesized().pattern(), std::move(value), leaf);
    case ast::Pattern::Form::Destructuring: break;
    }
    ast::Destructuring items = pattern.destructuring();
    if (value.is(foundations::ValueKind::Array))
        return destructure_array(state, items, value.as_array(), leaf);
    if (value.is(foundations::ValueKind::Dictionary))
        return destructure_dict(state, items, value.as_dict(), leaf);
    return std::unexpected(error(pattern.span(), fmt::format("cannot destructure {}", value.type().long_name)));
}

} // namespace

// Returns a copy of the bound value. The read goes through the sink, so a warning attached to the
// binding is raised at this use of the name.
ValueResult eval_variable(EvalState& state, ast::Ident ident)
{
    auto found = state.scopes.get(ident.text());
    if (!found)
        return std::unexpected(diag::hinted_error_at(ident.span(), std::move(found).error()));
    return foundations::binding_read_with_warning(**found, state.engine.sink, ident.span()).value;
}

// Every new variable of a let or a binding pattern passes through here. The value is traced first
// because the binding is moved into the innermost scope at the end. A variable named `is` only
// draws a warning and is bound all the same.
void bind_variable(EvalState& state, ast::Ident ident, foundations::Binding binding)
{
    trace_value(state, ident.span(), binding.value);
    if (ident.text() == "is") {
        auto warning = diag::diagnostic_warning(
            ident.span(), "`is` will likely become a keyword in future versions and will not be allowed as an identifier");
        diag::diagnostic_hint(warning, "rename this variable to avoid future errors");
        diag::diagnostic_hint(warning, "try `is_` instead");
        state.engine.sink.warn(std::move(warning));
    }
    state.scopes.top().bind(foundations::Str(ident.text()), std::move(binding));
}

// Without an initial expression the default-constructed value is carried on to the pattern, so
// `let x` still creates x.
ValueResult eval_let(EvalState& state, ast::LetBinding binding)
{
    Value value;
    if (auto init = binding.init())
        value = TESSARY_TRY(eval_expr(state, *init));
    // The initial expression left through break, continue or return: nothing is bound.
    if (state.flow)
        return Value::none();
    auto kind = binding.kind();
    // The closure form carries a name instead of a pattern, so it is bound directly.
    if (kind.form == ast::LetBindingKind::Form::Closure) {
        bind_variable(state, *kind.name, foundations::binding_new(std::move(value), kind.name->span()));
        return Value::none();
    }
    TESSARY_TRY(eval_destructure(state, *kind.pattern, std::move(value)));
    return Value::none();
}

diag::SourceResult<void> eval_destructure(EvalState& state, ast::Pattern pattern, Value value)
{
    return destructure(state, pattern, std::move(value), Leaf::Bind);
}

diag::SourceResult<void> eval_destructure_assign(EvalState& state, ast::Pattern pattern, Value value)
{
    return destructure(state, pattern, std::move(value), Leaf::Assign);
}

ValueResult eval_destruct_assignment(EvalState& state, ast::DestructAssignment assignment)
{
    // The value first, so that `(a, b) = (b, a)` reads both before writing either.
    Value value = TESSARY_TRY(eval_expr(state, assignment.value()));
    TESSARY_TRY(eval_destructure_assign(state, assignment.pattern(), std::move(value)));
    return Value::none();
}

// Only describes the mismatch; destructure_array decides that there is one. For `(a, b)` against
// one element, count is 2 and len 1, which gives "not enough elements to destructure" and the hint
// that the pattern expects 2 elements. With a spread the expected number becomes a minimum.
diag::SourceDiagnostic destructure_count_error(ast::Destructuring pattern, std::size_t len)
{
    std::size_t count = 0;  // positional items: named items and the sink take no element
    bool spread = false;
    for (const auto& item : pattern.items()) {
        if (item.form() == ast::Param::Form::Pos)
            ++count;
        else if (item.form() == ast::Param::Form::Spread)
            spread = true;
    }
    std::string expected;
    if (spread)
        expected = count == 1 ? std::string("at least 1 element") : fmt::format("at least {} elements", count);
    else if (count == 0)
        expected = "an empty array";
    else if (count == 1)
        expected = "a single element";
    else
        expected = fmt::format("{} elements", count);

    auto diagnostic = diag::diagnostic_error(
        pattern.span(), fmt::format("{} elements to destructure", len > count ? "too many" : "not enough"));
    diag::diagnostic_hint(
        diagnostic, fmt::format("the provided array has a length of {}, but the pattern expects {}", len, expected));
    return diagnostic;
}

} // namespace tessary::eval
