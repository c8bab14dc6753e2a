// ast.hpp - typed views of the syntax tree: what a node is, and its meaningful children.
//
// A view borrows a node (the tree must outlive it) and knows what the node stands for.
// Its accessors find children by kind and decode leaf texts into values. Views never fail
// and never change the tree: a missing child gives a placeholder of the expected kind
// (empty text, detached span), an unparsable literal gives a default value, and an error
// node never casts to anything. So evaluation stays robust on trees with syntax errors.
#pragma once

#include "tessary/syntax/node.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::syntax::ast {

// The placeholder that stands in for a missing child of the kind.
[[nodiscard]] const SyntaxNode& placeholder_of(SyntaxKind kind);

class AstNode {
public:
    explicit AstNode(const SyntaxNode& node) noexcept : m_node(&node) {}
    [[nodiscard]] const SyntaxNode& to_untyped() const noexcept { return *m_node; }
    [[nodiscard]] Span span() const noexcept { return m_node->span(); }
    [[nodiscard]] std::string_view text() const noexcept { return m_node->text(); }
    [[nodiscard]] const utils::SharedText& shared_text() const noexcept { return m_node->shared_text(); }

protected:
    const SyntaxNode* m_node;
};

// A view of one node kind: the cast succeeds for that kind and never for an error node.
template <typename Self, SyntaxKind K>
class KindView : public AstNode {
public:
    static constexpr SyntaxKind syntax_kind = K;
    using AstNode::AstNode;
    [[nodiscard]] static std::optional<Self> from_untyped(const SyntaxNode& node) noexcept
    {
        if (node.is_error() || node.kind() != K)
            return std::nullopt;
        return Self(node);
    }
    // The view over the placeholder of its kind.
    [[nodiscard]] static Self placeholder() { return Self(placeholder_of(K)); }
};

// The children of a node that cast to T, in order; the others are skipped.
template <typename T>
class CastRange {
public:
    using Cast = std::optional<T> (*)(const SyntaxNode&);

    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const SyntaxNode* at, const SyntaxNode* end, Cast cast) : m_at(at), m_end(end), m_cast(cast) { settle(); }
        [[nodiscard]] T operator*() const { return *m_value; }
        Iterator& operator++()
        {
            ++m_at;
            settle();
            return *this;
        }
        Iterator operator++(int)
        {
            auto copy = *this;
            ++*this;
            return copy;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a.m_at == b.m_at; }

    private:
        void settle()
        {
            m_value.reset();
            for (; m_at != m_end; ++m_at)
                if ((m_value = m_cast(*m_at)))
                    return;
        }
        const SyntaxNode* m_at = nullptr;
        const SyntaxNode* m_end = nullptr;
        Cast m_cast = nullptr;
        std::optional<T> m_value;
    };

    CastRange(std::span<const SyntaxNode> children, Cast cast) noexcept : m_children(children), m_cast(cast) {}
    [[nodiscard]] Iterator begin() const { return Iterator(m_children.data(), m_children.data() + m_children.size(), m_cast); }
    [[nodiscard]] Iterator end() const
    {
        auto* e = m_children.data() + m_children.size();
        return Iterator(e, e, m_cast);
    }
    [[nodiscard]] std::vector<T> collect() const { return std::vector<T>(begin(), end()); }

private:
    std::span<const SyntaxNode> m_children;
    Cast m_cast;
};

// --- expressions ---

// An expression: a node of one of the 58 expression kinds, or a space in markup. The
// expression's form is the node's kind.
class Expr : public AstNode {
public:
    using AstNode::AstNode;
    [[nodiscard]] SyntaxKind kind() const noexcept { return m_node->kind(); }
    template <typename V>
    [[nodiscard]] std::optional<V> to() const noexcept
    {
        return V::from_untyped(*m_node);
    }
    // The none literal over a placeholder: the default expression.
    [[nodiscard]] static Expr default_expr();
};

// Whether the kind is one of the 58 expression kinds (a space is not).
[[nodiscard]] bool is_expr_kind(SyntaxKind kind) noexcept;
[[nodiscard]] std::optional<Expr> expr_from_node(const SyntaxNode& node) noexcept;
// For the children of Markup and Math: a Space is an expression there too.
[[nodiscard]] std::optional<Expr> markup_expr_from_node(const SyntaxNode& node) noexcept;

