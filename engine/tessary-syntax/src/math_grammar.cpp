/*
 * Parses math by precedence climbing over the same flat node list, with wrap folding nodes from a
 * remembered index. math_expression reads one primary and then loops over factorials, primes,
 * scripts and fractions, calling itself for operands. Bracketed groups go to math_delimited and
 * the arguments of a call to math_args, both of which come back to math_expression for their
 * contents. strip_math_parens runs once an operand is complete, because only then is it known that
 * its parentheses merely group.
 */
#include "syntax_parser.hpp"

#include "tessary/utils/math_class.hpp"
#include "unicode.hpp"

// The math grammar: primaries, calls with math arguments, delimited groups,
// attachments, fractions, roots, primes and the factorial sign.

namespace tessary::syntax::detail {

using K = SyntaxKind;
using utils::MathClass;

namespace {

std::optional<MathClass> math_text_class(std::string_view text)
{
    if (text == "[|")
        return MathClass::Opening;
    if (text == "|]")
        return MathClass::Closing;
    if (text == "||")
        return MathClass::Fence;
    if (text.empty())
        return std::nullopt;
    auto d = unicode::decode_at(text, 0);
    // Apart from the three pairs above, only a single code point has a class; "->" has none.
    if (d.len != text.size())
        return std::nullopt;
    return utils::default_math_class(d.c);
}

bool all_alphabetic(std::string_view text)
{
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size();) {
        auto d = unicode::decode_at(text, i);
        // U+00AA is the first letter above ASCII, so lower code points skip the lookup.
        bool alpha = (d.c < 0x80 && ((d.c >= 'a' && d.c <= 'z') || (d.c >= 'A' && d.c <= 'Z')))
                  || (d.c >= 0xAA && unicode::is_alphabetic(d.c));
        if (!alpha)
            return false;
        i += d.len;
    }
    return true;
}

// operand_stop lets the operand of one script leave the other script to the same base. In "a_b^c"
// the operand "b" stops at '^', and the result is one attachment with both scripts, not "b^c"
// below "a".
struct MathOp {
    SyntaxKind node;
    unsigned precedence;
    SyntaxKind operand_stop;
};

std::optional<MathOp> math_op(SyntaxKind kind)
{
    switch (kind) {
    case K::Underscore: return MathOp{K::MathAttach, 2, K::Hat};
    case K::Hat: return MathOp{K::MathAttach, 2, K::Underscore};
    case K::Slash: return MathOp{K::MathFrac, 1, K::End};
    default: return std::nullopt;
    }
}

} // namespace

// Expects to stand on a prime. Adjacent primes form one node, so "f'''" has a single MathPrimes; a
// space between them starts another.
void SyntaxParser::math_primes()
{
    std::size_t p = size();
    advance();
    while (at(K::Prime) && !had_trivia())
        advance();
    wrap(p, K::MathPrimes);
}

