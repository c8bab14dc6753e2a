// eval_internal.hpp - the node evaluators, one section per source file.
//
// Every evaluator takes the state and a typed view and gives a value (or content) or the
// diagnostics of the first failing step. Pending flow travels in the state.
#pragma once

#include "eval_state.hpp"

#include "tessary/diag/source_result.hpp"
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

// --- lib.cpp ---

} // namespace tessary::eval
