/*
 * Parses markup by recursion over a flat list of nodes. A construct notes size() before its first
 * token, lets its parts be appended, then calls wrap with that index to fold everything from there
 * on into one node. markup_run loops over markup_item, which hands nested constructs to their own
 * methods, and most of these call markup_run again for the body. in_modes sets the lexer mode and
 * newline policy for one construct, and K::End in the stop sets is how a body ends without a
 * closing token.
 */
#include "syntax_parser.hpp"

// The markup grammar: markup items, the line-start constructs, strong and emphasis,
// references, equations, content blocks and code embedded with '#'.

namespace tessary::syntax::detail {

using K = SyntaxKind;

// The counter holds the '[' characters this run has taken as text. While it is above 0 a ']' is
// text too, even if it is in the stop set: in the block "[a [b] c]" the first ']' pairs with the
// inner '[' and the second ends the run.
void SyntaxParser::markup_run(const KindSet& stop, bool at_line_start)
{
    std::size_t counter = 0;
    while (!at_set(stop) || (at(K::RightBracket) && counter > 0)) {
        markup_item(at_line_start, counter);
        at_line_start = had_newline();
    }
}

void SyntaxParser::as_text()
{
    // The kind has to change first, since advance moves on to the next token.
    convert_current(K::Text);
    advance();
}

void SyntaxParser::markup_item(bool at_line_start, std::size_t& counter)
{
    switch (current()) {
    case K::Text:
    case K::Linebreak:
    case K::Escape:
    case K::Shorthand:
    case K::SmartQuote:
    case K::Raw:
    case K::Link:
    case K::Label:
    case K::Shebang: advance(); return;
    case K::Colon: as_text(); return;
    case K::LeftBracket:
        ++counter;
        as_text();
        return;
    case K::RightBracket:
        if (counter > 0) {
            --counter;
            as_text();
            return;
        }
        // Reached only in a run whose stop set lacks RightBracket; with it in the set, an unpaired
        // ']' ends the run before this method is called.
        unexpected();
        last_content().hint("try using a backslash escape: \\]");
        return;
    case K::HeadingMarker:
    case K::ListMarker:
    case K::EnumMarker:
    case K::TermMarker:
        // The same token means a heading or list item only as the first thing on its line;
        // elsewhere it is ordinary text.
        if (!at_line_start) {
            as_text();
            return;
        }
        break;
    case K::Hash:
    case K::Star:
    case K::Underscore:
    case K::RefMarker:
    case K::Dollar: break;
    default: unexpected(); return;
    }

    // The nested constructs; each counts one level of depth.
    DepthGuard guard(*this);
    // Plain tokens have returned by now, so long flat text uses up no depth.
    if (guard.too_deep()) {
        skip_too_deep();
        return;
    }
    switch (current()) {
    case K::Hash: embedded_code(); return;
    case K::Star: delimited_markup(K::Star, K::Strong); return;
    case K::Underscore: delimited_markup(K::Underscore, K::Emph); return;
    case K::HeadingMarker: heading(); return;
    case K::ListMarker: list_item(K::ListMarker, K::ListItem); return;
    case K::EnumMarker: list_item(K::EnumMarker, K::EnumItem); return;
    case K::TermMarker: term_item(); return;
    case K::RefMarker: reference(); return;
    case K::Dollar: equation(); return;
    default: return;
    }
}

void SyntaxParser::delimited_markup(SyntaxKind delimiter, SyntaxKind node_kind)
{
    // The index of the opening delimiter serves twice: it marks where the node begins and which
    // leaf gets the error if the closing one is missing. That error must be set before the final
    // wrap, after which this index refers to the whole construct.
    std::size_t m = size();
    in_modes(std::nullopt, NewlinePolicy{PolicyKind::StopAtParbreak}, [&] {
        advance();
        // The trivia right after the opening delimiter belong to the body.
        std::size_t body = m + 1;
        markup_run({K::End, K::RightBracket, delimiter}, had_newline());
        absorb_trivia();
        wrap(body, K::Markup);
        if (!advance_if(delimiter))
            set_node_error(m, "unclosed delimiter");
        wrap(m, node_kind);
    });
}

void SyntaxParser::heading()
{
    std::size_t m = size();
    in_modes(std::nullopt, NewlinePolicy{PolicyKind::StopAlways}, [&] {
        advance();
        std::size_t body = size();
        // A label ends the heading without being consumed, so in "= Title <intro>" it becomes a
        // sibling after the heading, taken by the surrounding run.
        markup_run({K::End, K::Label, K::RightBracket}, had_newline());
        wrap(body, K::Markup);
        wrap(m, K::Heading);
    });
}

// Callers need this before they consume the marker, because it describes the current token.
std::size_t SyntaxParser::marker_column()
{
    if (m_token.line_break && m_token.line_break->column)
        return *m_token.line_break->column;
    return m_lexer.column(m_token.start);
}

void SyntaxParser::list_item(SyntaxKind marker, SyntaxKind node_kind)
{
    std::size_t m = size();
    std::size_t column = marker_column();
    in_modes(std::nullopt, NewlinePolicy{PolicyKind::StopAtColumn, column}, [&] {
        require(marker);
        std::size_t body = size();
        // Passing true lets a marker right behind the first one count as line start, so "- - a" is
        // a list item inside a list item.
        markup_run({K::End, K::RightBracket}, true);
        wrap(body, K::Markup);
        wrap(m, node_kind);
    });
}

// Uses two policies in turn: the term must fit on its line, the description may run on by the
// marker's column.
void SyntaxParser::term_item()
{
    std::size_t m = size();
    std::size_t column = marker_column();
    in_modes(std::nullopt, NewlinePolicy{PolicyKind::StopAlways}, [&] {
        require(K::TermMarker);
        std::size_t term = size();
        markup_run({K::End, K::Colon, K::RightBracket}, had_newline());
        wrap(term, K::Markup);
        m_policy = NewlinePolicy{PolicyKind::StopAtColumn, column};
        // The current token was judged under the term's policy, so it has to be judged again
        // before the colon is expected.
        reevaluate();
        expect(K::Colon);
        std::size_t description = size();
        markup_run({K::End, K::RightBracket}, true);
        wrap(description, K::Markup);
        wrap(m, K::TermItem);
    });
}

void SyntaxParser::reference()
{
    std::size_t m = size();
    advance();
    // The bracket must touch the reference: "@fig[x]" includes the content, "@fig [x]" leaves the
    // bracket to the surrounding run.
    if (at(K::LeftBracket) && !had_trivia())
        content_block();
    wrap(m, K::Ref);
}

void SyntaxParser::equation()
{
    std::size_t m = size();
    in_modes(LexMode::Math, NewlinePolicy{PolicyKind::Ignore}, [&] {
        advance();
        std::size_t body = size();
        // Precedence 0 and stop End put no limit on an expression; the loop goes on until the
        // closing '$' or the end.
        while (!at(K::End) && !at(K::Dollar)) {
            if (at_set(math_expr_start))
                math_expression(0, K::End);
            else
                unexpected();
        }
        wrap(body, K::Math);
        if (!advance_if(K::Dollar))
            set_node_error(m, "unclosed delimiter");
    });
    wrap(m, K::Equation);
}

void SyntaxParser::content_block()
{
    std::size_t m = size();
    in_modes(LexMode::Markup, NewlinePolicy{PolicyKind::Ignore}, [&] {
        require(K::LeftBracket);
        // Counted from the bracket, not from size(), so spaces right after it fall inside the
        // body.
        std::size_t body = m + 1;
        markup_run({K::End, K::RightBracket}, true);
        absorb_trivia();
        wrap(body, K::Markup);
        if (!advance_if(K::RightBracket))
            set_node_error(m, "unclosed delimiter");
    });
    wrap(m, K::ContentBlock);
}

void SyntaxParser::embedded_code()
{
    in_modes(LexMode::Code, NewlinePolicy{PolicyKind::StopAlways}, [&] {
        require(K::Hash);
        if (had_trivia() || at(K::End)) {
            expected("expression");
            return;
        }
        // Both flags must be read now, as code_expression moves past the token they describe.
        bool statement = at_set(statement_start);
        bool atom = at_set(code_atom_start) || at(K::Error);
        code_expression(true, 0);
        if (!atom)
            unexpected();
        // A statement needs an end: a semicolon, K::End, or the ']' of the enclosing block. A
        // plain expression needs none and only swallows a semicolon that touches it.
        if (statement) {
            if (!advance_if(K::Semicolon) && !at(K::End) && !at(K::RightBracket))
                expected("semicolon or line break");
        } else if (at(K::Semicolon) && !had_trivia()) {
            advance();
        }
    });
}

} // namespace tessary::syntax::detail