// Operators that bind more weakly than min_prec stay for the caller, and a token of kind stop ends
// the loop even if it is an operator.
void SyntaxParser::math_expression(unsigned min_prec, SyntaxKind stop)
{
    DepthGuard guard(*this);
    if (guard.too_deep()) {
        skip_too_deep();
        return;
    }
    std::size_t m = size();
    bool continuable = false;
    switch (current()) {
    case K::Hash: embedded_code(); break;
    case K::MathIdent:
    case K::FieldAccess:
        continuable = true;
        advance();
        // Only a name directly followed by "(" is a call. "sin (x)" is not, and "sin[x]" stays
        // continuable and is joined to its group further down.
        if (at(K::MathText) && current_text() == "(" && !had_trivia()) {
            math_args();
            wrap(m, K::FuncCall);
            continuable = false;
        }
        break;
    // These separate arguments only where math_args looks for them. Anywhere else, as within the
    // inner group of "f((a, b))", they are ordinary text.
    case K::RightParen:
    case K::Comma:
    case K::Semicolon:
    case K::Dot:
        convert_current(K::MathText);
        advance();
        break;
    case K::Text:
    case K::MathText:
    case K::MathShorthand: {
        auto text = current_text();
        auto cls = math_text_class(text);
        continuable = cls == MathClass::Alphabetic || all_alphabetic(text);
        if (cls == MathClass::Opening)
            math_delimited();
        else
            advance();
        break;
    }
    case K::Linebreak:
    case K::MathAlignPoint: advance(); break;
    case K::Escape:
    case K::Str:
        continuable = true;
        advance();
        break;
    case K::Root: {
        advance();
        std::size_t p = size();
        // Precedence 2 keeps a fraction out of the root, so a root sign before "x/2" covers just
        // the x. The stop is passed on so that a script meant for an outer base is not taken here.
        math_expression(2, stop);
        strip_math_parens(p);
        wrap(m, K::MathRoot);
        break;
    }
    case K::Prime:
        continuable = true;
        while (at(K::Prime))
            math_primes();
        break;
    default: expected("expression"); break;
    }

    // A letter touching an opening bracket, as in "f(x)", forms one unit with the group, so a
    // following script or fraction applies to both.
    if (continuable && !had_trivia() && math_text_class(current_text()) == MathClass::Opening) {
        math_delimited();
        wrap(m, K::Math);
    }

    // Remembers primes not yet wrapped, so that "f'_2" ends up as one attachment holding the prime
    // and the subscript.
    bool primed = false;
    while (!at(K::End) && !at(stop)) {
        // The loop nests the tree to the left without recursing, which is why each step that wraps
        // calls deepen and the limit is tested again here.
        if (guard.too_deep()) {
            skip_too_deep();
            return;
        }
        if (at(K::MathText) && current_text() == "!" && !had_trivia()) {
            advance();
            wrap(m, K::Math);
            guard.deepen();
            continue;
        }
        if (at(K::Prime) && !had_trivia()) {
            math_primes();
            // The loop ends at this token, so no later turn could wrap the primes.
            if (at(stop))
                wrap(m, K::MathAttach);
            primed = true;
            guard.deepen();
            continue;
        }
        auto op = math_op(current());
        if (!op) {
            if (primed)
                wrap(m, K::MathAttach);
            break;
        }
        bool fraction = op->node == K::MathFrac;
        // In "f'/2" the numerator must be one finished node before the fraction takes it.
        if (primed && fraction)
            wrap(m, K::MathAttach);
        if (op->precedence < min_prec)
            break;
        // One level more for fractions makes them group to the left, "a/b/c" being "(a/b)/c".
        // Scripts keep their level and group to the right, so "a_b_c" puts "b_c" below "a".
        unsigned operand_prec = fraction ? op->precedence + 1 : op->precedence;
        if (fraction)
            strip_math_parens(m);
        advance();
        std::size_t p = size();
        math_expression(operand_prec, op->operand_stop);
        strip_math_parens(p);
        if (at(K::Underscore) || at(K::Hat)) {
            advance();
            std::size_t p2 = size();
            math_expression(operand_prec, K::End);
            strip_math_parens(p2);
        }
        wrap(m, op->node);
        guard.deepen();
    }
}

// Any closing character ends the group, whatever opened it, so "[0, 1)" is a complete one. Without
// a closing character the nodes become plain Math and no error is set.
void SyntaxParser::math_delimited()
{
    std::size_t m = size();
    advance();
    if (at(K::End) || at(K::Dollar)) {
        wrap(m, K::Math);
        return;
    }
    std::size_t p = size();
    while (true) {
        if (math_text_class(current_text()) == MathClass::Closing) {
            // Wrapped before the closing character is consumed, so the body holds only what lies
            // between the two.
            wrap(p, K::Math);
            if (at(K::RightParen))
                convert_current(K::MathText);
            advance();
            wrap(m, K::MathDelimited);
            return;
        }
        if (at_set(math_expr_start))
            math_expression(0, K::End);
        else
            unexpected();
        if (at(K::End) || at(K::Dollar)) {
            wrap(m, K::Math);
            return;
        }
    }
}

// Changes kinds, not text: "(a + b)/2" keeps its parentheses in the tree, but as LeftParen and
// RightParen of a Math node. Other brackets stay a delimited group. The index may lie past the
// last node if an operand produced nothing.
void SyntaxParser::strip_math_parens(std::size_t pos)
{
    if (pos >= m_nodes.size())
        return;
    auto& node = m_nodes[pos];
    if (node.kind() != K::MathDelimited)
        return;
    auto children = node.children();
    if (children.size() <= 1 || children.front().text() != "(" || children.back().text() != ")")
        return;
    if (!children.front().is_leaf() || !children.back().is_leaf())
        return;
    node.edit_children_in_place([](std::span<SyntaxNode> kids) {
        kids.front().convert_to_kind(K::LeftParen);
        kids.back().convert_to_kind(K::RightParen);
    });
    node.convert_to_kind(K::Math);
}