class Markup;
class Math;
class Code;
class Ident;
class Args;
class Params;
class ImportItemPath;
class Pattern;
class Str;

// --- leaf views: their text is all they have ---

#define TESSARY_AST_LEAF(Name)                                      \
    class Name : public KindView<Name, SyntaxKind::Name> {          \
    public:                                                         \
        using KindView::KindView;                                   \
    };
TESSARY_AST_LEAF(Text)
TESSARY_AST_LEAF(Space)
TESSARY_AST_LEAF(Linebreak)
TESSARY_AST_LEAF(Parbreak)
TESSARY_AST_LEAF(Link)
TESSARY_AST_LEAF(RawLang)
TESSARY_AST_LEAF(Ident)
TESSARY_AST_LEAF(MathIdent)
TESSARY_AST_LEAF(MathAlignPoint)
TESSARY_AST_LEAF(None)
TESSARY_AST_LEAF(Auto)
TESSARY_AST_LEAF(LoopBreak)
TESSARY_AST_LEAF(LoopContinue)
#undef TESSARY_AST_LEAF

// --- literals and decoded texts ---

// The value of a string literal's text, the enclosing quotes included. Shared with the
// parser, which needs dictionary keys as values.
[[nodiscard]] std::string decode_str_literal(std::string_view text);

class Str : public KindView<Str, SyntaxKind::Str> {
public:
    using KindView::KindView;
    [[nodiscard]] std::string get() const { return decode_str_literal(text()); }
};

class Bool : public KindView<Bool, SyntaxKind::Bool> {
public:
    using KindView::KindView;
    [[nodiscard]] bool get() const noexcept { return text() == "true"; }
};

class Int : public KindView<Int, SyntaxKind::Int> {
public:
    using KindView::KindView;
    // Base 16, 8 or 2 after "0x", "0o" or "0b", else 10; 0 when it does not parse.
    [[nodiscard]] std::int64_t get() const noexcept;
};

class Float : public KindView<Float, SyntaxKind::Float> {
public:
    using KindView::KindView;
    [[nodiscard]] double get() const noexcept;
};

enum class Unit : std::uint8_t { Pt, Mm, Cm, In, Rad, Deg, Em, Fr, Percent };

struct NumericValue {
    double value = 0.0;
    Unit unit = Unit::Percent;
    friend bool operator==(const NumericValue&, const NumericValue&) = default;
};

class Numeric : public KindView<Numeric, SyntaxKind::Numeric> {
public:
    using KindView::KindView;
    [[nodiscard]] NumericValue get() const noexcept;
};

class Escape : public KindView<Escape, SyntaxKind::Escape> {
public:
    using KindView::KindView;
    // The escaped character; U+0000 for an empty or invalid "\u{...}".
    [[nodiscard]] char32_t get() const noexcept;
};

class Shorthand : public KindView<Shorthand, SyntaxKind::Shorthand> {
public:
    using KindView::KindView;
    // U+0000 when the text is no markup shorthand.
    [[nodiscard]] char32_t get() const noexcept;
};

class MathShorthand : public KindView<MathShorthand, SyntaxKind::MathShorthand> {
public:
    using KindView::KindView;
    // U+0000 when the text is no math shorthand.
    [[nodiscard]] char32_t get() const noexcept;
};

class SmartQuote : public KindView<SmartQuote, SyntaxKind::SmartQuote> {
public:
    using KindView::KindView;
    [[nodiscard]] bool is_double() const noexcept { return text() == "\""; }
};

struct MathTextValue {
    enum class Form : std::uint8_t { Number, Character };
    Form form = Form::Character;
    std::string_view number;   // the whole text, for a number
    char32_t character = 0;    // for a single character
};

class MathText : public KindView<MathText, SyntaxKind::MathText> {
public:
    using KindView::KindView;
    [[nodiscard]] MathTextValue get() const noexcept;
};

// --- markup ---

class Markup : public KindView<Markup, SyntaxKind::Markup> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<Expr> exprs() const noexcept;
};

class Strong : public KindView<Strong, SyntaxKind::Strong> {
public:
    using KindView::KindView;
    [[nodiscard]] Markup body() const;
};

