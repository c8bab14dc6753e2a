// eval_internal.hpp - the node evaluators, one section per source file.
//
// Every evaluator takes the state and a typed view and gives a value (or content) or the
// diagnostics of the first failing step. Pending flow travels in the state.
#pragma once

#include "eval_state.hpp"

#include "tessary/diag/source_result.hpp"
#include "tessary/diag/trace_errors.hpp"
#include "tessary/foundations/content.hpp"
#include "tessary/foundations/value.hpp"
#include "tessary/syntax/ast.hpp"

#include <string_view>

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

// --- call.cpp ---

// --- markup.cpp ---

// The expressions of a markup sequence, their displayed values in one content.
[[nodiscard]] ContentResult eval_markup(EvalState& state, ast::Markup markup);
// A content block: a scope of its own around eval_markup.
[[nodiscard]] ContentResult eval_content_block(EvalState& state, ast::ContentBlock block);
[[nodiscard]] ContentResult eval_text(EvalState& state, ast::Text text);

// --- math.cpp ---

// --- import.cpp ---

// Byte ranges of spans, from the sources of the engine's world (recorded for a memoised
// caller); none for a detached span or a source the world cannot give.
class EngineSpans final : public diag::SpanResolver {
public:
    explicit EngineSpans(const foundations::EngineContext& engine) noexcept : m_engine(engine) {}
    [[nodiscard]] std::optional<diag::ByteRange> range(syntax::Span span) const override;

private:
    const foundations::EngineContext& m_engine;
};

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

} // namespace tessary::eval