// Splits arguments at commas and rows at semicolons. In "mat(1, 2; 3, 4)" the first ';' wraps "1,
// 2" into an Array from array_start, and the check after the loop wraps "3, 4", as no semicolon
// follows it.
void SyntaxParser::math_args()
{
    std::size_t m = size();
    convert_current(K::LeftParen);
    advance();
    NameSet names;
    bool positional = true;
    bool has_arrays = false;
    std::size_t array_start = size();
    std::size_t separator_mark = size();

    // Returns how many expressions one argument holds; callers join two or more into a Math node.
    // Tokens that cannot start an expression are reported but not counted.
    auto operand_run = [&] {
        std::size_t count = 0;
        while (!at(K::End) && !at(K::RightParen) && !at(K::Comma) && !at(K::Semicolon) && !at(K::Dollar)) {
            if (at_set(math_expr_start)) {
                math_expression(0, K::End);
                ++count;
            } else {
                unexpected();
            }
        }
        return count;
    };

    while (!at(K::End) && !at(K::Dollar) && !at(K::RightParen)) {
        std::size_t a = size();
        std::size_t s = m_token.start;
        positional = true;
        std::optional<SyntaxNode> probe;
        if (at(K::Dot) && (probe = m_lexer.math_spread_arg(s))) {
            // The probe has already moved the lexer, so the current token only needs its node
            // replaced before advance goes on from there.
            m_token.node = std::move(*probe);
            advance();
            std::size_t operand_start = size();
            std::size_t n = operand_run();
            if (n == 0) {
                // With nothing to spread, as in "f(..)", the dots turn back into two text
                // characters.
                m_nodes[a] = SyntaxNode::inner(
                    K::Math, {SyntaxNode::leaf(K::MathText, "."), SyntaxNode::leaf(K::MathText, ".")});
            } else {
                if (n >= 2)
                    wrap(operand_start, K::Math);
                wrap(a, K::Spread);
            }
        } else {
            bool named = false;
            if ((at(K::MathText) || at(K::MathIdent) || at(K::Underscore)) && (probe = m_lexer.math_named_arg(s))) {
                // Must be copied before advance, while the cursor still marks the end of the name.
                std::string name(m_text.substr(s, m_lexer.cursor() - s));
                m_token.node = std::move(*probe);
                advance();
                // Math mode has no colon token of its own, so the kind is set by hand.
                convert_current(K::Colon);
                advance();
                if (names.contains(name))
                    set_node_error(a, "duplicate argument: " + name);
                else
                    names.insert(name);
                named = true;
                positional = false;
            }
            std::size_t operand_start = size();
            std::size_t n = operand_run();
            if (n == 0) {
                if (named)
                    expected("expression");
                // An empty argument still gets a Math node, so its place between separators is
                // kept.
                absorb_trivia();
                wrap(operand_start, K::Math);
            } else if (n >= 2) {
                wrap(operand_start, K::Math);
            }
            if (named)
                wrap(a, K::Named);
        }

        if (at(K::Comma)) {
            advance();
            // Moving the start past a named argument keeps it out of the next array.
            if (!positional)
                array_start = separator_mark = size();
        } else if (at(K::Semicolon)) {
            if (!positional)
                array_start = size();
            wrap(array_start, K::Array);
            advance();
            array_start = separator_mark = size();
            has_arrays = true;
        } else if (!at(K::End) && !at(K::Dollar) && !at(K::RightParen)) {
            expected("comma or semicolon");
        }
    }
    // Applies only if an earlier semicolon made rows. An unchanged separator_mark means nothing
    // followed the last separator, so "1;" gains no empty second row.
    if (positional && separator_mark != size() && has_arrays)
        wrap(array_start, K::Array);
    if (!advance_if(K::RightParen))
        set_node_error(m, "unclosed delimiter");
    wrap(m, K::Args);
}

} // namespace tessary::syntax::detail