class Emph : public KindView<Emph, SyntaxKind::Emph> {
public:
    using KindView::KindView;
    [[nodiscard]] Markup body() const;
};

class Raw : public KindView<Raw, SyntaxKind::Raw> {
public:
    using KindView::KindView;
    // The Text children: the lines of the raw text after trimming.
    [[nodiscard]] CastRange<Text> lines() const noexcept;
    // Only a delimiter of three or more backticks carries a language tag.
    [[nodiscard]] std::optional<RawLang> lang() const noexcept;
    [[nodiscard]] bool block() const noexcept;
};

class Label : public KindView<Label, SyntaxKind::Label> {
public:
    using KindView::KindView;
    // The text without its leading '<' and trailing '>'.
    [[nodiscard]] std::string_view get() const noexcept;
};

class ContentBlock;

class Ref : public KindView<Ref, SyntaxKind::Ref> {
public:
    using KindView::KindView;
    [[nodiscard]] std::string_view target() const noexcept;
    [[nodiscard]] std::optional<ContentBlock> supplement() const noexcept;
};

class Heading : public KindView<Heading, SyntaxKind::Heading> {
public:
    using KindView::KindView;
    [[nodiscard]] Markup body() const;
    [[nodiscard]] std::size_t depth() const noexcept;
};

class ListItem : public KindView<ListItem, SyntaxKind::ListItem> {
public:
    using KindView::KindView;
    [[nodiscard]] Markup body() const;
};

class EnumItem : public KindView<EnumItem, SyntaxKind::EnumItem> {
public:
    using KindView::KindView;
    [[nodiscard]] std::optional<std::uint64_t> number() const noexcept;
    [[nodiscard]] Markup body() const;
};

class TermItem : public KindView<TermItem, SyntaxKind::TermItem> {
public:
    using KindView::KindView;
    [[nodiscard]] Markup term() const;
    [[nodiscard]] Markup description() const;
};

class Equation : public KindView<Equation, SyntaxKind::Equation> {
public:
    using KindView::KindView;
    [[nodiscard]] Math body() const;
    // Display math: spaces inside both dollar signs.
    [[nodiscard]] bool block() const noexcept;
};

// --- math ---

class Math : public KindView<Math, SyntaxKind::Math> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<Expr> exprs() const noexcept;
};

class MathPrimes : public KindView<MathPrimes, SyntaxKind::MathPrimes> {
public:
    using KindView::KindView;
    [[nodiscard]] std::size_t count() const noexcept;
};

class MathAttach : public KindView<MathAttach, SyntaxKind::MathAttach> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr base() const;
    [[nodiscard]] std::optional<Expr> top() const noexcept;
    [[nodiscard]] std::optional<Expr> bottom() const noexcept;
    [[nodiscard]] std::optional<MathPrimes> primes() const noexcept;
};

class MathDelimited : public KindView<MathDelimited, SyntaxKind::MathDelimited> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr open() const;
    [[nodiscard]] Math body() const;
    [[nodiscard]] Expr close() const;
};

class MathFrac : public KindView<MathFrac, SyntaxKind::MathFrac> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr num() const;
    [[nodiscard]] Expr denom() const;
};

class MathRoot : public KindView<MathRoot, SyntaxKind::MathRoot> {
public:
    using KindView::KindView;
    // 3 for the cube root sign, 4 for the fourth root sign.
    [[nodiscard]] std::optional<std::uint8_t> index() const noexcept;
    [[nodiscard]] Expr radicand() const;
};

// Whether a delimited group is written with parentheses: at least two children, the
// first an opening and the last a closing paren.
[[nodiscard]] bool is_parenthesized(const SyntaxNode& node) noexcept;

// --- code ---

class Code : public KindView<Code, SyntaxKind::Code> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<Expr> exprs() const noexcept;
};

class CodeBlock : public KindView<CodeBlock, SyntaxKind::CodeBlock> {
public:
    using KindView::KindView;
    [[nodiscard]] Code body() const;
};

class ContentBlock : public KindView<ContentBlock, SyntaxKind::ContentBlock> {
public:
    using KindView::KindView;
    [[nodiscard]] Markup body() const;
};

class Parenthesized : public KindView<Parenthesized, SyntaxKind::Parenthesized> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr expr() const;
    [[nodiscard]] Pattern pattern() const;
};

