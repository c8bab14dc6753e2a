/*
 * Assigns highlight tags to the nodes of a syntax tree, mostly by node kind and, where the kind is
 * not enough, by parent and neighbouring leaves. highlight_ranges() walks the tree from the root
 * and records a range for each tagged node, while highlight_node() answers for one node alone.
 * Hashes and identifiers need the most context: a hash asks highlight_node() about the first leaf
 * of the expression after it, and an identifier may take the answer of the one before its dot. The
 * code keeps no state between calls.
 */
#include "tessary/syntax/highlight.hpp"

#include "tessary/syntax/ast.hpp"

#include <array>

namespace tessary::syntax {
namespace {

using K = SyntaxKind;
using Tag = HighlightTag;

// Indexed by the numeric value of the tag, so the order must follow the enumerators of
// HighlightTag; inserting a tag in one place only shifts the scopes after it.
constexpr std::array<std::string_view, highlight_tag_count> scopes = {
    "comment.tessary",
    "punctuation.tessary",
    "constant.character.escape.tessary",
    "markup.bold.tessary",
    "markup.italic.tessary",
    "markup.underline.link.tessary",
    "markup.raw.tessary",
    "entity.name.label.tessary",
    "markup.other.reference.tessary",
    "markup.heading.tessary",
    "punctuation.definition.list.tessary",
    "markup.list.term.tessary",
    "punctuation.definition.math.tessary",
    "keyword.operator.math.tessary",
    "keyword.tessary",
    "keyword.operator.tessary",
    "constant.numeric.tessary",
    "string.quoted.double.tessary",
    "entity.name.function.tessary",
    "meta.interpolation.tessary",
    "invalid.tessary",
};

// The root yields an empty optional, which compares unequal to every kind, so callers can test the
// result without a separate check.
std::optional<SyntaxKind> parent_kind(const ParentedNode& p)
{
    const auto* parent = p.parent();
    if (!parent)
        return std::nullopt;
    return parent->kind();
}

bool is_ident_leaf(const ParentedNode& p) { return p.kind() == K::Ident || p.kind() == K::MathIdent; }

// The expression forms after which a markup hash takes the tag of what follows it.
bool hash_colours_like_next(SyntaxKind kind)
{
    switch (kind) {
    case K::Ident: case K::None: case K::Auto: case K::Bool: case K::Int: case K::Float: case K::Numeric:
    case K::Str: case K::CodeBlock: case K::ContentBlock: case K::Parenthesized: case K::Array: case K::Dict:
    case K::FieldAccess: case K::FuncCall: case K::LetBinding: case K::SetRule: case K::ShowRule:
    case K::Contextual: case K::Conditional: case K::WhileLoop: case K::ForLoop: case K::ModuleImport:
    case K::ModuleInclude: case K::LoopBreak: case K::LoopContinue: case K::FuncReturn:
        return true;
    default:
        return false;
    }
}

// The hash in `#1` becomes a number like the digit, and the one in `#f(x)` a function like the
// name. Without a following expression of a listed form it stays untagged.
std::optional<Tag> highlight_hash(const ParentedNode& p)
{
    auto next = p.next_sibling();
    if (!next)
        return std::nullopt;
    auto expr = ast::expr_from_node(next->node());
    if (!expr || !hash_colours_like_next(expr->kind()))
        return std::nullopt;
    auto leaf = next->leftmost_leaf();
    if (!leaf)
        return std::nullopt;
    return highlight_node(*leaf);
}

// The tests run from most to least specific: a call wins over interpolation, so `f` in `#f(x)` is
// a function although a hash precedes it.
std::optional<Tag> highlight_ident(const ParentedNode& p)
{
    auto next = p.next_leaf();
    // The next leaf must start exactly where the identifier ends; a bracket after a gap does not
    // make it a call.
    if (next && !next->node().is_error() && next->offset() == p.offset() + p.len()) {
        auto next_parent = parent_kind(*next);
        if (next->kind() == K::LeftParen && (next_parent == K::Args || next_parent == K::Params))
            return Tag::Function;
        if (next->kind() == K::LeftBracket && next_parent == K::ContentBlock)
            return Tag::Function;
    }

    // Math identifiers stop here, so the show rule, hash and dot tests below apply to plain
    // identifiers only.
    if (p.kind() == K::MathIdent)
        return Tag::Interpolated;

    // Climbs out of nested field accesses, so a name inside `a.b.c` is judged by what encloses the
    // whole chain.
    const ParentedNode* ancestor = p.parent();
    while (ancestor && ancestor->kind() == K::FieldAccess)
        ancestor = ancestor->parent();
    auto prev = p.prev_leaf();
    if (ancestor && !ancestor->node().is_error() && ancestor->kind() == K::ShowRule) {
        // Within a show rule, a colon on either side marks the name as a function, whether it
        // stands just before or just after it.
        bool colon_next = next && next->kind() == K::Colon;
        bool colon_prev = prev && prev->kind() == K::Colon;
        if (colon_next || colon_prev)
            return Tag::Function;
    }

    if (prev && prev->kind() == K::Hash)
        return Tag::Interpolated;

    // Walks a chain leftwards one name at a time: in `#a.b`, `b` finds `a` before the dot, `a`
    // finds the hash, and both are interpolated. Each step moves to an earlier leaf, so the
    // recursion ends.
    if (prev && prev->kind() == K::Dot) {
        auto before_dot = prev->prev_leaf();
        if (before_dot && is_ident_leaf(*before_dot))
            return highlight_ident(*before_dot);
    }
    return std::nullopt;
}

void collect(const ParentedNode& p, std::size_t depth, std::vector<HighlightRange>& out)
{
    auto tag = highlight_node(p);
    if (tag) {
        auto [start, end] = p.range();
        out.push_back({start, end, *tag, depth});
        // Depth counts tagged ancestors only; untagged nodes pass it on unchanged. A parent's
        // range is pushed before those of its children.
        ++depth;
    }
    for (auto child : p.children())
        collect(child, depth, out);
}

} // namespace

std::string_view highlight_tag_scope(HighlightTag tag) noexcept { return scopes[static_cast<std::size_t>(tag)]; }

std::optional<HighlightTag> highlight_node(const ParentedNode& p)
{
    if (p.node().is_error())
        return Tag::Error;
    auto parent = parent_kind(p);
    switch (p.kind()) {
    case K::Error: return Tag::Error;
    case K::Shebang: case K::LineComment: case K::BlockComment: return Tag::Comment;
    case K::Markup:
        // Of the markup in a term item, only the part directly followed by the colon is the term;
        // the description stays untagged.
        if (parent == K::TermItem && p.next_sibling_kind() == K::Colon)
            return Tag::ListTerm;
        return std::nullopt;
    case K::Linebreak: case K::Escape: case K::Shorthand: case K::MathShorthand: return Tag::Escape;
    case K::Strong: return Tag::Strong;
    case K::Emph: return Tag::Emph;
    case K::Raw: return Tag::Raw;
    case K::Link: return Tag::Link;
    case K::Label: return Tag::Label;
    case K::Ref: return Tag::Ref;
    case K::Heading: return Tag::Heading;
    case K::ListMarker: case K::EnumMarker: case K::TermMarker: return Tag::ListMarker;
    case K::Ident: case K::MathIdent: return highlight_ident(p);
    case K::MathAlignPoint: case K::Hat: case K::Prime: case K::Root: return Tag::MathOperator;
    case K::Hash: return highlight_hash(p);
    case K::LeftBrace: case K::RightBrace: case K::LeftBracket: case K::RightBracket: case K::LeftParen:
    case K::RightParen: case K::Comma: case K::Semicolon: case K::Colon: case K::Dot:
        return Tag::Punctuation;
    // The delimiters of strong text get no tag of their own, as the enclosing Strong node is
    // tagged already. A star elsewhere is an operator.
    case K::Star: return parent == K::Strong ? std::nullopt : std::optional(Tag::Operator);
    // An underscore is an operator only when it attaches a subscript in math; as an emphasis
    // delimiter it is left to the Emph node.
    case K::Underscore: return parent == K::MathAttach ? std::optional(Tag::MathOperator) : std::nullopt;
    case K::Dollar: return Tag::MathDelimiter;
    case K::Plus: case K::Minus: case K::EqEq: case K::ExclEq: case K::Lt: case K::LtEq: case K::Gt: case K::GtEq:
    case K::PlusEq: case K::HyphEq: case K::StarEq: case K::SlashEq: case K::Dots: case K::Arrow:
        return Tag::Operator;
    case K::Slash: return parent == K::MathFrac ? Tag::MathOperator : Tag::Operator;
    case K::Eq: return parent == K::Heading ? std::nullopt : std::optional(Tag::Operator);
    case K::Bool: return Tag::Keyword;
    case K::Int: case K::Float: case K::Numeric: return Tag::Number;
    case K::Str: return Tag::String;
    default: break;
    }
    // Catches the keyword kinds that have no case above, so a new keyword needs only to be known
    // to kind_is_keyword().
    if (kind_is_keyword(p.kind()))
        return Tag::Keyword;
    return std::nullopt;
}

std::vector<HighlightRange> highlight_ranges(const SyntaxNode& root)
{
    std::vector<HighlightRange> out;
    collect(parented_root(root), 0, out);
    return out;
}

} // namespace tessary::syntax
