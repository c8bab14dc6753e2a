// flow.cpp - loops, break, continue and return, and the syntax scans that guard loops.
#include "code_helpers.hpp"

#include <vector>

namespace tessary::eval {

using syntax::SyntaxKind;
using syntax::SyntaxNode;

// Both scans walk with a stack of their own: a body nested as deep as the parser allows
// costs no native stack.

bool may_leave_loop(const SyntaxNode& node)
{
    std::vector<const SyntaxNode*> pending{&node};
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
    std::vector<const SyntaxNode*> pending{&node};
    while (!pending.empty()) {
        const SyntaxNode* at = pending.back();
        pending.pop_back();
        switch (at->kind()) {
        case SyntaxKind::Ident:
        case SyntaxKind::MathIdent:
            return false;
        case SyntaxKind::FieldAccess:
            // The field name is an identifier too, but only the target can vary.
            pending.push_back(&syntax::ast::FieldAccess(*at).target().to_untyped());
            break;
        case SyntaxKind::FuncCall: {
            syntax::ast::FuncCall call(*at);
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

diag::SourceDiagnostic loop_control_error(FlowKind kind, syntax::Span span)
{
    switch (kind) {
    case FlowKind::Break: return diag::diagnostic_error(span, "cannot break outside of loop");
    case FlowKind::Continue: return diag::diagnostic_error(span, "cannot continue outside of loop");
    case FlowKind::Return: break;
    }
    return diag::diagnostic_error(span, "cannot return outside of function");
}

} // namespace tessary::eval