class Named : public KindView<Named, SyntaxKind::Named> {
public:
    using KindView::KindView;
    [[nodiscard]] Ident name() const;
    [[nodiscard]] Expr expr() const;
    [[nodiscard]] Pattern pattern() const;
};

class Keyed : public KindView<Keyed, SyntaxKind::Keyed> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr key() const;
    [[nodiscard]] Expr expr() const;
};

class Spread : public KindView<Spread, SyntaxKind::Spread> {
public:
    using KindView::KindView;
    // None for a bare "..".
    [[nodiscard]] std::optional<Expr> expr() const noexcept;
    [[nodiscard]] std::optional<Ident> sink_ident() const noexcept;
};

class ArrayItem {
public:
    enum class Form : std::uint8_t { Pos, Spread };
    [[nodiscard]] static std::optional<ArrayItem> from_untyped(const SyntaxNode& node) noexcept;
    [[nodiscard]] Form form() const noexcept { return m_form; }
    [[nodiscard]] Expr pos() const noexcept { return Expr(*m_node); }
    [[nodiscard]] ast::Spread spread() const noexcept { return ast::Spread(*m_node); }
    [[nodiscard]] const SyntaxNode& to_untyped() const noexcept { return *m_node; }

private:
    ArrayItem(Form form, const SyntaxNode& node) noexcept : m_form(form), m_node(&node) {}
    Form m_form;
    const SyntaxNode* m_node;
};

class Array : public KindView<Array, SyntaxKind::Array> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<ArrayItem> items() const noexcept;
};

class DictItem {
public:
    enum class Form : std::uint8_t { Named, Keyed, Spread };
    [[nodiscard]] static std::optional<DictItem> from_untyped(const SyntaxNode& node) noexcept;
    [[nodiscard]] Form form() const noexcept { return m_form; }
    [[nodiscard]] ast::Named named() const noexcept { return ast::Named(*m_node); }
    [[nodiscard]] ast::Keyed keyed() const noexcept { return ast::Keyed(*m_node); }
    [[nodiscard]] ast::Spread spread() const noexcept { return ast::Spread(*m_node); }
    [[nodiscard]] const SyntaxNode& to_untyped() const noexcept { return *m_node; }

private:
    DictItem(Form form, const SyntaxNode& node) noexcept : m_form(form), m_node(&node) {}
    Form m_form;
    const SyntaxNode* m_node;
};

class Dict : public KindView<Dict, SyntaxKind::Dict> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<DictItem> items() const noexcept;
};

enum class UnOp : std::uint8_t { Pos, Neg, Not };

class Unary : public KindView<Unary, SyntaxKind::Unary> {
public:
    using KindView::KindView;
    [[nodiscard]] UnOp op() const noexcept;
    [[nodiscard]] Expr expr() const;
};

enum class BinOp : std::uint8_t {
    Add, Sub, Mul, Div, And, Or, Eq, Neq, Lt, Leq, Gt, Geq,
    Assign, In, NotIn, AddAssign, SubAssign, MulAssign, DivAssign,
};

class Binary : public KindView<Binary, SyntaxKind::Binary> {
public:
    using KindView::KindView;
    [[nodiscard]] BinOp op() const noexcept;
    [[nodiscard]] Expr lhs() const;
    [[nodiscard]] Expr rhs() const;
};

class FieldAccess : public KindView<FieldAccess, SyntaxKind::FieldAccess> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr target() const;
    [[nodiscard]] Ident field() const;
};

class FuncCall : public KindView<FuncCall, SyntaxKind::FuncCall> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr callee() const;
    [[nodiscard]] Args args() const;
};

class Arg {
public:
    enum class Form : std::uint8_t { Pos, Named, Spread };
    [[nodiscard]] static std::optional<Arg> from_untyped(const SyntaxNode& node) noexcept;
    [[nodiscard]] Form form() const noexcept { return m_form; }
    [[nodiscard]] Expr pos() const noexcept { return Expr(*m_node); }
    [[nodiscard]] ast::Named named() const noexcept { return ast::Named(*m_node); }
    [[nodiscard]] ast::Spread spread() const noexcept { return ast::Spread(*m_node); }
    [[nodiscard]] const SyntaxNode& to_untyped() const noexcept { return *m_node; }

private:
    Arg(Form form, const SyntaxNode& node) noexcept : m_form(form), m_node(&node) {}
    Form m_form;
    const SyntaxNode* m_node;
};

