/*
 * Parses lists in round parens by appending nodes to m_nodes and then wrapping the run from a
 * remembered index into one parent. paren_expression first reads an ordinary group and, if the
 * token behind it calls for it, rewinds and reads the same text again through params or
 * destructuring. Those two reach binding_leaf for their names and hand one NameSet down through
 * nested patterns, so duplicates are found across levels. Errors are put into the tree and parsing
 * goes on.
 */
#include "syntax_parser.hpp"

#include "tessary/syntax/ast.hpp"

#include <fmt/core.h>

// Parenthesised code: groups, arrays and dictionaries, closures and destructuring
// assignments (decided after the closing paren, with a rewind and the memo), call
// arguments, closure parameters and patterns.

namespace tessary::syntax::detail {

using K = SyntaxKind;

// One turn of a parenthesised list: false once the list has ended, at its closing paren
// or, unclosed, before a closer of an outer construct; true where an item starts. Tokens
// that start no item are rejected on the way.
bool SyntaxParser::list_item_starts(std::size_t open, const KindSet& item_start)
{
    while (true) {
        // These are not consumed, so that the construct they belong to can still close. The error
        // goes to the node at `open`, where the list began.
        if (at(K::End) || at(K::RightBrace) || at(K::RightBracket) || at(K::Semicolon)) {
            set_node_error(open, "unclosed delimiter");
            return false;
        }
        if (advance_if(K::RightParen))
            return false;
        // Dots are accepted here for every list, so the callers test for a spread before anything
        // else.
        if (at_set(item_start) || at(K::Dots))
            return true;
        unexpected();
    }
}

void SyntaxParser::paren_expression(bool atomic)
{
    // After '#' no operator can follow, so the first parse is final.
    if (atomic) {
        paren_group();
        return;
    }
    // The token's start serves as key because a rewind brings the parser back to the same place.
    // In `(a: (b) => 1) => 2` the inner closure is parsed once in the group and met again as a
    // default value in params(); the memo saves parsing it anew, which would otherwise double the
    // work with each level of nesting.
    std::size_t key = m_token.start;
    if (memo_lookup(key))
        return;
    RewindPoint point = checkpoint();
    SyntaxKind kind = paren_group();
    if (at(K::Arrow)) {
        restore(point);
        // Taken after the rewind, when the nodes of the first parse are gone, so Params and
        // Closure both begin at the opening paren.
        std::size_t p = size();
        params(p);
        wrap(p, K::Params);
        if (!expect(K::Arrow))
            return;
        expression();
        // Wraps from the same index as Params, which thereby becomes the first child of the
        // closure.
        wrap(p, K::Closure);
    } else if (at(K::Eq) && kind != K::Parenthesized) {
        restore(point);
        std::size_t p = size();
        // destructuring() needs a set, but with `reassignment` true binding_leaf returns before
        // using it: `(a, a) = x` gives no duplicate error.
        NameSet names;
        destructuring(true, names);
        if (!expect(K::Eq))
            return;
        expression();
        wrap(p, K::DestructAssignment);
    } else {
        // A plain group stays as parsed and is not stored. So does `(a) = 1`: its group is
        // Parenthesized, and the '=' is left to the caller.
        return;
    }
    memo_store(key, point.nodes);
}

// The first item that is not a spread settles array or dictionary, and later items of the other
// sort are marked as errors. `()` and `(..a)` are arrays, `(:)` is an empty dictionary, `(1)` is
// Parenthesized and `(1,)` an array, as its comma ends the candidacy.
SyntaxKind SyntaxParser::paren_group()
{
    std::size_t m = size();
    SyntaxKind result = K::Array;
    in_modes(std::nullopt, NewlinePolicy{PolicyKind::Ignore}, [&] {
        require(K::LeftParen);
        enum class GroupKind { Unknown, Array, Dict } kind = GroupKind::Unknown;
        if (advance_if(K::Colon))
            kind = GroupKind::Dict;
        std::size_t count = 0;
        bool candidate = true;
        NameSet keys;
        while (list_item_starts(m, code_expr_start)) {
            std::size_t i = size();
            if (advance_if(K::Dots)) {
                expression();
                wrap(i, K::Spread);
                candidate = false;
            } else {
                expression();
                if (advance_if(K::Colon)) {
                    expression();
                    SyntaxKind pair = K::Keyed;
                    if (i < m_nodes.size()) {
                        auto& key = m_nodes[i];
                        std::optional<std::string> name;
                        if (key.kind() == K::Ident) {
                            // The kind of the pair is chosen before the key can turn into an
                            // error, so a duplicate identifier key still gives a Named pair.
                            pair = K::Named;
                            name = std::string(key.text());
                        } else if (key.kind() == K::Str) {
                            // Names and string keys share one set, so in `(a: 1, "a": 2)` the
                            // second key is a duplicate. Other keys have no name and are not
                            // compared.
                            name = ast::decode_str_literal(key.text());
                        }
                        if (name && !keys.insert(*name).second)
                            key.convert_to_error(fmt::format("duplicate key: {}", *name));
                    }
                    wrap(i, pair);
                    candidate = false;
                    // In `(1, a: 2)` the whole pair becomes the error, which is why it is wrapped
                    // first.
                    if (kind == GroupKind::Array)
                        m_nodes[i].expected("expression");
                    else
                        kind = GroupKind::Dict;
                } else if (kind == GroupKind::Dict) {
                    if (i < content_end())
                        m_nodes[i].expected("named or keyed pair");
                } else {
                    kind = GroupKind::Array;
                }
            }
            ++count;
            if (!kind_is_terminator(current()) && expect(K::Comma))
                candidate = false;
        }
        if (count == 1 && candidate)
            result = K::Parenthesized;
        else
            result = kind == GroupKind::Dict ? K::Dict : K::Array;
        wrap(m, result);
    });
    return result;
}

void SyntaxParser::call_args()
{
    std::size_t m = size();
    if (!(at(K::LeftParen) && !had_trivia()) && !(at(K::LeftBracket) && !had_trivia())) {
        expected("argument list");
        if (at(K::LeftParen) || at(K::LeftBracket))
            last_content().hint("there may not be any spaces before the argument list");
        // Taken again so that the error stays in front of Args and not inside it. Parens after a
        // space are still read as arguments.
        m = size();
        if (at(K::LeftParen))
            paren_args();
    } else if (at(K::LeftParen)) {
        paren_args();
    }
    // Blocks that follow without a space join the same Args: `f(1)[a][b]` has one Args node, while
    // a space before a bracket ends it.
    while (at(K::LeftBracket) && !had_trivia())
        content_block();
    wrap(m, K::Args);
}

void SyntaxParser::paren_args()
{
    std::size_t m = size();
    in_modes(std::nullopt, NewlinePolicy{PolicyKind::Ignore}, [&] {
        advance();
        NameSet names;
        while (list_item_starts(m, code_expr_start)) {
            std::size_t i = size();
            if (advance_if(K::Dots)) {
                expression();
                wrap(i, K::Spread);
            } else {
                // Copied now, as the token is gone after expression(). It is used only if the node
                // is a lone identifier, whose first token is the whole name.
                std::string text(current_text());
                expression();
                if (advance_if(K::Colon)) {
                    auto& name = m_nodes[i];
                    if (name.kind() != K::Ident)
                        name.expected("identifier");
                    else if (!names.insert(text).second)
                        name.convert_to_error(fmt::format("duplicate argument: {}", text));
                    // `name` must not be used from here on: parsing the value adds nodes, and the
                    // list may move its storage when it grows.
                    expression();
                    wrap(i, K::Named);
                }
            }
            if (!kind_is_terminator(current()))
                expect(K::Comma);
        }
    });
}

// `p` is the index of the opening paren, which gets the error if the list is unclosed; the caller
// wraps the nodes from there.
void SyntaxParser::params(std::size_t p)
{
    in_modes(std::nullopt, NewlinePolicy{PolicyKind::Ignore}, [&] {
        require(K::LeftParen);
        NameSet names;
        bool sink = false;
        while (list_item_starts(p, pattern_start)) {
            std::size_t i = size();
            if (advance_if(K::Dots)) {
                // A sink may go without a name: `(a, ..) => a` is accepted.
                if (at_set(code_atom_start))
                    binding_leaf(false, names, "parameter");
                wrap(i, K::Spread);
                if (sink)
                    set_node_error(i, "only one argument sink is allowed");
                sink = true;
            } else {
                if (at(K::LeftParen))
                    destructuring(false, names);
                else if (!advance_if(K::Underscore))
                    binding_leaf(false, names, "parameter");
                if (advance_if(K::Colon)) {
                    // For a name already turned into a duplicate error this changes nothing, since
                    // convert_to_error leaves error nodes as they are; the first message stays.
                    if (m_nodes[i].kind() != K::Ident)
                        m_nodes[i].expected("identifier");
                    expression();
                    wrap(i, K::Named);
                }
            }
            if (!kind_is_terminator(current()))
                expect(K::Comma);
        }
    });
}

SyntaxKind SyntaxParser::destructuring(bool reassignment, NameSet& names)
{
    // Patterns nest through pattern() back into this method, so the depth is bounded here.
    DepthGuard guard(*this);
    if (guard.too_deep()) {
        skip_too_deep();
        return K::Destructuring;
    }
    std::size_t m = size();
    SyntaxKind result = K::Destructuring;
    in_modes(std::nullopt, NewlinePolicy{PolicyKind::Ignore}, [&] {
        require(K::LeftParen);
        bool sink = false;
        std::size_t count = 0;
        bool maybe_parenthesized = true;
        while (!kind_is_terminator(current())) {
            if (!at_set(pattern_start) && !at(K::Dots)) {
                unexpected();
                continue;
            }
            std::size_t i = size();
            if (advance_if(K::Dots)) {
                if (at_set(code_atom_start))
                    binding_leaf(reassignment, names, "binding");
                wrap(i, K::Spread);
                if (sink)
                    set_node_error(i, "only one destructuring sink is allowed");
                sink = true;
            } else {
                bool was_pattern_start = at_set(pattern_start);
                // Looks one token past an identifier for a colon. In `(a: b)` the key `a` stays a
                // bare node and never enters `names`, so only `b` is bound. Without a colon the
                // parser rewinds, as the identifier may begin a longer expression that pattern()
                // has to read whole.
                RewindPoint point = checkpoint();
                bool key = false;
                if (at(K::Ident)) {
                    advance();
                    key = at(K::Colon);
                }
                if (!key) {
                    restore(point);
                    pattern(reassignment, names);
                }
                if (advance_if(K::Colon)) {
                    if (was_pattern_start && m_nodes[i].kind() != K::Ident)
                        m_nodes[i].expected("identifier");
                    pattern(reassignment, names);
                    wrap(i, K::Named);
                    maybe_parenthesized = false;
                }
            }
            ++count;
            if (!kind_is_terminator(current()) && expect(K::Comma))
                maybe_parenthesized = false;
        }
        if (!advance_if(K::RightParen))
            set_node_error(m, "unclosed delimiter");
        // `(a)` is Parenthesized; `(a,)`, `(a: b)`, `(..a)` and `()` are Destructuring.
        result = maybe_parenthesized && count == 1 && !sink ? K::Parenthesized : K::Destructuring;
        wrap(m, result);
    });
    return result;
}

void SyntaxParser::pattern(bool reassignment, NameSet& names)
{
    if (advance_if(K::Underscore))
        return;
    if (at(K::LeftParen)) {
        destructuring(reassignment, names);
        return;
    }
    binding_leaf(reassignment, names, "binding");
}

// `label` only words the duplicate message. Names in a pattern nested in parameters are reported
// as bindings: `(a, (a, b)) => 1` gives "duplicate binding: a".
void SyntaxParser::binding_leaf(bool reassignment, NameSet& names, std::string_view label)
{
    if (kind_is_keyword(current())) {
        advance();
        // The keyword is consumed first so that its node becomes the error; SyntaxNode::expected
        // then adds the hint to append an underscore.
        last_content().expected("pattern");
        return;
    }
    if (!at_set(code_atom_start)) {
        expected("pattern");
        return;
    }
    std::string text(current_text());
    std::size_t i = size();
    code_expression(true, 0);
    // An assignment to existing targets may name more than identifiers, so the checks below are
    // for new bindings only.
    if (reassignment || i >= m_nodes.size())
        return;
    auto& node = m_nodes[i];
    if (node.kind() != K::Ident)
        node.expected("pattern");
    else if (!names.insert(text).second)
        node.convert_to_error(fmt::format("duplicate {}: {}", label, text));
}

} // namespace tessary::syntax::detail
