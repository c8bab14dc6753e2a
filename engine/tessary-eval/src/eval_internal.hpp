// eval_internal.hpp - the node evaluators, one section per source file.
//
// Every evaluator takes the state and a typed view and gives a value (or content) or the
// diagnostics of the first failing step. Pending flow travels in the state.
#pragma once

#include "eval_state.hpp"

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/closure.hpp"
#include "tessary/diag/trace_errors.hpp"
#include "tessary/foundations/calls/engine_spans.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/syntax/ast.hpp"

#include "platform/memo/hash128.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessary::foundations {
class World;
struct StandardLibrary;
}

namespace tessary::eval {

namespace ast = syntax::ast;
using foundations::Content;
using foundations::EngineSpans;
using foundations::Value;
using ValueResult = diag::SourceResult<Value>;
using ContentResult = diag::SourceResult<Content>;

// --- dispatch.cpp ---

// The central switch: evaluates one expression of markup, code or math.
[[nodiscard]] ValueResult eval_expr(EvalState& state, ast::Expr expr);
// Records a copy of the value for an editor when `span` is the inspected span, with the
// styles active there when the code runs in a context.
void trace_value(EvalState& state, syntax::Span span, const Value& value);
// The error of an expression kind that has no evaluator yet.
[[nodiscard]] diag::Diagnostics not_evaluated_yet(ast::Expr expr);

// --- code.cpp ---

// The expressions of a code sequence in order, their values joined; stops at pending flow.
// A set or show rule styles the rest of the sequence; runs of rules nest without
// recursion.
[[nodiscard]] ValueResult eval_code(EvalState& state, ast::Code code);
// A braced code block: a scope of its own around eval_code.
[[nodiscard]] ValueResult eval_braced_code(EvalState& state, ast::CodeBlock block);
[[nodiscard]] ValueResult eval_literal(EvalState& state, ast::Expr expr);
// A number with a unit: a length, angle, ratio or fraction.
[[nodiscard]] Value eval_numeric(ast::Numeric numeric);
[[nodiscard]] ValueResult eval_unary(EvalState& state, ast::Unary unary);
// Operators, with `and` and `or` short-circuiting, and assignments.
[[nodiscard]] ValueResult eval_binary(EvalState& state, ast::Binary binary);
[[nodiscard]] ValueResult eval_array(EvalState& state, ast::Array array);
[[nodiscard]] ValueResult eval_dict(EvalState& state, ast::Dict dict);
// The styles of a set rule, spanned and marked; empty when its condition is false.
[[nodiscard]] diag::SourceResult<foundations::Styles> eval_set_rule(EvalState& state, ast::SetRule rule);
// The entry of a show rule: its selector (if any), its transformation and its span.
[[nodiscard]] diag::SourceResult<foundations::ShowRule> eval_show_rule(EvalState& state, ast::ShowRule rule);
// Applies a show rule to the content it follows: a rule without selector transforms it at
// once, one with a selector is attached as a style.
[[nodiscard]] ContentResult apply_show_rule(EvalState& state, Content content, const foundations::ShowRule& rule);
// Takes the signal pending before a sequence or loop aside and puts it back on every way
// out, replacing what was raised inside. A loop also marks a return leaving it as
// conditional: it may not be taken every time.
class FlowAside {
public:
    enum class Return : std::uint8_t { Unchanged, Conditional };
    FlowAside(EvalState& state, Return leaving)
        : m_state(state), m_saved(std::exchange(state.flow, std::nullopt)), m_leaving(leaving)
    {
    }
    ~FlowAside()
    {
        if (m_saved)
            m_state.flow = std::move(m_saved);
        if (m_leaving == Return::Conditional && m_state.flow && m_state.flow->kind == FlowSignal::Kind::Return)
            m_state.flow->conditional = true;
    }
    FlowAside(const FlowAside&) = delete;
    FlowAside& operator=(const FlowAside&) = delete;

private:
    EvalState& m_state;
    std::optional<FlowSignal> m_saved;
    Return m_leaving;
};
// output = output joined with value; a failure is one error at `span`.
[[nodiscard]] diag::SourceResult<void> join_at(Value& output, Value value, syntax::Span span);
// The styles a show rule attaches, or none when it transforms the content at once.
[[nodiscard]] std::optional<foundations::Styles> show_rule_styles(const foundations::ShowRule& rule);
// The content with all the lists attached, the first list innermost: a run of rules
// styles its content once instead of once per rule.
[[nodiscard]] Content attach_all(Content content, std::vector<foundations::Styles>& styles);
// "type {} has no method `{}`".
[[nodiscard]] utils::SharedText missing_method_message(const foundations::TypeTable& type, std::string_view method);
// A failing plain result with a fixed hint; a success passes and the hint is dropped.
template <typename T>
[[nodiscard]] diag::HintedResult<T> error_with_hint(diag::StrResult<T> result, utils::SharedText hint)
{
    if (result.has_value()) {
        if constexpr (std::is_void_v<T>)
            return {};
        else
            return std::move(result).value();
    }
    return std::unexpected(diag::HintedString(std::move(result).error(), {std::move(hint)}));
}

// --- flow.cpp ---

// The error of a signal that reached an entry: "cannot break outside of loop", ...
[[nodiscard]] diag::SourceDiagnostic loop_control_error(const FlowSignal& signal);
// Whether the node holds a `break` or `return` keyword anywhere (outside error nodes).
[[nodiscard]] bool may_leave_loop(const syntax::SyntaxNode& node);
// Whether a condition can never change: it reads no variable.
[[nodiscard]] bool condition_is_constant(const syntax::SyntaxNode& node);
[[nodiscard]] ValueResult eval_conditional(EvalState& state, ast::Conditional conditional);
[[nodiscard]] ValueResult while_loop(EvalState& state, ast::WhileLoop loop);
[[nodiscard]] ValueResult for_loop(EvalState& state, ast::ForLoop loop);
// Leaves the return signal (when none is pending) and evaluates to none.
[[nodiscard]] ValueResult eval_return(EvalState& state, ast::FuncReturn ret);

// --- binding.cpp ---

// An identifier in code: the bound value.
[[nodiscard]] ValueResult eval_variable(EvalState& state, ast::Ident ident);
[[nodiscard]] ValueResult eval_let(EvalState& state, ast::LetBinding binding);
// Binds a value under the identifier in the innermost scope (warning for the name `is`).
void bind_variable(EvalState& state, ast::Ident ident, foundations::Binding binding);
// Binds the identifiers of a pattern to the parts of the value.
[[nodiscard]] diag::SourceResult<void> eval_destructure(EvalState& state, ast::Pattern pattern, Value value);
// Writes the parts of the value into the places the pattern names.
[[nodiscard]] diag::SourceResult<void> eval_destructure_assign(EvalState& state, ast::Pattern pattern, Value value);
[[nodiscard]] ValueResult eval_destruct_assignment(EvalState& state, ast::DestructAssignment assignment);
// "too many elements to destructure" or "not enough ...", with the expectation as hint.
[[nodiscard]] diag::SourceDiagnostic destructure_count_error(ast::Destructuring pattern, std::size_t len);

// --- access.cpp ---

// The storage slot an expression names, for changing the value where it is stored: a
// variable, a dictionary entry (`d.k`), an element reached through `at`, `first` or
// `last`; parentheses are transparent. Any other expression is evaluated and refused
// with "cannot mutate a temporary value". The slot is valid until anything else changes
// the container that holds it.
[[nodiscard]] diag::SourceResult<Value*> access_mut(EvalState& state, ast::Expr expr);
// The dictionary that `target.field` changes (a plain assignment inserts the key).
// A variable's slot; a binding captured from outside a closure or a context expression
// is read-only.
[[nodiscard]] diag::SourceResult<Value*> access_variable_mut(EvalState& state, ast::Ident ident);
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
// `room` items more are reserved for what the caller adds (a method's target).
[[nodiscard]] diag::SourceResult<foundations::Arguments> eval_args(EvalState& state, ast::Args args,
                                                                   std::size_t room = 0);
// A math call of a value that is no function: the value followed by its arguments in
// parentheses, `$alpha(x)$` typeset as written.
[[nodiscard]] ValueResult math_call_to_content(Value callee, syntax::Span callee_span, foundations::Arguments args,
                                               bool trailing_comma);
// Appends a "Call" (or import) trace point at `span` to errors that arose outside it.
[[nodiscard]] ValueResult add_trace_point(ValueResult result, const foundations::EngineContext& engine,
                                          diag::TraceEntry entry, syntax::Span span);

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
    // Also keeps the names the code reads and does not bind, for capture_reads.
    void keep_reads() { m_reads.emplace(); }
    [[nodiscard]] std::vector<foundations::CaptureRead> take_reads()
    {
        return m_reads ? std::move(*m_reads) : std::vector<foundations::CaptureRead>{};
    }
    [[nodiscard]] foundations::Scope finish() &&;

private:
    void visit_children(const syntax::SyntaxNode& node);
    void visit_closure(const ast::Closure& closure);
    void bind_local(const ast::Ident& ident);
    void capture(std::string_view name, bool in_math);

