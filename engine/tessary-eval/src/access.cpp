// access.cpp - field access, places and assignment targets.
//
// A place is a slot that holds a value: a variable, a dictionary entry, an element of
// an array or dictionary reached through `at`, `first` or `last`. Reaching a place
// inside an array or dictionary makes its storage private to the variable first
// (copy-on-write), so no other holder of the same value sees the change. No place
// outlives the operation that asked for it.
#include "eval_internal.hpp"

#include "field.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/array_place.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

#include <fmt/format.h>

namespace tessary::eval {

using namespace foundations;
using syntax::SyntaxKind;

namespace {

diag::Diagnostics temporary_error(syntax::Span span) { return diag::error_at(span, "cannot mutate a temporary value"); }

// What `first`, `last` and `at` name on the left of an assignment.
bool is_accessor_method(std::string_view name) { return name == "at" || name == "first" || name == "last"; }

// Handles targets such as `xs.at(0)` in `xs.at(0) = 5`. The callee must be a field access named
// `at`, `first` or `last`; the place of its own target is then resolved through access_mut, so
// accessors can be chained, as in `xs.first().at(1) = 2`.
diag::SourceResult<Value*> access_method_place(EvalState& state, ast::FuncCall call)
{
    syntax::Span span = call.span();
    auto access = call.callee().to<ast::FieldAccess>();
    if (access && is_accessor_method(access->field().text())) {
        // The arguments are evaluated before the target's place is taken. Evaluating them can run
        // arbitrary expressions, which must not happen while a raw pointer into a variable's
        // storage is held.
        Arguments args = TESSARY_TRY(eval_args(state, call.args()));
        if (args.span().is_detached())
            args.set_span(span);
        Value* target = TESSARY_TRY(access_mut(state, access->target()));
        auto slot = call_accessor_method(*target, access->field().text(), std::move(args), span);
        // add_trace_point works on a ValueResult, not on a `Value*` result, so only the errors are
        // passed through it and then taken out again.
        if (!slot) {
            auto traced = add_trace_point(std::unexpected(std::move(slot).error()), state.engine,
                                          diag::TraceEntry::call(diag::Text(access->field().text())), span);
            return std::unexpected(std::move(traced).error());
        }
        return *slot;
    }
    // A call that names no place still runs in full, so its own errors come first. If it succeeds,
    // its value is dropped and the target is refused as temporary.
    TESSARY_TRY(eval_call(state, call));
    return std::unexpected(temporary_error(span));
}

// Nested accesses resolve from the outside in: for `d.a.b`, the place of `d.a` is found first by
// the same route, then the entry `b` is looked up in the dictionary held there. A failed lookup is
// reported over the whole access.
diag::SourceResult<Value*> access_field_place(EvalState& state, ast::FieldAccess access)
{
    Dictionary* dict = TESSARY_TRY(access_field_mut(state, access));
    return diag::result_at(dict_at_mut(*dict, access.field().text()), access.span());
}

// The argument reads of the in-place methods, by name as the messages give them.
diag::SourceResult<std::int64_t> read_index(Arguments& args) { return args.expect<std::int64_t>("index"); }
diag::SourceResult<Value> read_value(Arguments& args) { return args.expect<Value>("value"); }
diag::SourceResult<Str> read_key(Arguments& args) { return args.expect<Str>("key"); }
diag::SourceResult<std::optional<Value>> read_default(Arguments& args) { return args.named<Value>("default"); }

diag::Diagnostics missing_method(const Value& target, std::string_view method, syntax::Span span)
{
    return diag::error_at(span, missing_method_message(target.type(), method));
}

// Runs on arguments that are already evaluated. Each branch reads what it needs before it touches
// the container, so a missing or mistyped argument leaves the contents as they were. A method that
// the kind lacks, such as `push` on a dictionary, falls through to the error at the end.
ValueResult run_mutating_method(Value& target, std::string_view method, Arguments& args, syntax::Span span)
{
    if (target.is(ValueKind::Array)) {
        Array& array = target.as_array_mut();
        if (method == "push") {
            Value value = TESSARY_TRY(read_value(args));
            array_push(array, std::move(value));
            return Value::none();
        }
        if (method == "pop")
            return diag::result_at(array_pop(array), span);
        if (method == "insert") {
            // The reads carry no position, so their order decides which argument is which: index
            // first, then value, as in `xs.insert(1, "b")`.
            std::int64_t index = TESSARY_TRY(read_index(args));
            Value value = TESSARY_TRY(read_value(args));
            TESSARY_TRY(diag::result_at(array_insert(array, index, std::move(value)), span));
            return Value::none();
        }
        if (method == "remove") {
            std::int64_t index = TESSARY_TRY(read_index(args));
            std::optional<Value> fallback = TESSARY_TRY(read_default(args));
            return diag::result_at(array_remove(array, index, std::move(fallback)), span);
        }
    } else if (target.is(ValueKind::Dictionary)) {
        Dictionary& dict = target.as_dict_mut();
        if (method == "insert") {
            Str key = TESSARY_TRY(read_key(args));
            Value value = TESSARY_TRY(read_value(args));
            dict_insert(dict, std::move(key), std::move(value));
            return Value::none();
        }
        if (method == "remove") {
            Str key = TESSARY_TRY(read_key(args));
            std::optional<Value> fallback = TESSARY_TRY(read_default(args));
            // Without a default, a missing key is caught here so that the message can name it.
            // With a default, the lookup is left to dict_remove, which receives the fallback.
            if (!fallback && !dict_at(dict, key.view()))
                return std::unexpected(diag::error_at(span, dict_missing_key(key.view(), true)));
            return diag::result_at(dict_remove(dict, key.view(), std::move(fallback)), span);
        }
    }
    return std::unexpected(missing_method(target, method, span));
}

// Returns a pointer into the target's own storage, so it must be used before the array or
// dictionary changes again. Arrays accept all three accessors, dictionaries only `at`; anything
// else is a missing method.
diag::SourceResult<Value*> run_accessor_method(Value& target, std::string_view method, Arguments& args,
                                               syntax::Span span)
{
    if (target.is(ValueKind::Array)) {
        Array& array = target.as_array_mut();
        if (method == "first")
            return diag::result_at(array_first_mut(array), span);
        if (method == "last")
            return diag::result_at(array_last_mut(array), span);
        if (method == "at") {
            std::int64_t index = TESSARY_TRY(read_index(args));
            return diag::result_at(array_at_mut(array, index), span);
        }
    } else if (target.is(ValueKind::Dictionary) && method == "at") {
        Str key = TESSARY_TRY(read_key(args));
        return diag::result_at(dict_at_mut(target.as_dict_mut(), key.view()), span);
    }
    return std::unexpected(missing_method(target, method, span));
}

} // namespace

// Turns the left side of an assignment, or the target of an in-place method, into a slot to write.
// It recurses through field accesses and accessor calls until it reaches a variable. Anything else
// has no slot: `(1, 2).push(3)` evaluates the array and then fails as a temporary value.
diag::SourceResult<Value*> access_mut(EvalState& state, ast::Expr expr)
{
    // Parentheses do not make a value temporary: `((x)) = 1` writes x just as `x = 1` does.
    while (auto inner = expr.to<ast::Parenthesized>())
        expr = inner->expr();
    switch (expr.kind()) {
    case SyntaxKind::Ident: return access_variable_mut(state, *expr.to<ast::Ident>());
    case SyntaxKind::FieldAccess: return access_field_place(state, *expr.to<ast::FieldAccess>());
    case SyntaxKind::FuncCall: return access_method_place(state, *expr.to<ast::FuncCall>());
    default:
        // Evaluated first, with all its effects, and only then refused.
        TESSARY_TRY(eval_expr(state, expr));
        return std::unexpected(temporary_error(expr.span()));
    }
}

// Finding the name and gaining write access to its binding are separate steps, and either can
// fail. Both failures are reported at the identifier.
diag::SourceResult<Value*> access_variable_mut(EvalState& state, ast::Ident ident)
{
    Binding* binding = TESSARY_TRY(diag::result_at(state.scopes.get_mut(ident.text()), ident.span()));
    return diag::result_at(binding_write(*binding), ident.span());
}

// Yields the dictionary that holds the field, not the field's entry; access_field_place does the
// entry lookup itself. A target of any other kind fails, and the branches below only choose the
// wording. These errors point at the target, not at the field name.
diag::SourceResult<Dictionary*> access_field_mut(EvalState& state, ast::FieldAccess access)
{
    ast::Expr target = access.target();
    Value* place = TESSARY_TRY(access_mut(state, target));
    if (place->is(ValueKind::Dictionary))
        return &place->as_dict_mut();
    std::string_view type = place->type().long_name;
    switch (place->kind()) {
    case ValueKind::Symbol:
    case ValueKind::Content:
    case ValueKind::Function:
    case ValueKind::Module:
        return std::unexpected(diag::error_at(target.span(), fmt::format("cannot mutate fields on {}", type)));
    default: break;
    }
    // Kinds whose fields can be read, though not written.
    bool readable = place->is(ValueKind::Length) || place->is(ValueKind::Relative) || place->is(ValueKind::Version) ||
                    (place->is(ValueKind::Dyn) && (type == "alignment" || type == "stroke"));
    if (readable)
        return std::unexpected(diag::hinted_error_at(
            target.span(), diag::HintedString(diag::Text(fmt::format("fields on {} are not yet mutable", type)),
                                              {diag::Text(fmt::format(
                                                  "try creating a new {} with the updated field value instead", type))})));
    return std::unexpected(diag::error_at(target.span(), fmt::format("{} does not have accessible fields", type)));
}

// Owns the argument list, while the run step takes its arguments from it by reference; finish()
// then objects to what is left. For `xs.push(1, 2)`, the 1 is already in xs when the extra 2 is
// reported.
ValueResult call_mutating_method(Value& target, std::string_view method, Arguments args, syntax::Span span)
{
    Value result = TESSARY_TRY(run_mutating_method(target, method, args, span));
    // What the method did stays, even when an argument it did not read fails here.
    TESSARY_TRY(args.finish());
    return result;
}

// The same two steps for accessors. The slot lies in the target and not in the argument list, so
// it stays valid when the list is destroyed on return.
diag::SourceResult<Value*> call_accessor_method(Value& target, std::string_view method, Arguments args,
                                                syntax::Span span)
{
    Value* slot = TESSARY_TRY(run_accessor_method(target, method, args, span));
    TESSARY_TRY(args.finish());
    return slot;
}

// Reads in two stages: the ordinary field lookup on the value, then, only if that fails and the
// value is an element function, the element's settable fields.
ValueResult eval_field_access(EvalState& state, ast::FieldAccess access)
{
    Value target = TESSARY_TRY(eval_expr(state, access.target()));
    ast::Ident field = access.field();
    auto found = value_field(target, field.text(), state.engine, field.span());
    if (found)
        return std::move(found).value();
    // Built before the second stage so that each way out of it that finds no value reports the
    // original lookup failure.
    diag::Diagnostics missing = diag::error_at(field.span(), found.error());

    // An element's settable field reads its current value from the context's styles.
    if (!target.is(ValueKind::Function))
        return std::unexpected(std::move(missing));
    const ElementTable* element = target.as_func().unapplied().element();
    if (element == nullptr || element->element_field_id == nullptr)
        return std::unexpected(std::move(missing));
    auto id = element->element_field_id(field.text());
    // The id is used as an index below, so it must be under the table's size: with 3 fields, ids 0
    // to 2 pass and 3 is refused.
    if (!id || *id >= element->fields.size())
        return std::unexpected(std::move(missing));
    const FieldTableEntry& entry = element->fields[*id];
    auto styles = context_styles(context_of(state.engine));
    // Without context styles an empty chain stands in, so the field can still be examined. The
    // missing context is reported only further down.
    StyleChain chain = styles ? *styles : StyleChain();
    // A settable field answers with the styled value, else its default.
    std::optional<Value> value;
    if (entry.has(FieldFlag::Settable) && entry.field_style_value != nullptr)
        value = entry.field_style_value(chain);
    // The default is asked for only when the styles gave no value, so a styled value wins over it.
    if (entry.has(FieldFlag::Settable) && !value && entry.field_default != nullptr)
        value = entry.field_default();
    if (!value)
        return std::unexpected(std::move(missing));
    // Tested after the value on purpose: a field that does not exist or is not settable gets the
    // missing-field error, and only a field that would have answered is refused for lack of a
    // context.
    if (!styles)
        return std::unexpected(diag::hinted_error_at(field.span(), styles.error()));
    return std::move(*value);
}

} // namespace tessary::eval
