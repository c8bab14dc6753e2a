/*
 * Parses code by recursive descent over a growing list of nodes: a method keeps size() as a
 * marker, consumes tokens, then calls wrap() to fold what was added since the marker into one
 * node. code_sequence() drives statements, code_expression() builds operators and suffixes around
 * the operand that code_primary() reads, and code_primary() hands most keyword constructs to
 * methods of their own. Those parse further expressions and blocks, so nesting is mutual
 * recursion, checked by DepthGuard. The newline policy is shared parser state, swapped for each
 * statement and restored after it.
 */
#include "syntax_parser.hpp"

// The code grammar: statement sequences, code blocks, expressions with their operator
// precedences, and the keyword constructs.

namespace tessary::syntax::detail {

using K = SyntaxKind;

namespace {

// A higher precedence binds tighter. The table starts at 1, so a minimum of 0 admits every binary
// operator.
struct BinaryOp {
    unsigned precedence;
    bool right_assoc;
};

std::optional<BinaryOp> binary_op(SyntaxKind kind)
{
    switch (kind) {
    case K::Star:
    case K::Slash: return BinaryOp{6, false};
    case K::Plus:
    case K::Minus: return BinaryOp{5, false};
    case K::EqEq:
    case K::ExclEq:
    case K::Lt:
    case K::LtEq:
    case K::Gt:
    case K::GtEq:
    case K::In: return BinaryOp{4, false};
    case K::And: return BinaryOp{3, false};
    case K::Or: return BinaryOp{2, false};
    case K::Eq:
    case K::PlusEq:
    case K::HyphEq:
    case K::StarEq:
    case K::SlashEq: return BinaryOp{1, true};
    default: return std::nullopt;
    }
}

} // namespace

// The caller's stop set decides where the sequence ends, and the stopping token is left for the
// caller to consume.
void SyntaxParser::code_sequence(const KindSet& stop)
{
    NewlinePolicy saved = m_policy;
    while (!at_set(stop)) {
        // A line break ends the statement unless the next line continues a chain.
        m_policy = NewlinePolicy{PolicyKind::StopUnlessChained};
        if (at_set(code_expr_start)) {
            expression();
            // Tested while the statement's own newline policy is still in force; a statement that
            // ends at a stop token needs no semicolon.
            if (!at_set(stop)) {
                if (at(K::Semicolon)) {
                    advance();
                } else {
                    expected("semicolon or line break");
                    if (at(K::Label)) {
                        last_content().hint("labels can only be applied in markup mode");
                        last_content().hint("try wrapping your code in a markup block (`[ ]`)");
                    }
                }
            }
        } else {
            unexpected();
        }
        // The policy must be restored before reevaluate(), so that the current token is judged by
        // the caller's rules and not by those of the finished statement.
        m_policy = saved;
        reevaluate();
    }
}

void SyntaxParser::code_block()
{
    std::size_t m = size();
    in_modes(LexMode::Code, NewlinePolicy{PolicyKind::Ignore}, [&] {
        require(K::LeftBrace);
        std::size_t body = size();
        // A stray `]` or `)` stops the body too. For `({ a )` the sequence ends at `)`, the
        // opening brace at index m is marked as unclosed, and the parenthesis stays available to
        // the enclosing construct.
        code_sequence({K::End, K::RightBrace, K::RightBracket, K::RightParen});
        wrap(body, K::Code);
        if (!advance_if(K::RightBrace))
            set_node_error(m, "unclosed delimiter");
    });
    wrap(m, K::CodeBlock);
}

void SyntaxParser::block()
{
    if (at(K::LeftBrace))
        code_block();
    else if (at(K::LeftBracket))
        content_block();
    else
        expected("block");
}

// The marker m is where the target expression starts, so repeated calls nest to the left: `a.b.c`
// becomes the access of `c` on `a.b`.
void SyntaxParser::field_access(std::size_t m)
{
    advance();
    expect(K::Ident);
    wrap(m, K::FieldAccess);
}

// Precedence climbing: reads one operand, then keeps absorbing operators whose precedence is at
// least min_prec. In `1 + 2 * 3` the `+` asks for an operand of minimum 6, so the inner call takes
// `2 * 3` first. With atomic set, prefix and binary operators are left alone, and just calls and
// field accesses attached without trivia are added.
void SyntaxParser::code_expression(bool atomic, unsigned min_prec)
{
    DepthGuard guard(*this);
    if (guard.too_deep()) {
        skip_too_deep();
        return;
    }
    std::size_t m = size();
    if (!atomic && (at(K::Plus) || at(K::Minus) || at(K::Not))) {
        // A sign binds tighter than any binary operator, so `-a * b` is `(-a) * b`. `not` sits at
        // comparison level: `not a == b` negates the comparison, while `not a and b` negates `a`
        // alone.
        unsigned precedence = at(K::Not) ? 4 : 7;
        advance();
        code_expression(false, precedence);
        wrap(m, K::Unary);
    } else {
        code_primary(atomic, m);
    }

    while (true) {
        if (guard.too_deep()) {
            skip_too_deep();
            return;
        }
        if (!had_trivia() && (at(K::LeftParen) || at(K::LeftBracket))) {
            call_args();
            wrap(m, K::FuncCall);
            // Each wrap in this loop puts the tree so far one level deeper without a recursive
            // call, so the guard has to be told; a long chain such as `a.b.c.d` would otherwise
            // escape the depth limit.
            guard.deepen();
            continue;
        }
        if (!had_trivia() && at(K::Dot)) {
            // A dot with no identifier after it stays outside an atomic expression, so `x.` yields
            // `x` and leaves the dot unconsumed.
            if (atomic && peek_next_kind() != K::Ident)
                break;
            field_access(m);
            guard.deepen();
            continue;
        }
        if (atomic)
            break;
        // Reached when trivia precedes the dot, which continues a chain in full expressions only.
        if (at(K::Dot)) {
            field_access(m);
            guard.deepen();
            continue;
        }

        BinaryOp op{};
        // `not in` is two tokens for one operator of precedence 4. The minimum is checked before
        // `not` is consumed, because there is no way back afterwards.
        if (at(K::Not)) {
            if (min_prec > 4)
                break;
            advance();
            if (!at(K::In)) {
                expected("keyword `in`");
                break;
            }
            op = BinaryOp{4, false};
        } else {
            auto found = binary_op(current());
            if (!found || found->precedence < min_prec)
                break;
            op = *found;
        }
        // Asking for one level more makes an operator left associative: in `1 - 2 - 3` the operand
        // minimum is 6, so the second `-` returns to this loop. Assignment keeps its own level, so
        // `a = b = c` groups as `a = (b = c)`.
        unsigned operand_prec = op.right_assoc ? op.precedence : op.precedence + 1;
        advance();
        code_expression(false, operand_prec);
        wrap(m, K::Binary);
        guard.deepen();
    }
}

void SyntaxParser::code_primary(bool atomic, std::size_t m)
{
    switch (current()) {
    case K::None:
    case K::Auto:
    case K::Bool:
    case K::Int:
    case K::Float:
    case K::Numeric:
    case K::Str:
    case K::Raw:
    case K::Label: advance(); return;
    // A token the lexer could not read (an unclosed string, a malformed number) stands
    // where the expression was expected and says what is wrong with it.
    case K::Error: advance(); return;
    case K::Ident:
        advance();
        if (!atomic && at(K::Arrow)) {
            // The lone parameter is wrapped before the arrow is consumed, so Params holds the name
            // only and then becomes the first child of the Closure that starts at the same marker.
            wrap(m, K::Params);
            require(K::Arrow);
            expression();
            wrap(m, K::Closure);
        }
        return;
    case K::Underscore:
        if (atomic)
            break;
        advance();
        if (advance_if(K::Eq)) {
            expression();
            wrap(m, K::DestructAssignment);
        } else if (at(K::Arrow)) {
            wrap(m, K::Params);
            advance();
            expression();
            wrap(m, K::Closure);
        } else {
            // A bare `_` is no value, so the error goes on the underscore node that was already
            // consumed at m.
            m_nodes[m].expected("expression");
        }
        return;
    case K::LeftBrace: code_block(); return;
    case K::LeftBracket: content_block(); return;
    case K::LeftParen: paren_expression(atomic); return;
    case K::Dollar: equation(); return;
    case K::Let: let_binding(m); return;
    case K::Set: set_rule(m); return;
    case K::Show: show_rule(m); return;
    case K::Context:
        advance();
        code_expression(atomic, 0);
        wrap(m, K::Contextual);
        return;
    case K::If: conditional(m); return;
    case K::While:
        advance();
        expression();
        block();
        wrap(m, K::WhileLoop);
        return;
    case K::For: for_loop(m); return;
    case K::Import: module_import(m); return;
    case K::Include:
        advance();
        expression();
        wrap(m, K::ModuleInclude);
        return;
    case K::Break:
        advance();
        wrap(m, K::LoopBreak);
        return;
    case K::Continue:
        advance();
        wrap(m, K::LoopContinue);
        return;
    case K::Return:
        advance();
        // The value is optional: a `return` followed by something that cannot start an expression
        // is complete.
        if (at_set(code_expr_start))
            expression();
        wrap(m, K::FuncReturn);
        return;
    default: break;
    }
    expected("expression");
}

void SyntaxParser::let_binding(std::size_t m)
{
    advance();
    std::size_t p = size();
    bool closure = false;
    bool has_eq = false;
    if (at(K::Ident)) {
        advance();
        // The parenthesis must touch the name for `let f(x) = x` to define a function. The Closure
        // then starts at p, covering name, parameters and body, while LetBinding also takes in the
        // keyword.
        if (at(K::LeftParen) && !had_trivia()) {
            closure = true;
            std::size_t params_start = size();
            params(params_start);
            wrap(params_start, K::Params);
            has_eq = expect(K::Eq);
        } else {
            // A plain name may go without a value, as in `let x`; functions and the other patterns
            // report a missing `=`.
            has_eq = advance_if(K::Eq);
        }
    } else {
        NameSet names;
        if (at(K::LeftParen))
            destructuring(false, names);
        else if (!advance_if(K::Underscore))
            binding_leaf(false, names, "binding");
        has_eq = expect(K::Eq);
    }
    if (has_eq)
        expression();
    if (closure)
        wrap(p, K::Closure);
    wrap(m, K::LetBinding);
}

void SyntaxParser::set_rule(std::size_t m)
{
    advance();
    std::size_t p = size();
    expect(K::Ident);
    while (at(K::Dot)) {
        advance();
        expect(K::Ident);
        wrap(p, K::FieldAccess);
    }
    call_args();
    if (advance_if(K::If))
        expression();
    wrap(m, K::SetRule);
}

void SyntaxParser::show_rule(std::size_t m)
{
    advance();
    // Taken before the expression is parsed, so a missing colon is reported right after `show`.
    // `show: f` has no selector and takes the first branch.
    std::size_t q = content_end();
    if (advance_if(K::Colon)) {
        expression();
    } else {
        expression();
        if (advance_if(K::Colon))
            expression();
        else
            expected_at(q, "colon");
    }
    wrap(m, K::ShowRule);
}

// An `else if` recurses straight into this method without passing through code_expression(), so a
// long chain needs this guard of its own.
void SyntaxParser::conditional(std::size_t m)
{
    DepthGuard guard(*this);
    if (guard.too_deep()) {
        skip_too_deep();
        return;
    }
    require(K::If);
    expression();
    block();
    if (advance_if(K::Else)) {
        if (at(K::If))
            conditional(size());
        else
            block();
    }
    wrap(m, K::Conditional);
}

void SyntaxParser::for_loop(std::size_t m)
{
    advance();
    NameSet names;
    auto one_pattern = [&] {
        if (at(K::LeftParen))
            destructuring(false, names);
        else if (!advance_if(K::Underscore))
            binding_leaf(false, names, "binding");
    };
    one_pattern();
    // For `for k, v in d` the comma is marked as the error, and the second pattern is still parsed
    // so that the `in` check below finds its keyword.
    if (at(K::Comma)) {
        advance();
        last_content().unexpected();
        last_content().hint("destructuring patterns must be wrapped in parentheses");
        if (at_set(pattern_start))
            one_pattern();
    }
    expect(K::In);
    expression();
    block();
    wrap(m, K::ForLoop);
}

void SyntaxParser::module_import(std::size_t m)
{
    advance();
    expression();
    if (advance_if(K::As))
        expect(K::Ident);
    if (advance_if(K::Colon)) {
        if (at(K::LeftParen)) {
            // Inside parentheses line breaks are ignored, so the item list may span several lines.
            in_modes(std::nullopt, NewlinePolicy{PolicyKind::Ignore}, [&] {
                std::size_t p = size();
                advance();
                import_items();
                if (!advance_if(K::RightParen))
                    set_node_error(p, "unclosed delimiter");
            });
        } else if (!advance_if(K::Star)) {
            import_items();
        }
    }
    wrap(m, K::ModuleImport);
}

// Items run until a terminator, so a trailing comma is accepted and an empty list still gets its
// ImportItems node. In `a.b as c` the path `a.b` is wrapped first, then the same marker wraps path
// and new name together.
void SyntaxParser::import_items()
{
    std::size_t p = size();
    while (!kind_is_terminator(current())) {
        std::size_t i = size();
        if (at(K::Ident))
            advance();
        else
            unexpected();
        while (advance_if(K::Dot))
            expect(K::Ident);
        wrap(i, K::ImportItemPath);
        if (advance_if(K::As)) {
            expect(K::Ident);
            wrap(i, K::RenamedImportItem);
        }
        if (!kind_is_terminator(current()))
            expect(K::Comma);
    }
    wrap(p, K::ImportItems);
}

} // namespace tessary::syntax::detail