    foundations::ScopeStack m_internal{nullptr};  // the names the code binds itself
    foundations::Scope m_captures;
    std::optional<std::vector<foundations::CaptureRead>> m_reads;
    const foundations::ScopeStack& m_outer;
    foundations::CaptureKind m_kind;
};

// The captures a walk over the code would make, from the names it read: each one bound
// in the outer scopes is copied, read-only, in the order read.
[[nodiscard]] foundations::Scope capture_reads(const foundations::ScopeStack& outer,
                                               std::span<const foundations::CaptureRead> reads,
                                               foundations::CaptureKind kind);

// --- markup.cpp ---

// The expressions of a markup sequence, their displayed values in one content: a set or
// show rule styles the rest of the sequence, a label attaches to the content before it.
// Runs of rules nest without recursion.
[[nodiscard]] ContentResult eval_markup(EvalState& state, ast::Markup markup);
// A content block: a scope of its own around eval_markup.
[[nodiscard]] ContentResult eval_content_block(EvalState& state, ast::ContentBlock block);
[[nodiscard]] ContentResult eval_text(EvalState& state, ast::Text text);
// Strong and emphasised text; a body without text warns.
[[nodiscard]] ContentResult eval_strong(EvalState& state, ast::Strong strong);
[[nodiscard]] ContentResult eval_emph(EvalState& state, ast::Emph emph);
[[nodiscard]] Content eval_smart_quote(ast::SmartQuote quote);
[[nodiscard]] Content eval_raw(ast::Raw raw);
// A URL in markup: "URL is too long", "URL must not be empty" at the link.
[[nodiscard]] ContentResult eval_link(EvalState& state, ast::Link link);
[[nodiscard]] ValueResult eval_label(EvalState& state, ast::Label label);
[[nodiscard]] ContentResult eval_ref(EvalState& state, ast::Ref ref);
// Headings and items: their bodies are evaluated in the scope around them.
[[nodiscard]] ContentResult eval_heading(EvalState& state, ast::Heading heading);
[[nodiscard]] ContentResult eval_list_item(EvalState& state, ast::ListItem item);
[[nodiscard]] ContentResult eval_enum_item(EvalState& state, ast::EnumItem item);
[[nodiscard]] ContentResult eval_term_item(EvalState& state, ast::TermItem item);
[[nodiscard]] ContentResult eval_equation(EvalState& state, ast::Equation equation);
// Warns about `show par: set block(spacing: ..)`, which no longer spaces paragraphs.
void warn_show_par_block_spacing(EvalState& state, const foundations::ShowRule& rule);

