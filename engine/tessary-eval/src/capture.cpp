// capture.cpp - which outer variables the body of a closure reads.
//
// A closure sees only what it captured when it was made, so the walk copies every
// binding that the code reads and does not bind itself. Names the code binds (its
// parameters, its own name, `let`, loop patterns, imported items) are tracked in an
// internal stack of scopes that mirrors the blocks of the code; a name found there is
// local and is not captured. A name found nowhere is not captured either: reading it
// during a call then fails as an unknown variable.
#include "eval_internal.hpp"

#include "tessary/syntax/ast.hpp"

namespace tessary::eval {

using namespace foundations;
namespace ast = syntax::ast;

CaptureWalk::CaptureWalk(const ScopeStack& outer, CaptureKind kind) : m_outer(outer), m_kind(kind) {}

void CaptureWalk::bind_local(const ast::Ident& ident)
{
    m_internal.top().bind(Str(ident.text()), binding_new(Value(), syntax::Span::detached()));
}

void CaptureWalk::capture(std::string_view name, bool in_math)
{
    if (m_internal.find(name) != nullptr)
        return;
    if (m_reads)
        m_reads->push_back(CaptureRead{Str(name), in_math});
    const Binding* found = m_outer.find(name, in_math);
    if (found == nullptr)
        return;
    m_captures.bind(Str(name), binding_capture(*found, capture_access(m_kind)));
}

void CaptureWalk::visit_children(const syntax::SyntaxNode& node)
{
    for (const syntax::SyntaxNode& child : node.children())
        visit(child);
}

void CaptureWalk::visit_closure(const ast::Closure& closure)
{
    // Defaults run where the closure is made, outside its own scope.
    for (ast::Param param : closure.params().children())
        if (param.form() == ast::Param::Form::Named)
            visit(param.named().expr().to_untyped());
    m_internal.enter();
    if (auto name = closure.name())
        bind_local(*name);
    for (ast::Param param : closure.params().children()) {
        switch (param.form()) {
        case ast::Param::Form::Pos:
            for (const ast::Ident& ident : param.pos().bindings())
                bind_local(ident);
            break;
        case ast::Param::Form::Named: bind_local(param.named().name()); break;
        case ast::Param::Form::Spread:
            if (auto sink = param.spread().sink_ident())
                bind_local(*sink);
            break;
        }
    }
    visit(closure.body().to_untyped());
    m_internal.exit();
}

void CaptureWalk::visit(const syntax::SyntaxNode& node)
{
    if (node.is_error()) {
        visit_children(node);
        return;
    }
    switch (node.kind()) {
    case syntax::SyntaxKind::Ident: capture(node.text(), false); return;
    case syntax::SyntaxKind::MathIdent: capture(node.text(), true); return;
    case syntax::SyntaxKind::CodeBlock:
    case syntax::SyntaxKind::ContentBlock:
        m_internal.enter();
        visit_children(node);
        m_internal.exit();
        return;
    case syntax::SyntaxKind::FieldAccess: visit(ast::FieldAccess(node).target().to_untyped()); return;
    case syntax::SyntaxKind::Closure: visit_closure(ast::Closure(node)); return;
    case syntax::SyntaxKind::LetBinding: {
        ast::LetBinding let(node);
        if (auto init = let.init())
            visit(init->to_untyped());
        for (const ast::Ident& ident : let.kind().bindings())
            bind_local(ident);
        return;
    }
    case syntax::SyntaxKind::ForLoop: {
        ast::ForLoop loop(node);
        visit(loop.iterable().to_untyped());
        m_internal.enter();
        for (const ast::Ident& ident : loop.pattern().bindings())
            bind_local(ident);
        visit(loop.body().to_untyped());
        m_internal.exit();
        return;
    }
    case syntax::SyntaxKind::ModuleImport: {
        ast::ModuleImport import(node);
        visit(import.source().to_untyped());
        auto imports = import.imports();
        if (imports && imports->form == ast::Imports::Form::Items && imports->items)
            for (ast::ImportItem item : imports->items->items())
                bind_local(item.bound_name());
        return;
    }
    case syntax::SyntaxKind::Named:
        // The key of a named pair is no variable.
        visit(ast::Named(node).expr().to_untyped());
        return;
    default: visit_children(node); return;
    }
}

Scope CaptureWalk::finish() && { return std::move(m_captures); }

Scope capture_reads(const ScopeStack& outer, std::span<const CaptureRead> reads, CaptureKind kind)
{
    Scope captures;
    for (const CaptureRead& read : reads)
        if (const Binding* found = outer.find(read.name.view(), read.in_math))
            captures.bind(read.name, binding_capture(*found, capture_access(kind)));
    return captures;
}

} // namespace tessary::eval