class Args : public KindView<Args, SyntaxKind::Args> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<Arg> items() const noexcept;
    [[nodiscard]] bool trailing_comma() const noexcept;
};

// --- patterns ---

class Destructuring;

class Pattern {
public:
    enum class Form : std::uint8_t { Normal, Placeholder, Parenthesized, Destructuring };
    [[nodiscard]] static std::optional<Pattern> from_untyped(const SyntaxNode& node) noexcept;
    // The default expression used as a pattern.
    [[nodiscard]] static Pattern default_pattern();
    [[nodiscard]] Form form() const noexcept { return m_form; }
    [[nodiscard]] Expr normal() const noexcept { return Expr(*m_node); }
    [[nodiscard]] ast::Parenthesized parenthesized() const noexcept { return ast::Parenthesized(*m_node); }
    [[nodiscard]] ast::Destructuring destructuring() const noexcept;
    [[nodiscard]] const SyntaxNode& to_untyped() const noexcept { return *m_node; }
    [[nodiscard]] Span span() const noexcept { return m_node->span(); }
    // The identifiers that the pattern binds, in text order.
    [[nodiscard]] std::vector<Ident> bindings() const;

private:
    Pattern(Form form, const SyntaxNode& node) noexcept : m_form(form), m_node(&node) {}
    Form m_form;
    const SyntaxNode* m_node;
};

// A closure parameter or a destructuring item.
class Param {
public:
    enum class Form : std::uint8_t { Pos, Named, Spread };
    [[nodiscard]] static std::optional<Param> from_untyped(const SyntaxNode& node) noexcept;
    [[nodiscard]] Form form() const noexcept { return m_form; }
    [[nodiscard]] Pattern pos() const noexcept { return m_pattern; }
    [[nodiscard]] ast::Named named() const noexcept { return ast::Named(*m_node); }
    [[nodiscard]] ast::Spread spread() const noexcept { return ast::Spread(*m_node); }
    [[nodiscard]] const SyntaxNode& to_untyped() const noexcept { return *m_node; }

private:
    Param(Form form, const SyntaxNode& node, Pattern pattern) noexcept : m_form(form), m_node(&node), m_pattern(pattern) {}
    Form m_form;
    const SyntaxNode* m_node;
    Pattern m_pattern;
};

class Destructuring : public KindView<Destructuring, SyntaxKind::Destructuring> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<Param> items() const noexcept;
};

inline Destructuring Pattern::destructuring() const noexcept { return Destructuring(*m_node); }

[[nodiscard]] inline std::optional<Pattern> pattern_from_node(const SyntaxNode& n) noexcept { return Pattern::from_untyped(n); }
[[nodiscard]] inline std::optional<Param> param_from_node(const SyntaxNode& n) noexcept { return Param::from_untyped(n); }
[[nodiscard]] inline std::optional<Arg> arg_from_node(const SyntaxNode& n) noexcept { return Arg::from_untyped(n); }
[[nodiscard]] inline std::optional<ArrayItem> array_item_from_node(const SyntaxNode& n) noexcept
{
    return ArrayItem::from_untyped(n);
}

class Params : public KindView<Params, SyntaxKind::Params> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<Param> children() const noexcept;
};

class Closure : public KindView<Closure, SyntaxKind::Closure> {
public:
    using KindView::KindView;
    // The first child, when it is an identifier.
    [[nodiscard]] std::optional<Ident> name() const noexcept;
    [[nodiscard]] Params params() const;
    [[nodiscard]] Expr body() const;
};

// A let binding either names a closure or binds a pattern.
struct LetBindingKind {
    enum class Form : std::uint8_t { Normal, Closure };
    Form form;
    std::optional<Pattern> pattern;  // Normal
    std::optional<Ident> name;       // Closure
    // The identifiers the binding introduces.
    [[nodiscard]] std::vector<Ident> bindings() const;
};

class LetBinding : public KindView<LetBinding, SyntaxKind::LetBinding> {
public:
    using KindView::KindView;
    [[nodiscard]] LetBindingKind kind() const;
    [[nodiscard]] std::optional<Expr> init() const;
};

