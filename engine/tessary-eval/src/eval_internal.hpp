// eval_internal.hpp - the node evaluators, one section per source file.
//
// Every evaluator takes the state and a typed view and gives a value (or content) or the
// diagnostics of the first failing step. Pending flow travels in the state.
#pragma once

#include "eval_state.hpp"

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/args.hpp"
#include "tessary/foundations/closure.hpp"
#include "tessary/foundations/content.hpp"
#include "tessary/foundations/dict.hpp"
#include "tessary/foundations/func.hpp"
#include "tessary/foundations/value.hpp"
#include "tessary/syntax/ast.hpp"

#include <string_view>

namespace tessary::foundations {
class World;
}

namespace tessary::eval {

namespace ast = syntax::ast;
using foundations::Content;
using foundations::Value;
using ValueResult = diag::SourceResult<Value>;
using ContentResult = diag::SourceResult<Content>;

// --- dispatch.cpp ---

// The central switch: evaluates one expression of markup, code or math.
[[nodiscard]] ValueResult eval_expr(EvalState& state, ast::Expr expr);
// The error of an expression kind that has no evaluator yet.
[[nodiscard]] diag::Diagnostics not_evaluated_yet(ast::Expr expr);

// --- code.cpp ---

// The expressions of a code sequence in order, their values joined; stops at pending flow.
[[nodiscard]] ValueResult eval_code(EvalState& state, ast::Code code);
// A braced code block: a scope of its own around eval_code.
[[nodiscard]] ValueResult eval_braced_code(EvalState& state, ast::CodeBlock block);
[[nodiscard]] ValueResult eval_literal(EvalState& state, ast::Expr expr);

// --- flow.cpp ---

// The error of a signal that reached an entry: "cannot break outside of loop", ...
[[nodiscard]] diag::SourceDiagnostic loop_control_error(const FlowSignal& signal);

// --- binding.cpp ---

// An identifier in code: the bound value.
[[nodiscard]] ValueResult eval_variable(EvalState& state, ast::Ident ident);
[[nodiscard]] ValueResult eval_let(EvalState& state, ast::LetBinding binding);

// --- access.cpp ---

// The storage slot an expression names, for changing the value where it is stored: a
// variable, a dictionary entry (`d.k`), an element reached through `at`, `first` or
// `last`; parentheses are transparent. Any other expression is evaluated and refused
// with "cannot mutate a temporary value". The slot is valid until anything else changes
// the container that holds it.
[[nodiscard]] diag::SourceResult<Value*> access_mut(EvalState& state, ast::Expr expr);
// A variable's slot; a binding captured from outside a closure or a context expression
// is read-only.
[[nodiscard]] diag::SourceResult<Value*> access_variable_mut(EvalState& state, ast::Ident ident);
// The dictionary that `target.field` changes (a plain assignment inserts the key).
[[nodiscard]] diag::SourceResult<foundations::Dictionary*> access_field_mut(EvalState& state, ast::FieldAccess access);
// `push`, `pop`, `insert` and `remove` of arrays and dictionaries on their place.
[[nodiscard]] ValueResult call_mutating_method(Value& target, std::string_view method, foundations::Arguments args,
                                               syntax::Span span);
// The slot of `first`, `last` or `at` inside an array or dictionary place.
[[nodiscard]] diag::SourceResult<Value*> call_accessor_method(Value& target, std::string_view method,
                                                              foundations::Arguments args, syntax::Span span);
// `target.field`, with the style read of an element's settable field in a context.
[[nodiscard]] ValueResult eval_field_access(EvalState& state, ast::FieldAccess access);

// --- call.cpp ---

// A call expression: the depth check, callee and arguments, the call on enough stack.
[[nodiscard]] ValueResult eval_call(EvalState& state, ast::FuncCall call);
// The written arguments of a call in source order, spreads flattened; a detached span.
[[nodiscard]] diag::SourceResult<foundations::Arguments> eval_args(EvalState& state, ast::Args args);
// A math call of a value that is no function: the value followed by its arguments in
// parentheses, `$alpha(x)$` typeset as written.
[[nodiscard]] ValueResult math_call_to_content(Value callee, syntax::Span callee_span, foundations::Arguments args,
                                               bool trailing_comma);
// Appends a "Call" (or import) trace point at `span` to errors that arose outside it.
[[nodiscard]] ValueResult add_trace_point(ValueResult result, const foundations::World* world, diag::TraceEntry entry,
                                          syntax::Span span);

// A closure expression (also the closure of `let f(x) = ...`): the defaults evaluated,
// the outer variables its body reads captured.
[[nodiscard]] ValueResult eval_closure(EvalState& state, ast::Closure closure);
// A `context` expression: a context element around a capturing closure of its body.
[[nodiscard]] ValueResult eval_contextual(EvalState& state, ast::Contextual contextual);
// The routine that calls a closure, memoised; the routine table holds it.
[[nodiscard]] ValueResult call_closure(const foundations::Func& func, const foundations::ClosureRecord& closure,
                                       foundations::EngineContext& engine, foundations::Arguments args);
// Stored results of closure calls, for tests.
[[nodiscard]] std::size_t closure_call_cache_size();

// Which outer variables a piece of code reads: every name read and not bound by the code
// itself, copied from the outer scopes as a read-only capture.
class CaptureWalk {
public:
    CaptureWalk(const foundations::ScopeStack& outer, foundations::CaptureKind kind);
    void visit(const syntax::SyntaxNode& node);
    [[nodiscard]] foundations::Scope finish() &&;

private:
    void visit_children(const syntax::SyntaxNode& node);
    void visit_closure(const ast::Closure& closure);
    void bind_local(const ast::Ident& ident);
    void capture(std::string_view name, bool in_math);

    foundations::ScopeStack m_internal{nullptr};  // the names the code binds itself
    foundations::Scope m_captures;
    const foundations::ScopeStack& m_outer;
    foundations::CaptureKind m_kind;
};

// --- markup.cpp ---

// The expressions of a markup sequence, their displayed values in one content.
[[nodiscard]] ContentResult eval_markup(EvalState& state, ast::Markup markup);
// A content block: a scope of its own around eval_markup.
[[nodiscard]] ContentResult eval_content_block(EvalState& state, ast::ContentBlock block);
[[nodiscard]] ContentResult eval_text(EvalState& state, ast::Text text);

// --- math.cpp ---

// --- import.cpp ---

// --- lib.cpp ---

} // namespace tessary::eval