// --- math.cpp ---

// A math sequence: each expression displayed, spaces included, joined into one content.
[[nodiscard]] ContentResult eval_math(EvalState& state, ast::Math math);
// An identifier in math, looked up with the library's math scope.
[[nodiscard]] ValueResult eval_math_ident(EvalState& state, ast::MathIdent ident);
[[nodiscard]] ContentResult eval_math_text(EvalState& state, ast::MathText text);
[[nodiscard]] ContentResult eval_math_delimited(EvalState& state, ast::MathDelimited group);
[[nodiscard]] ContentResult eval_math_attach(EvalState& state, ast::MathAttach attach);
[[nodiscard]] ContentResult eval_math_primes(EvalState& state, ast::MathPrimes primes);
[[nodiscard]] ContentResult eval_math_frac(EvalState& state, ast::MathFrac frac);
[[nodiscard]] ContentResult eval_math_root(EvalState& state, ast::MathRoot root);

// --- import.cpp ---

// A path relative to the file of `span`, or a package "@ns/name:1.0.0", as its module.
[[nodiscard]] diag::SourceResult<foundations::Module> import_package(foundations::EngineContext& engine,
                                                                     std::string_view text, syntax::Span span);
// One file as a module, refusing a file on the route ("cyclic import") and a chain past
// the call-depth limit; its errors get an import point at `span`.
[[nodiscard]] diag::SourceResult<foundations::Module> import_cycle_check(foundations::EngineContext& engine,
                                                                         syntax::FileId id, syntax::Span span);
[[nodiscard]] ValueResult eval_import(EvalState& state, ast::ModuleImport import);
// The module's content, of a path or a module value.
[[nodiscard]] ValueResult eval_include(EvalState& state, ast::ModuleInclude include);

// --- lib.cpp ---

// The syntax errors of a tree, in tree order, with their hints.
[[nodiscard]] diag::Diagnostics syntax_errors(const syntax::SyntaxNode& root);
[[nodiscard]] platform::memo::Hash128 library_hash(const foundations::StandardLibrary& library);

// --- source_text.cpp ---

// Parses `text` in `mode` with every node at `span` and evaluates it over the library
// with `scope` below its own top scope, on the caller's route; memoised.
[[nodiscard]] ValueResult evaluate_source_text(foundations::EngineContext& caller, std::string_view text,
                                               syntax::Span span, foundations::EvalMode mode, foundations::Scope scope);

} // namespace tessary::eval