class DestructAssignment : public KindView<DestructAssignment, SyntaxKind::DestructAssignment> {
public:
    using KindView::KindView;
    [[nodiscard]] Pattern pattern() const;
    [[nodiscard]] Expr value() const;
};

class SetRule : public KindView<SetRule, SyntaxKind::SetRule> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr target() const;
    [[nodiscard]] Args args() const;
    [[nodiscard]] std::optional<Expr> condition() const noexcept;
};

class ShowRule : public KindView<ShowRule, SyntaxKind::ShowRule> {
public:
    using KindView::KindView;
    [[nodiscard]] std::optional<Expr> selector() const noexcept;
    [[nodiscard]] Expr transform() const;
};

class Contextual : public KindView<Contextual, SyntaxKind::Contextual> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr body() const;
};

class Conditional : public KindView<Conditional, SyntaxKind::Conditional> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr condition() const;
    [[nodiscard]] Expr if_body() const;
    [[nodiscard]] std::optional<Expr> else_body() const noexcept;
};

class WhileLoop : public KindView<WhileLoop, SyntaxKind::WhileLoop> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr condition() const;
    [[nodiscard]] Expr body() const;
};

class ForLoop : public KindView<ForLoop, SyntaxKind::ForLoop> {
public:
    using KindView::KindView;
    [[nodiscard]] Pattern pattern() const;
    [[nodiscard]] Expr iterable() const;
    [[nodiscard]] Expr body() const;
};

// --- imports ---

class ImportItemPath : public KindView<ImportItemPath, SyntaxKind::ImportItemPath> {
public:
    using KindView::KindView;
    // The identifiers of the path in order ("a", "b", "c" for a.b.c).
    [[nodiscard]] CastRange<Ident> path() const noexcept;
    [[nodiscard]] Ident name() const;
};

class RenamedImportItem : public KindView<RenamedImportItem, SyntaxKind::RenamedImportItem> {
public:
    using KindView::KindView;
    [[nodiscard]] ImportItemPath path() const;
    [[nodiscard]] Ident new_name() const;
};

class ImportItem {
public:
    enum class Form : std::uint8_t { Simple, Renamed };
    [[nodiscard]] static std::optional<ImportItem> from_untyped(const SyntaxNode& node) noexcept;
    [[nodiscard]] Form form() const noexcept { return m_form; }
    // The path: the item itself, or the path before "as".
    [[nodiscard]] ImportItemPath path() const;
    // The last identifier of the path.
    [[nodiscard]] Ident original_name() const;
    // The name that the import binds: the new name, or the last identifier of the path.
    [[nodiscard]] Ident bound_name() const;
    [[nodiscard]] const SyntaxNode& to_untyped() const noexcept { return *m_node; }

private:
    ImportItem(Form form, const SyntaxNode& node) noexcept : m_form(form), m_node(&node) {}
    Form m_form;
    const SyntaxNode* m_node;
};

class ImportItems : public KindView<ImportItems, SyntaxKind::ImportItems> {
public:
    using KindView::KindView;
    [[nodiscard]] CastRange<ImportItem> items() const noexcept;
};

struct Imports {
    enum class Form : std::uint8_t { Wildcard, Items };
    Form form;
    std::optional<ImportItems> items;  // Items
};

// Why an import without "as" has no name to bind its module under.
enum class BareImportError : std::uint8_t {
    Dynamic,         // the source is computed, not written as a name or string
    PathInvalid,     // the path has no file stem that is an identifier
    PackageInvalid,  // the package reference does not parse
};

class ModuleImport : public KindView<ModuleImport, SyntaxKind::ModuleImport> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr source() const;
    [[nodiscard]] std::optional<Imports> imports() const noexcept;
    [[nodiscard]] std::optional<Ident> new_name() const noexcept;
    [[nodiscard]] std::expected<std::string, BareImportError> bare_name() const;
};

class ModuleInclude : public KindView<ModuleInclude, SyntaxKind::ModuleInclude> {
public:
    using KindView::KindView;
    [[nodiscard]] Expr source() const;
};

class FuncReturn : public KindView<FuncReturn, SyntaxKind::FuncReturn> {
public:
    using KindView::KindView;
    [[nodiscard]] std::optional<Expr> body() const noexcept;
};

} // namespace tessary::syntax::ast
